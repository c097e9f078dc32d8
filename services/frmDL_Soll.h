#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariantHash>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QModelIndex;
class QLineEdit;
class QStandardItemModel;
class QStatusBar;
class QTableView;
class clsBA;
class clsDLM;
class clsDL_Soll;
class clsDS;
class clsPL;

// The planned services of a customer: the plan as a list by month and the
// fields of the planned service of the current row. Saving, deleting and
// shifting months change the plan at once; leaving the customer offers to
// bring the performed services in line with the changed plan.
//
// Opened with the dynamic property "KundenID" set (the customer editor
// also sets "KundeText", "VKZText", "NichtAbrechnen"), it shows that
// customer without the customer box and pages its own customer object;
// without it, it starts on the first customer and offers the customer box.
class frmDL_Soll : public QDialog {
    Q_OBJECT

public:
    explicit frmDL_Soll(QWidget* parent = nullptr);
    ~frmDL_Soll() override;

    // Toolbar keys: F1, F3, F5, F6, SHIFTF7, F9, F10, F11, F12, ESC, PGUP, PGDN.
    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // Loads the list row (from 0) into the fields.
    void ZeileWaehlen(int row);
    bool SollLeistungSpeichern();
    void SollLeistungNeu();
    // The service-number check of leaving the box; false with the hint in
    // the status bar.
    bool CheckLNR(bool proposeGroup = true);
    void MusterWaehlen(int index);
    // Asks for the re-generation when the plan changed; its result.
    long IstLeistungenAnpassen();
    bool Geaendert() const { return changed_; }
    QStringList GeaenderteLNR() const { return changedNumbers_; }
    qint64 KundeID() const;
    QString StatusText() const;

    QGroupBox* frameKunde = nullptr;
    QLineEdit* txtKNR = nullptr;
    QLabel* lblKundeName = nullptr;
    QLabel* lblKundeStrasse = nullptr;
    QLabel* lblKundeOrt = nullptr;
    QTableView* VSFlexDLSoll = nullptr;
    QComboBox* cmbLNR = nullptr;
    QComboBox* cmbGruppe = nullptr;
    QComboBox* cmbBauart = nullptr;
    QComboBox* cmbMuster = nullptr;
    std::array<QLineEdit*, 13> txtMonat{};
    QLineEdit* txtLfNr = nullptr;
    QLineEdit* txtIntervall = nullptr;
    QLineEdit* txtStartjahr = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QLineEdit* txtZuschlag = nullptr;
    QLineEdit* txtPreis = nullptr;
    QLineEdit* txtText1 = nullptr;
    QLineEdit* txtText2 = nullptr;
    QLineEdit* txtZeitBedarf = nullptr;
    QLineEdit* txtAnmerkung = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtPLID = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool keyPressed(QKeyEvent& event);
    void load();
    void showCustomer();
    void fillGrid();
    void setCaption();
    void SollLeistungLoeschen();
    void SollMonatVerschieben();
    void page(bool forward);
    void knrLeft();
    void IstLeistungenZeigen();
    void InfozeilenZeigen();
    QList<QWidget*> fields() const;
    bool fieldsEdited() const;
    bool mayLeave();
    void rowChosen(const QModelIndex& current, const QModelIndex& previous);
    void refreshInfo();
    void enableFields(bool on);

    QHash<QString, QAction*> buttons_;
    QAction* infoButton_ = nullptr;
    std::unique_ptr<clsDL_Soll> plan_;
    std::unique_ptr<clsDS> customers_;
    std::unique_ptr<clsPL> priceList_;
    std::unique_ptr<clsBA> types_;
    std::unique_ptr<clsDLM> patterns_;
    QStandardItemModel* rows_ = nullptr;
    QList<QVariantHash> rowValues_;
    QWidget* fieldArea_ = nullptr;
    bool byCaller_ = false;
    bool changed_ = false;
    QStringList changedNumbers_;
    QString validatedKnr_;
    bool loaded_ = false;
    bool filling_ = false;     // the grid is being refilled: its row changes ask nothing
    UnsavedChanges::Watch unsaved_{[this] { return UnsavedChanges::FieldValues(fields()); },
                                   [this] { return SollLeistungSpeichern(); }};
};
