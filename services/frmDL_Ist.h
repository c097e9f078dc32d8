#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class DateInput;
class clsDI;
class clsDL_Ist;
class clsDS;

// "Erfassen Änderungen - IST Leistungen": the performed services of one
// customer for one year as a month grid with the sums of each line, and a
// detail panel for the month cell that is current. Edits stay in the month
// model until F11 or paging with save; closing or paging without save
// drops them. Months the customer was invoiced for are not changed here:
// correcting them is billing's cancellation.
//
// The caller sets the dynamic property "KundenID" (and may hand over its
// customer object through LocalDS) before the window is shown; the window
// reads it when it is shown and pages through its own customer object
// unless it was handed one.
class frmDL_Ist : public QDialog {
    Q_OBJECT

public:
    explicit frmDL_Ist(QWidget* parent = nullptr);
    ~frmDL_Ist() override;

    // The customer object to show and page (the caller keeps it).
    void LocalDS(clsDS* customers);
    // Shows the customer with that ID.
    void GeheZuKunde(qint64 kundeId);

    // The commands by toolbar key: ESC, F1, F3 ... F11, PGUP, SHIFTPGUP, PGDN,
    // SHIFTPGDN, INFO, and the assign buttons ZUWEISEN, GESELLE, DATUM.
    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // Pages; true when the customer changed.
    bool VorherigerKunde(bool speichern);
    bool NaechsterKunde(bool speichern);
    // Makes a grid cell current (row from 0, column 0 to 42) and shows it in
    // the detail panel.
    void ZelleWaehlen(int row, int column);
    // The month whose column is highlighted and that the commands work on.
    int GewaehlterMonat() const;
    void MonatWaehlen(int monat);
    clsDL_Ist& Modell() { return *months_; }
    clsDS* Kunde() const { return customers_; }
    bool HaeltJournalnummer() const { return journalNumber_.has_value(); }

    QLineEdit* txtKNRVon = nullptr;
    QDateEdit* dtpJahr = nullptr;
    QDateEdit* dtpMonat = nullptr;
    QComboBox* cmbGeselle = nullptr;
    QCheckBox* chkGeselleFix = nullptr;
    DateInput* dtpDatum = nullptr;
    QTableView* vsFlexDLIst = nullptr;
    QWidget* frameBottom = nullptr;
    QCheckBox* chkDurchgefuehrtDetail = nullptr;
    QComboBox* cmbGeselleDetail = nullptr;
    DateInput* DTPicker1 = nullptr;
    QLineEdit* txtDetBetrag = nullptr;
    QLineEdit* txtDetPreis = nullptr;
    QLineEdit* txtZaehler = nullptr;
    QLineEdit* txtDetRabatt = nullptr;
    QLineEdit* txtDetZuschlag = nullptr;
    QCheckBox* chkTarifberechnetDetail = nullptr;
    QCheckBox* chkFakturiertDetail = nullptr;
    QGroupBox* frameKunde = nullptr;
    QCheckBox* chkBarzahler = nullptr;
    QCheckBox* chkNichtAbrechnen = nullptr;
    QLineEdit* txtTeiler = nullptr;
    QLabel* lblTeiler = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    bool keyPressed(QKeyEvent& event);
    void load();
    void LadeKunde();
    void setTitle();
    void selectRegularJourneyman(QComboBox* list);
    void customerChanged();
    void knrLeft();
    bool save();
    bool mayLeave();
    bool page(bool forward, bool speichern);
    void refreshInfo();

    void DetailAktualisieren();
    void DetailFuellen(qint64 id, int monat);
    void DetailLeeren();
    void DetailUebernehmen(QLineEdit* typedIn);
    void detailDone(bool done);
    void detailTariffCleared();
    void detailJourneyman();
    void detailDate();
    std::pair<qint64, int> currentCell() const;
    void lineChanged(qint64 id);

    void zuweisen(bool datum, bool geselle);
    void NeueLeistungAnlegen();
    void Fakturieren();
    void schnellFaktura(const QString& target);
    void LeistungsmonatVerschieben();
    void SollLeistungenZeigen();
    void EvidenzZeigen();
    void InfozeilenZeigen();

    QHash<QString, QAction*> buttons_;
    QAction* infoButton_ = nullptr;
    std::unique_ptr<clsDL_Ist> months_;
    std::unique_ptr<clsDS> ownCustomers_;
    clsDS* customers_ = nullptr;
    QString rememberedKnr_;
    int land_ = 0;
    std::optional<qint32> journalNumber_;
    bool journalNumberUsed_ = false;
    bool refreshing_ = false;
    bool filling_ = false;
    int keptRow_ = 0;
    int keptColumn_ = 1;
    bool loaded_ = false;
    bool ready_ = false; // loaded through to the first customer: what it shows is worth keeping
};
