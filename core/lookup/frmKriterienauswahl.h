#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "core/lookup/CriterionInput.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class DateInput;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

// The criteria dialog: the user narrows the customers (table DS) by picking a
// field, an operator and a value; each criterion becomes a WHERE fragment and
// a readable sentence in the two collections the caller passes in and reads
// back after the dialog closed. Ergebnis is the whole WHERE clause when the
// user applied the selection, "" otherwise.
class frmKriterienauswahl : public QDialog {
public:
    explicit frmKriterienauswahl(QWidget* parent = nullptr);
    ~frmKriterienauswahl() override;

    void SetColWhere(const WhereCollection& fragments);
    const WhereCollection& ColWhere() const { return where_; }
    // Fills the overview and continues the numbering after the highest number.
    void SetColText(const TextItemCollection& texts);
    const TextItemCollection& ColText() const { return texts_; }
    QString Ergebnis() const { return ergebnis_; }

    // The actions of the buttons and keys.
    void SelectField(int index);
    void SelectOperator(int op);
    bool AddCriterion();
    void RemoveSelected();
    void Apply();
    void Cancel();
    void ExportCriteria();
    void ImportCriteria();

    int SelectedField() const { return field_; }
    int SelectedOperator() const { return operator_; }

    // The controls, for the windows' tests.
    QList<QRadioButton*> optFeld;
    QList<QRadioButton*> optOperator;
    QLineEdit* txtVon = nullptr;
    QLineEdit* txtBis = nullptr;
    QComboBox* cmbCombo = nullptr;
    QCheckBox* chkBool = nullptr;
    DateInput* dtpDatumVon = nullptr;
    DateInput* dtpDatumBis = nullptr;
    QPushButton* cmdHinzufuegen = nullptr;
    QListWidget* lstUebersicht = nullptr;
    QToolBar* Toolbar1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void enableFieldsByFederalState();
    void showValueControls();
    CriterionInput currentInput() const;
    void addBuilt(const CriterionInput& input, const QString& sentence, const QString& fragment);
    void refillOverview();

    WhereCollection where_;
    TextItemCollection texts_;
    QString ergebnis_;
    long counter_ = 0;
    int field_ = -1;
    int operator_ = 0;
};
