/*
 * Writes open items, account-sheet lines and journal lines for one writer and records payments on
 * items, all on the caller's connection. The methods that write demand an open transaction first;
 * new rows are then checked against the writer's codes. Failures are thrown as AppError, and
 * rolling back what was written before is left to the caller. AddSheetLine draws the running
 * number, the journal line and the page in that order, then inserts the journal row before the
 * sheet row. Prepared statements, the firm's counters and the numbers of a counted run stay in the
 * object between calls.
 */
#include "ledger/LedgerPosting.h"

#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "services/SqlValue.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

const QString kSource = QStringLiteral("LedgerPosting");
constexpr qint32 kRefused = 5; // invalid procedure call
constexpr int kJournalTextWidth = 80;
// Items settled by one statement: a list of this many ids still shares one
// prepared translation with the statements like it.
constexpr qsizetype kItemsPerRead = 250;

// An invalid date becomes a null variant, not a variant holding an invalid date.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QString dateLiteral(const QDate& date) {
    return Globales::SQLDate(dateValue(date));
}

QString amount(Cents value) {
    return SqlValue::Amount(value);
}

// Net and VAT carry the gross's sign; a zero gross leaves them as they are.
Cents signedLike(Cents value, Cents gross) {
    // The absolute value is taken first, so the sign passed in does not matter: with a gross of
    // -120.00, a net of 100.00 and one of -100.00 both give -100.00.
    if (gross.isZero())
        return value;
    return gross.isNegative() ? -value.abs() : value.abs();
}

// EUR and ATS are signed separately, each after its own gross. If the ATS gross is zero, the ATS
// net keeps its sign even when the EUR gross is negative.
LedgerAmount signedLike(const LedgerAmount& value, const LedgerAmount& gross) {
    return {signedLike(value.EUR, gross.EUR), signedLike(value.ATS, gross.ATS)};
}

// Used for BK and StornoGrund of the sheet line, where an empty text is passed as no value.
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

int signOf(Cents value) {
    return value.isZero() ? 0 : (value.isNegative() ? -1 : 1);
}

} // namespace

// The posting's statements, each prepared on its first use: a posting of a
// line or two (a cancellation, a booking) needs only some of them.
struct LedgerPosting::Statements {
    // Keeps only a reference, so the connection has to outlive the statements prepared on it.
    explicit Statements(Connection& connection) : connection(connection) {}

    BoundStatement& item() {
        // The values are bound by position: AddOpenItem has to pass its fifteen values in this
        // column order. Mahnstufe 0 and Inkasso False are fixed in the text and take no value.
        return prepared(
            item_,
            QStringLiteral("INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, "
                           "Zahlungsbetrag, BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, "
                           "FaelligDatumnetto, FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, False)"));
    }
    BoundStatement& sheetLine() {
        return prepared(
            sheetLine_,
            QStringLiteral("INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, "
                           "BetragATS, BK, RechNr, Journalzeile, Storniert, StornoGrund) VALUES (?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, False, ?)"));
    }
    BoundStatement& journalLine() {
        // Here the five ATS amounts come before the five EUR amounts, while the item and
        // sheet-line statements take EUR first. Swapping them would raise no error, since both are
        // amounts.
        return prepared(
            journalLine_,
            QStringLiteral("INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, "
                           "JournalArt, BankNr, KundenNr, Belegnummer, Belegdatum, Bezugsnummern, "
                           "BruttoATS, NettoATS, MwStATS, RueckstandGuthabenATS, SkontoATS, BruttoEUR, "
                           "NettoEUR, MwStEUR, RueckstandGuthabenEUR, SkontoEUR, BuchungsText, "
                           "Buchungsdatum, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer, "
                           "JournalGedruckt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, False)"));
    }
    BoundStatement& highestRunningNumber() {
        // Has no condition on the customer, so the running number counts per date across all
        // customers.
        return prepared(highestRunningNumber_,
                        QStringLiteral("SELECT Max(lfdNr) FROM KT WHERE BelegDatum = ?"));
    }
    BoundStatement& itemAmounts() {
        return prepared(
            itemAmounts_,
            QStringLiteral("SELECT Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP WHERE ID = ?"));
    }

    // The update of an item's payment columns, in the form that sets what
    // the payment changes.
    BoundStatement& payment(bool settled, bool dated) {
        // The two flags pick one of four slots: settled without a date is slot 2, settled with a
        // date slot 3. A flag that is off leaves its column out, so AusgleichsKZ or ZahlDatum
        // keeps its old value and is not cleared.
        return prepared(payments[(settled ? 2 : 0) + (dated ? 1 : 0)],
                        QStringLiteral("UPDATE OP SET Zahlungsbetrag = ?, ZahlungATS = ?") +
                            (settled ? QStringLiteral(", AusgleichsKZ = True") : QString()) +
                            (dated ? QStringLiteral(", ZahlDatum = ?") : QString()) +
                            QStringLiteral(" WHERE ID = ?"));
    }

private:
    BoundStatement& prepared(std::unique_ptr<BoundStatement>& statement, const QString& sql) {
        // The text counts only on the first call for a slot; later calls get the kept statement
        // whatever text they pass. A slot must therefore stand for exactly one text.
        if (!statement)
            statement = std::make_unique<BoundStatement>(connection, sql);
        return *statement;
    }

    Connection& connection;
    std::unique_ptr<BoundStatement> item_, sheetLine_, journalLine_, highestRunningNumber_, itemAmounts_;
    std::unique_ptr<BoundStatement> payments[4];
};

LedgerPosting::LedgerPosting(clsDatabase& callersDatabase, Ledger::Writer writer)
    : db_(callersDatabase), writer_(writer) {}

// Defined here because Statements is a complete type only in this file, and deleting it through
// its smart pointer needs the complete type.
LedgerPosting::~LedgerPosting() = default;

void LedgerPosting::SetJournalNummer(qint32 journalNummer) {
    // A fixed number and a page exclude each other: each setter clears what the other one set, so
    // the last call counts.
    journalNummer_ = journalNummer;
    page_ = nullptr;
}

void LedgerPosting::SetJournalPage(JournalPage& page) {
    page_ = &page;
    journalNummer_.reset();
}

void LedgerPosting::DrawNumbersForRun(int journalLines) {
    // A negative count is taken as 0, and then each journal line is a counter draw of its own. The
    // reset below forgets the numbers of an earlier run. Nothing else in this class takes counted
    // numbers back after a rollback, so a run that goes on after one needs this call again.
    runJournalLines_ = std::max(journalLines, 0);
    nextRunJournalLine_.reset();
    countRunningNumbers_ = true;
    runningDate_ = QDate();
}

clsFS& LedgerPosting::firm() {
    // Built on the caller's database, so that the counter draws belong to the same transaction as
    // the rows that use the numbers.
    if (!fs_)
        fs_ = std::make_unique<clsFS>(db_, clsFS::CountersOnly{});
    return *fs_;
}

LedgerPosting::Statements& LedgerPosting::statements() {
    if (!statements_)
        statements_ = std::make_unique<Statements>(connection());
    return *statements_;
}

Connection& LedgerPosting::connection() {
    return db_.GetConnection();
}

void LedgerPosting::requireTransaction() {
    // Without a transaction, a failure between two statements could leave a journal line without
    // its sheet line, or a drawn number without a row.
    if (!connection().TransactionInProgress())
        throw AppError(kRefused,
                       QString::fromUtf8(Globales::Lang(
                           "Buchungen in die Kundenbuchhaltung sind nur innerhalb einer Transaktion möglich.",
                           "Le registrazioni nella contabilità clienti sono possibili solo in una transazione.")),
                       kSource);
}

// Ends in a throw each time, so callers put no return after it. The text names the writer, and
// wayOut is appended as it stands.
void LedgerPosting::refuse(const QString& what, const QString& wayOut) const {
    throw AppError(kRefused,
                   what + QStringLiteral(" darf von \"") + Ledger::WriterName(writer_) +
                       QStringLiteral("\" nicht gebucht werden.") + wayOut,
                   kSource);
}

qint64 LedgerPosting::AddOpenItem(const OpenItemEntry& item) {
    requireTransaction();
    if (!Ledger::MayWriteItem(writer_, item.BelegArt))
        refuse(QStringLiteral("Ein Offener Posten der Belegart \"") + item.BelegArt + QLatin1Char('"'));
    // An item without a net due date falls due on its document date.
    const QDate dueNet = item.FaelligDatumNetto.isValid() ? item.FaelligDatumNetto : item.BelegDatum;
    // The booking window's zero date stands for "no cash discount".
    const QDate dueDiscount = item.FaelligDatumSkto.isValid() ? item.FaelligDatumSkto : QDate(1899, 12, 30);
    BoundStatement& insert = statements().item();
    insert.execute(qint64(item.KundenNr), item.BelegDatum, item.LfdNr, item.BelegNr, item.BelegArt,
                   item.Betrag.EUR, item.Zahlung.EUR, item.Betrag.ATS, item.Zahlung.ATS, item.Ausgeglichen,
                   item.ZahlDatum, dueNet, dueDiscount, item.Skonto, item.KontoForderungen);
    return insert.lastInsertId();
}

qint32 LedgerPosting::nextRunningNumber(const QDate& date) {
    // A run counts on from the number it handed out last for the day.
    if (countRunningNumbers_ && runningDate_.isValid() && date == runningDate_)
        return ++lastRunningNumber_;
    // Inside the caller's transaction, which holds the write lock: no other
    // workstation can take the same number before this one commits.
    BoundStatement& highest = statements().highestRunningNumber();
    highest.query(date);
    // The day's highest number plus one: after 7 comes 8. Without a row the count starts at 1.
    const qint32 next = (highest.next() ? qint32(highest.integer(0)) : 0) + 1;
    highest.finish();
    if (countRunningNumbers_) {
        // Only one day is remembered. For lines dated A, A, B, A with 7 as the highest number of
        // A, the first two get 8 and 9. B replaces the remembered day, so the last line reads the
        // table again, finds 9 and gets 10.
        runningDate_ = date;
        lastRunningNumber_ = next;
    }
    return next;
}

qint32 LedgerPosting::journalNummer(qint32 journalZeile) {
    // A number set beforehand wins, and the page counter is then not touched.
    if (journalNummer_)
        return *journalNummer_;
    if (!page_)
        throw AppError(kRefused, QStringLiteral("Für die Journalzeile ist keine Journalseite angegeben."), kSource);
    // The page may be drawn from the firm counter here, inside the open transaction. The caller
    // has to tell the page object afterwards whether that transaction committed or rolled back.
    const std::optional<int> page = page_->Take(firm(), journalZeile);
    if (!page)
        throw AppError(kRefused, QStringLiteral("Die Journalseite konnte nicht vergeben werden."), kSource);
    return *page;
}

qint32 LedgerPosting::drawJournalLine() {
    const auto failed = [] {
        return AppError(kRefused, QStringLiteral("Die Journalzeile konnte nicht vergeben werden."), kSource);
    };
    // In a run of three whose first draw gives 41, the calls return 41, 42 and 43, and the last
    // two are served here without a new draw. A fourth call finds the count at 0 and draws from
    // the counter again.
    if (runJournalLines_ > 0 && nextRunJournalLine_) {
        --runJournalLines_;
        return (*nextRunJournalLine_)++;
    }
    const clsFS::DrawnNumber line = firm().IncrementJournalZeile();
    if (!line)
        throw failed();
    if (runJournalLines_ > 1) {
        // The counter goes straight to the run's last line: the lines in
        // between are handed out here, as one draw after another would.
        if (!firm().JournalZeile(*line + runJournalLines_))
            throw failed();
        nextRunJournalLine_ = *line + 1;
    }
    if (runJournalLines_ > 0)
        --runJournalLines_;
    return *line;
}

SheetPosting LedgerPosting::AddSheetLine(const SheetLineEntry& entry, const std::optional<JournalEntry>& journal) {
    requireTransaction();
    // The booking circle is the first two characters of the bank or
    // identifier the booking names.
    SheetLineEntry line = entry;
    // Cut before the check, because the check has to see what is stored: a bank "STXY" is stored
    // as "ST" and would read as a cancellation on an "N" line.
    line.BK = line.BK.left(2);
    if (!Ledger::MayWriteSheetLine(writer_, line.BelegArt, line.BK)) {
        // An allowance through a bank named "ST" would read as a cancellation:
        // the office needs to know the way out.
        const QString wayOut =
            Ledger::IsCancellationLine(line.BelegArt, line.BK)
                ? QStringLiteral(" \"N\" mit BK \"ST\" kennzeichnet eine Stornozeile: bitte buchen Sie den "
                                 "Nachlass über "
                                 "eine andere Bank oder Kennung, oder geben Sie der Bank ein anderes Kürzel.")
                : QString();
        refuse(QStringLiteral("Eine Kontozeile der Belegart \"") + line.BelegArt +
                   QStringLiteral("\" mit BK \"") + line.BK + QLatin1Char('"'),
               wayOut);
    }
    if (journal && !Ledger::MayWriteJournal(writer_, journal->Herkunft, journal->Art, line.BelegArt))
        refuse(QStringLiteral("Eine Journalzeile der Herkunft \"") + journal->Herkunft + QStringLiteral("\" und Art \"") +
               journal->Art + QLatin1Char('"'));
    // A writer that has a journal origin must journal each sheet line. Purge has none and so may
    // pass no journal entry. These refusals come before any number is drawn, so a refused line
    // uses none up.
    if (!journal && !Ledger::CodesOf(writer_).journalOrigin.isEmpty())
        refuse(QStringLiteral("Eine Kontozeile ohne Journalzeile"));

    SheetPosting posted;
    if (line.RunningNumber)
        posted.lfdNr = nextRunningNumber(line.BelegDatum);
    if (journal) {
        // The line first: the page it goes on depends on whether it follows
        // the page's last line.
        posted.Journalzeile = drawJournalLine();
        posted.JournalNummer = journalNummer(posted.Journalzeile);
        insertJournalLine(line, *journal, posted.JournalNummer, posted.Journalzeile);
    }
    BoundStatement& insert = statements().sheetLine();
    insert.execute(qint64(line.KundenNr), line.BelegDatum, posted.lfdNr, line.BelegNr, line.BelegArt,
                   line.Betrag.EUR, line.Betrag.ATS, nonEmpty(line.BK), line.RechNr, posted.Journalzeile,
                   nonEmpty(line.StornoGrund));
    posted.KTID = insert.lastInsertId();
    return posted;
}

void LedgerPosting::insertJournalLine(const SheetLineEntry& line, const JournalEntry& journal, qint32 nummer,
                                      qint32 zeile) {
    // Only net and VAT are aligned with the gross; RueckstandGuthaben and Skonto are written with
    // the sign the caller gave them.
    const LedgerAmount& gross = line.Betrag;
    const LedgerAmount net = signedLike(journal.Netto, gross);
    const LedgerAmount vat = signedLike(journal.MwSt, gross);
    // Texts are never Null in the journal.
    statements().journalLine().execute(
        nummer, zeile, journal.Herkunft, journal.Art, qint64(journal.BankNr), qint64(line.KundenNr),
        line.BelegNr, line.BelegDatum, journal.Bezugsnummern, gross.ATS, net.ATS, vat.ATS,
        journal.RueckstandGuthaben.ATS, journal.Skonto.ATS, gross.EUR, net.EUR, vat.EUR,
        journal.RueckstandGuthaben.EUR, journal.Skonto.EUR, journal.BuchungsText.left(kJournalTextWidth),
        journal.Buchungsdatum, qint64(journal.KontoForderungen), qint64(journal.KontoErloese),
        qint64(journal.KontoMehrwertsteuer));
}

LedgerPosting::ItemAmounts LedgerPosting::readItem(qint64 itemId) {
    BoundStatement& row = statements().itemAmounts();
    row.query(itemId);
    // A missing item is an error, not a zero amount: the update that follows would otherwise match
    // no row and the payment would be lost unnoticed.
    if (!row.next())
        throw AppError(kRefused,
                       QStringLiteral("Der Offene Posten ") + QString::number(itemId) +
                           QStringLiteral(" ist nicht (mehr) vorhanden."),
                       kSource);
    const ItemAmounts item{{row.amount(0), row.amount(2)}, {row.amount(1), row.amount(3)}};
    row.finish();
    return item;
}

void LedgerPosting::writePayment(qint64 itemId, const LedgerAmount& paid, bool settled, const QDate& date) {
    // The date is bound only in the dated form, ahead of the id, so the test here has to be the
    // same one that picks the statement.
    BoundStatement& update = statements().payment(settled, date.isValid());
    if (date.isValid())
        update.execute(paid.EUR, paid.ATS, date, itemId);
    else
        update.execute(paid.EUR, paid.ATS, itemId);
}

void LedgerPosting::ApplyPayment(qint64 itemId, const LedgerAmount& payment, const QDate& date) {
    requireTransaction();
    const ItemAmounts item = readItem(itemId);
    const Cents openBefore = item.claimed.EUR - item.paid.EUR;
    const LedgerAmount paid = {item.paid.EUR + payment.EUR, item.paid.ATS + payment.ATS};
    const Cents openAfter = item.claimed.EUR - paid.EUR;
    // Settled when nothing is left open or the payment overshoots, judged by the EUR amounts
    // alone. With 100.00 open, 30.00 leaves 70.00 and the item stays open, while 120.00 leaves
    // -20.00, changes the sign and settles it. Comparing signs also serves credit items: -50.00
    // open and a payment of -20.00 leave -30.00, still open.
    const bool settled = openAfter.isZero() || signOf(openAfter) != signOf(openBefore);
    writePayment(itemId, paid, settled, date);
}

void LedgerPosting::CarryPayment(qint64 itemId, const LedgerAmount& payment, bool settled, const QDate& date) {
    requireTransaction();
    // Adds up as ApplyPayment does, but the caller decides whether the item is settled, whatever
    // remains open.
    const ItemAmounts item = readItem(itemId);
    writePayment(itemId, {item.paid.EUR + payment.EUR, item.paid.ATS + payment.ATS}, settled, date);
}

LedgerAmount LedgerPosting::SettleByPayment(qint64 itemId, const QDate& date) {
    requireTransaction();
    const ItemAmounts item = readItem(itemId);
    writePayment(itemId, item.claimed, true, date);
    // What was still open before this call, from the amounts read before the update. It is
    // negative for an overpaid claim.
    return {item.claimed.EUR - item.paid.EUR, item.claimed.ATS - item.paid.ATS};
}

void LedgerPosting::SettleAllByPayment(const QList<qint64>& itemIds, const QDate& date) {
    requireTransaction();
    // The payments become the amounts claimed, as SettleByPayment writes
    // them, for a slice of items with one statement.
    QString settle =
        QStringLiteral("UPDATE OP SET Zahlungsbetrag = Nz(Betrag, 0), ZahlungATS = Nz(BetragATS, 0), "
                       "AusgleichsKZ = True");
    if (date.isValid())
        settle += QStringLiteral(", ZahlDatum = ") + dateLiteral(date);
    settle += QStringLiteral(" WHERE ID IN (");
    for (qsizetype at = 0; at < itemIds.size(); at += kItemsPerRead) {
        // Repeated ids are counted once, since the database updates such a row only once and the
        // comparison with touched would otherwise fail. An id repeated in a later slice just gets
        // the same values again.
        QSet<qint64> slice;
        QStringList ids;
        for (qint64 id : itemIds.mid(at, kItemsPerRead))
            if (!slice.contains(id)) {
                slice.insert(id);
                ids << SqlValue::Whole(id);
            }
        long touched = 0;
        connection().Execute(settle + ids.join(QLatin1Char(',')) + QLatin1Char(')'), &touched);
        // The update does not tell which id matched nothing, so the slice is read item by item
        // until readItem throws. Slices already updated are undone only by the caller's rollback.
        if (touched != slice.size())
            for (qint64 id : itemIds.mid(at, kItemsPerRead))
                readItem(id); // reports the first item that is gone
    }
}

void LedgerPosting::SettleFlagOnly(qint64 itemId) {
    requireTransaction();
    // The amounts are not needed; the read makes a missing item throw, where the update alone
    // would change nothing and say nothing.
    readItem(itemId);
    connection().Execute(QStringLiteral("UPDATE OP SET AusgleichsKZ = True WHERE ID = ") + SqlValue::Whole(itemId));
}

bool LedgerPosting::RewriteInvoiceAmounts(const InvoiceRewrite& invoice) {
    requireTransaction();
    const Ledger::WriterCodes& codes = Ledger::CodesOf(writer_);
    // Rewriting needs codes for all three tables, so Cancellation, Reconciliation and Purge are
    // refused.
    if (codes.itemCodes.isEmpty() || codes.sheetCodes.isEmpty() || codes.journalOrigin.isEmpty())
        refuse(QStringLiteral("Eine Rechnung"));
    // Only the invoice's own rows: a payment line of the same document
    // number keeps its amount.
    const QString itemCode = codes.itemCodes.first();
    // The order of the lists in the code table matters here: the first item code and the first
    // sheet code have to be the invoice's own, RR for FeeBilling and RA for ImmediateInvoice.
    const QString sheetCode = codes.sheetCodes.first();
    const QString customer = SqlValue::Whole(invoice.KundenNr);
    const QString number = SqlValue::Whole(invoice.BelegNr);
    const QString oldDate = dateLiteral(invoice.AlterBelegDatum);
    const QString newDate = dateLiteral(invoice.BelegDatum);
    long touched = 0;
    // All three updates find their rows by the old document date and set the new one.
    // Zahlungsbetrag and AusgleichsKZ are left alone, and the due dates go in as given, without
    // the fallbacks of AddOpenItem.
    connection().Execute(QStringLiteral("UPDATE OP SET BelegDatum = ") + newDate + QStringLiteral(", Betrag = ") +
                             amount(invoice.Brutto.EUR) + QStringLiteral(", BetragATS = ") +
                             amount(invoice.Brutto.ATS) + QStringLiteral(", FaelligDatumNetto = ") +
                             dateLiteral(invoice.FaelligDatumNetto) + QStringLiteral(", FaelligDatumSkto = ") +
                             dateLiteral(invoice.FaelligDatumSkto) + QStringLiteral(", Skonto = ") +
                             SqlValue::Number(invoice.Skonto) + QStringLiteral(" WHERE KundenNr = ") + customer +
                             QStringLiteral(" AND BelegNr = ") + number + QStringLiteral(" AND BelegDatum = ") +
                             oldDate + QStringLiteral(" AND BelegArt = ") + SqlValue::Text(itemCode),
                         &touched);
    // Without a matching open item, the sheet and the journal stay unchanged, and false tells the
    // caller that nothing was rewritten.
    if (touched == 0)
        return false;
    connection().Execute(QStringLiteral("UPDATE KT SET BelegDatum = ") + newDate + QStringLiteral(", Betrag = ") +
                         amount(invoice.Brutto.EUR) + QStringLiteral(", BetragATS = ") + amount(invoice.Brutto.ATS) +
                         QStringLiteral(" WHERE KundenNr = ") + customer + QStringLiteral(" AND BelegDatum = ") +
                         oldDate + QStringLiteral(" AND BelegNr = ") + number + QStringLiteral(" AND BelegArt = ") +
                         SqlValue::Text(sheetCode));
    const LedgerAmount net = signedLike(invoice.Netto, invoice.Brutto);
    const LedgerAmount vat = signedLike(invoice.MwSt, invoice.Brutto);
    // Matches by origin, not by kind, so each journal line of this origin with the same number,
    // customer and old date gets the full invoice amounts.
    connection().Execute(
        QStringLiteral("UPDATE Journal SET BankNr = ") + SqlValue::Whole(invoice.BankNr) +
        QStringLiteral(", Belegdatum = ") + newDate + QStringLiteral(", BruttoATS = ") + amount(invoice.Brutto.ATS) +
        QStringLiteral(", NettoATS = ") + amount(net.ATS) + QStringLiteral(", MwStATS = ") + amount(vat.ATS) +
        QStringLiteral(", RueckstandGuthabenATS = ") + amount(invoice.RueckstandGuthaben.ATS) +
        QStringLiteral(", SkontoATS = 0, BruttoEUR = ") + amount(invoice.Brutto.EUR) + QStringLiteral(", NettoEUR = ") +
        amount(net.EUR) + QStringLiteral(", MwStEUR = ") + amount(vat.EUR) +
        QStringLiteral(", RueckstandGuthabenEUR = ") + amount(invoice.RueckstandGuthaben.EUR) +
        QStringLiteral(", SkontoEUR = 0 WHERE Belegnummer = ") + number + QStringLiteral(" AND KundenNr = ") +
        customer + QStringLiteral(" AND Belegdatum = ") + oldDate + QStringLiteral(" AND JournalHerkunft = ") +
        SqlValue::Text(codes.journalOrigin));
    return true;
}

bool LedgerPosting::BookingBatchPending(Connection& connection) {
    // One row is enough to answer the question. This only reads, on the connection passed in, and
    // demands no transaction.
    BoundStatement rows(connection, QStringLiteral("SELECT TOP 1 ID FROM Buchungsstapel"));
    rows.query();
    return rows.next();
}
