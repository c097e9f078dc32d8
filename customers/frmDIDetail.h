#pragma once

#include "core/ui/UnsavedChanges.h"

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
    bool Speichern(); // true when the line was stored
    void Loeschen();
    void Vorheriger();
    void Naechster();
    void SelectRow(int row); // 0-based grid row
    // Whether the line's fields show something else than was loaded, begun
    // or last saved.
    bool Edited() const;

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

    // Esc and closing: a typed line is not thrown away without a question.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillGrid();
    void showSelectedLine();
    void chooseColour();
    void showColour();
    bool numberIsValid();
    QList<QWidget*> boundControls() const;
    void rememberShownValues();
    // A customer without lines shows an empty line of his.
    void startLineOfCustomerWithout();

    clsDI* lines_ = nullptr;
    bool newMode_ = false;
    UnsavedChanges::Watch unsaved_{[this] { return UnsavedChanges::FieldValues(boundControls()); },
                                   [this] { return Speichern(); }};
    QLineEdit* txtTimestamp_ = nullptr;
    QLineEdit* txtKundenID_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
};
