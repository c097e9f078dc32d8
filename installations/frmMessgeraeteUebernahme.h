#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolBar;
class MruLink;
class clsZIVMessdaten;

// "Datenübernahme von Messgerät": takes the measurements stored in a
// flue-gas measuring device into the installations' measurements and the
// inspection register. The device of "MessGeraet" decides the road: the ZIV
// data file fetched by the transfer program, or the MRU serial link.
class frmMessgeraeteUebernahme : public QWidget {
    Q_OBJECT
public:
    explicit frmMessgeraeteUebernahme(QWidget* parent = nullptr);
    ~frmMessgeraeteUebernahme() override;

    QCheckBox* chkMess = nullptr;
    QCheckBox* chkEvidenz = nullptr;
    QCheckBox* chkNeuLesen = nullptr;
    QLabel* lblStatus = nullptr;
    QToolBar* tbDS = nullptr;

    // The toolbar's "ENTER": one transfer from the configured device.
    void Starten();
    // Reads "Daten.ziv" (fetched anew first when chkNeuLesen is on) and
    // imports it after the user confirms that the transfer has ended.
    void ZIVTransfer();
    // Runs the imports switched on with the same records.
    void importRecords(clsZIVMessdaten& records);

    MruLink& link() { return *link_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void startTransferProgram();

    MruLink* link_;
};
