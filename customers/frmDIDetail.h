#pragma once

#include <QDialog>

class QAction;
class QButtonGroup;
class QCheckBox;
class DateInput;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class clsDI;

// "Infozeilen bearbeiten": the modal editor of one customer's info lines, a
// grid of the lines above and the fields of the selected line below.
class frmDIDetail : public QDialog {
    Q_OBJECT

public:
    explicit frmDIDetail(QWidget* parent = nullptr);
    ~frmDIDetail() override;

    void BaseObject(clsDI* lines);

    // The commands, as keys, toolbar and tests give them.
    void Neu();
    void Speichern();
    void Loeschen();
    void Vorheriger();
    void Naechster();
    void SelectRow(int row); // 0-based grid row

    QTableWidget* cgInfoZeilen = nullptr;
    QLineEdit* txtNr = nullptr;
    QLineEdit* txtText = nullptr;
    QCheckBox* Check2 = nullptr;
    QLineEdit* txtZeilenfarbe = nullptr;
    QCheckBox* chkErinnern = nullptr;
    DateInput* dtpDatum = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QRadioButton* optJahr = nullptr;
    QRadioButton* optMonat = nullptr;
    QRadioButton* optTag = nullptr;
    QGroupBox* fraEintrag = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillGrid();
    void showSelectedLine();
    void chooseColour();
    void showColour();
    bool numberIsValid();
    QList<QWidget*> boundControls() const;

    clsDI* lines_ = nullptr;
    bool newMode_ = false;
    QLineEdit* txtTimestamp_ = nullptr;
    QLineEdit* txtKundenID_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
};
