#pragma once

#include "core/util/Cents.h"
#include "ledger/LedgerCodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class clsDatabase;
class clsFS;
class Connection;
class JournalPage;

// An amount in both currencies of the ledger, each as the caller computed it.
struct LedgerAmount {
    Cents EUR{};
    Cents ATS{};

    LedgerAmount operator-() const { return {-EUR, -ATS}; }
    friend bool operator==(const LedgerAmount&, const LedgerAmount&) = default;
};

// A new open item (table OP).
struct OpenItemEntry {
    long KundenNr = 0;
    QDate BelegDatum{};
    qint32 LfdNr = 0;
    qint64 BelegNr = 0;
    QString BelegArt{};
    LedgerAmount Betrag{};
    LedgerAmount Zahlung{}; // paid already (credit items of the booking window, direct-debit arrears)
    QDate ZahlDatum{};      // with a payment
    QDate FaelligDatumNetto{};
    QDate FaelligDatumSkto{}; // invalid: the zero date (no cash discount)
    double Skonto = 0;
    qint32 KontoForderungen = 0;
    bool Ausgeglichen = false;
};

// A new account-sheet line (table KT).
struct SheetLineEntry {
    long KundenNr = 0;
    QDate BelegDatum{};
    qint64 BelegNr = 0;
    QString BelegArt{};
    LedgerAmount Betrag{}; // signed: positive charges, negative credits
    QString BK{};          // booking circle (two characters kept); empty when the writer has none
    QString RechNr{};      // the document settled or cancelled
    // Fee billing, direct debit and immediate-invoice booking number their
    // lines within the document date over all customers.
    bool RunningNumber = false;
    QString StornoGrund{}; // a cancellation's reason
};

// The journal line written with an account-sheet line. Its gross is the
// line's amount; net and VAT carry the gross's sign whatever sign they come with.
struct JournalEntry {
    QString Herkunft{};
    QString Art{};
    qint32 BankNr = 0;
    QString Bezugsnummern{};
    LedgerAmount Netto{};
    LedgerAmount MwSt{};
    LedgerAmount RueckstandGuthaben{};
    LedgerAmount Skonto{};
    QString BuchungsText{};
    QDate Buchungsdatum{};
    qint32 KontoForderungen = 0;
    qint32 KontoErloese = 0;
    qint32 KontoMehrwertsteuer = 0;
};

// What an account-sheet posting wrote.
struct SheetPosting {
    qint64 KTID = 0;
    qint32 lfdNr = 0;
    qint32 JournalNummer = 0; // 0 without a journal line
    qint32 Journalzeile = 0;
};

// The new amounts of an invoice that is billed again: its open item, account
// sheet line and journal line are rewritten in place; payments stay.
struct InvoiceRewrite {
    long KundenNr = 0;
    qint64 BelegNr = 0;
    QDate AlterBelegDatum{};
    QDate BelegDatum{};
    LedgerAmount Brutto{};
    LedgerAmount Netto{};
    LedgerAmount MwSt{};
    LedgerAmount RueckstandGuthaben{};
    QDate FaelligDatumNetto{};
    QDate FaelligDatumSkto{};
    double Skonto = 0;
    qint32 BankNr = 0;
};

// The one writer of the ledger: every row added to OP, KT or Journal and
// every change of an open item's amounts, payments or settled flag goes
// through here. It writes on the caller's connection, only inside the
// caller's transaction, so a posting is all-or-nothing with the caller's
// other rows; the journal line numbers are drawn inside that transaction as
// well, so a rolled-back posting hands out no number. Each posting object
// belongs to one writer and refuses the codes that writer may not write.
//
// Failures throw AppError (a refused code, no transaction, a failed draw or
// statement); the caller reports them at its own boundary.
class LedgerPosting {
public:
    LedgerPosting(clsDatabase& callersDatabase, Ledger::Writer writer);
    ~LedgerPosting();
    LedgerPosting(const LedgerPosting&) = delete;
    LedgerPosting& operator=(const LedgerPosting&) = delete;

    Ledger::Writer writer() const { return writer_; }

    // The journal page of the lines: a number of the caller's, or drawn by
    // a JournalPage on the first line.
    void SetJournalNummer(qint32 journalNummer);
    void SetJournalPage(JournalPage& page);

    // For a run that books many lines alone in its transaction: the journal
    // lines of its next `journalLines` sheet lines are drawn with one update
    // of the firm's counter, and the running number of a day is read once
    // and counted on here. The numbers are the ones drawing them line by line
    // gives, provided the run books that many journal lines (any further ones
    // are drawn one by one) and no other posting object writes running
    // numbers in the same transaction.
    void DrawNumbersForRun(int journalLines);

    // Adds an open item; returns its ID.
    qint64 AddOpenItem(const OpenItemEntry& item);
    // Adds an account-sheet line, and the journal line with it when given.
    SheetPosting AddSheetLine(const SheetLineEntry& line, const std::optional<JournalEntry>& journal);

    // Raises the item's payment columns by the payment (both currencies);
    // when its open amount reaches 0 or changes sign, the item is settled
    // with `date` as ZahlDatum.
    void ApplyPayment(qint64 itemId, const LedgerAmount& payment, const QDate& date);
    // Raises the item's payment columns by the payment and sets the settled
    // flag and ZahlDatum as the caller decided: the booking batch carries
    // what its working copy computed, settled or not.
    void CarryPayment(qint64 itemId, const LedgerAmount& payment, bool settled, const QDate& date);
    // Settles the item by payment: the payment columns are raised to the
    // amounts claimed; the payment recorded is returned.
    LedgerAmount SettleByPayment(qint64 itemId, const QDate& date);
    // Settles these items by payment as SettleByPayment does one by one; a
    // run of thousands settles them a few hundred at a time.
    void SettleAllByPayment(const QList<qint64>& itemIds, const QDate& date);
    // Sets the settled flag alone (the open-item list settles items whose
    // open amounts sum to 0).
    void SettleFlagOnly(qint64 itemId);
    // Rewrites the amounts of an invoice billed again; false when its open
    // item is not there.
    bool RewriteInvoiceAmounts(const InvoiceRewrite& invoice);

    // Whether the booking batch holds lines not yet posted. Writers that
    // change the payments of existing items must not run meanwhile.
    static bool BookingBatchPending(Connection& connection);

private:
    Connection& connection();
    void requireTransaction();
    [[noreturn]] void refuse(const QString& what, const QString& wayOut = QString()) const;
    qint32 nextRunningNumber(const QDate& date);
    qint32 journalNummer(qint32 journalZeile);
    qint32 drawJournalLine();
    clsFS& firm();
    // The statements of the postings, prepared on first use and kept for
    // the object's life: a run posts thousands of rows through them.
    struct Statements;
    Statements& statements();
    struct ItemAmounts {
        LedgerAmount claimed;
        LedgerAmount paid;
    };
    // Throws when the item is not there.
    ItemAmounts readItem(qint64 itemId);
    void insertJournalLine(const SheetLineEntry& line, const JournalEntry& journal, qint32 nummer, qint32 zeile);
    void writePayment(qint64 itemId, const LedgerAmount& paid, bool settled, const QDate& date);

    clsDatabase& db_;
    Ledger::Writer writer_;
    std::unique_ptr<clsFS> fs_;
    std::optional<qint32> journalNummer_;
    JournalPage* page_ = nullptr;
    std::unique_ptr<Statements> statements_;
    // DrawNumbersForRun: the journal lines asked for and not drawn yet, the
    // next one drawn, and the last running number handed out per day.
    int runJournalLines_ = 0;
    std::optional<qint32> nextRunJournalLine_;
    bool countRunningNumbers_ = false;
    QDate runningDate_;
    qint32 lastRunningNumber_ = 0;
};
