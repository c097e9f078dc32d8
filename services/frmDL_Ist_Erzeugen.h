#pragma once

#include "core/ui/RunReport.h"
#include "services/ServiceGeneration.h"

#include <QHash>
#include <QWidget>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class clsDL_Soll;

// "Ist-Leistungen erzeugen": generates the performed services of a year
// for all customers from their plans. The run shows the customer it works
// on and its progress; ESC stops it after the current customer (the
// customers done stay generated, a new run completes the rest). The window
// stays usable meanwhile.
class frmDL_Ist_Erzeugen : public QWidget {
    Q_OBJECT

public:
    explicit frmDL_Ist_Erzeugen(QWidget* parent = nullptr);
    ~frmDL_Ist_Erzeugen() override;

    // Toolbar keys: "F1" help, "ESC" stop the run or close, "ENTER" generate.
    void press(const QString& key);
    bool Running() const { return running_; }
    // The end message of a run: the headline says whether it failed, was
    // stopped or completed; the report gives the counts, or "nichts zu tun"
    // and why when a completed run wrote no month.
    static QString Headline(const ServiceGeneration::BatchResult& result);
    static RunReport Report(const ServiceGeneration::BatchResult& result, int year, bool overwrite);

    QDateEdit* DTPicker1 = nullptr;
    QCheckBox* chkUeberschreiben = nullptr;
    QProgressBar* pbLeistung = nullptr;
    QLabel* lblKNR = nullptr;
    QLabel* lblLNR = nullptr;
    QAction* button(const QString& key) const { return buttons_.value(key); }

signals:
    // After each customer of a run.
    void KundeBearbeitet(const QString& knr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void generate();
    void showProgress(int percent);

    QHash<QString, QAction*> buttons_;
    clsDL_Soll* run_ = nullptr;
    bool running_ = false;
    bool placed_ = false;
};
