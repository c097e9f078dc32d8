#pragma once

#include "accounts/BookingEntry.h"
#include "accounts/ControlTotal.h"

#include <QHash>
#include <QWidget>
#include <memory>

class BookingSumsPanel;
class KeyPreview;
class LeaveCheck;
class QAction;
class QComboBox;
class DateInput;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class clsBanken;
class clsDS;
class clsDatabase;
class clsKennungen;

// The manual bookkeeping window of the customer accounts: the user picks a
// customer by number or by one of his open invoices, types an amount, a
// booking type, document number and dates, bank or booking identifier and
// a text, marks open items and books them into the batch (F3); deletes a
// working row's batch lines (F6), posts the batch (F8), creates a credit
// item (F9), shows the account sheet (F10), finds items by amount and keeps
// the control total. Two states: the batch list in front, or a customer's
// open items while an entry is in progress.
class frmKundenbuchhaltung : public QWidget {
    Q_OBJECT
public:
    explicit frmKundenbuchhaltung(QWidget* parent = nullptr);
    ~frmKundenbuchhaltung() override;

    // False when the window refused to open (the firm has no bank).
    bool Opened() const { return opened_; }
    bool InEntry() const { return kundeId_ != 0; }
    long KundeID() const { return kundeId_; }
    ControlTotal& Abstimmsumme() { return controlTotal_; }
    clsBuchungen& Buchungen() { return *batch_; }
    clsBuchungsOP& BuchungsOP() { return *working_; }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // The customer as the name field shows him: the billing name and
    // address when there is one, else his own.
    static QString KundeText(const clsDS& customer);

    // The steps behind the controls, keys and toolbar.
    void KundeVerlassen();
    void BetragVerlassen();
    void Buchen();
    void OPAufbauen();
    void BuchungszeileLoeschen();
    void BuchungenAufloesen();
    void Kontenblatt();
    void BetragSuchen();
    void AbstimmsummeStarten(bool up);
    void AbstimmsummeZuruecksetzen();
    void BuchungsartGewaehlt();
    void EintragBeenden();
    void SummenAnzeigen();

    QRadioButton* optKunde = nullptr;
    QRadioButton* optRechnung = nullptr;
    QLineEdit* txtKunde = nullptr;
    QPushButton* cmdSuche = nullptr;
    QPushButton* cmdKundenliste = nullptr;
    QLineEdit* txtBetrag = nullptr;
    QLabel* lblWaehrung = nullptr;
    QPushButton* cmdBetragSuche = nullptr;
    QComboBox* cboBuchungsart = nullptr;
    QLineEdit* txtBelegNr = nullptr;
    DateInput* dtpBelegDatum = nullptr;
    DateInput* dtpBuchungsDatum = nullptr;
    QLineEdit* txtName = nullptr;
    QRadioButton* optBank = nullptr;
    QComboBox* cboBank = nullptr;
    QRadioButton* optKennung = nullptr;
    QComboBox* cboKennung = nullptr;
    QLabel* lblAbstimmsumme = nullptr;
    QPushButton* cmdAufwaerts = nullptr;
    QPushButton* cmdAbwaerts = nullptr;
    QPushButton* cmdZuruecksetzen = nullptr;
    QPushButton* cmdBuchen = nullptr;
    QStackedWidget* frames = nullptr;
    QGroupBox* fraBuchungszeilen = nullptr;
    QGroupBox* fraOP = nullptr;
    QTableView* grdBuchungen = nullptr;
    QTableView* grdOP = nullptr;
    BookingSumsPanel* sums = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    void escape();
    bool refuseWithoutBanks();
    void loadCustomer(long id, bool pickerOnly);
    long findByCustomerNumber(const QString& text);
    long findByInvoiceNumber(const QString& text);
    void readFirm();
    void showControlTotal();
    void showBatch();
    void askForStartValue(bool up);
    EntryValues entryValues() const;
    // Checks the receipt number box as a whole-number box; true: refused.
    bool belegNrRefused();
    bool entryRefused();
    LedgerAmount amountToBook() const;
    LedgerAmount markedOpen() const;
    void apply(const BookingEntry::Result& result);

    bool opened_ = false;
    std::unique_ptr<clsDatabase> db_;
    std::unique_ptr<clsBuchungen> batch_;
    std::unique_ptr<clsBuchungsOP> working_;
    std::unique_ptr<clsDS> customers_;
    std::unique_ptr<clsBanken> banks_;
    std::unique_ptr<clsKennungen> identifiers_;
    EntryFirm firm_;
    EntryValues customer_; // the current customer's accounts and payment term
    long kundeId_ = 0;
    LedgerAmount amount_{};
    ControlTotal controlTotal_;
    QHash<QString, QAction*> buttons_;
    KeyPreview* keys_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
};
