#include "accounts/InvoiceCancellation.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerCodes.h"

namespace InvoiceCancellation {
namespace {

constexpr int kJournalTextWidth = 80;
constexpr int kSheetReasonWidth = 100;

struct OpenItem {
    qint64 id = 0;
    LedgerAmount amount{};
    QString name1, vorname, str;
};

// The one unsettled item of the invoice; nothing when there is none or more
// than one, since settling a guess would cancel the wrong document.
std::optional<OpenItem> singleUnsettledItem(Connection& connection, const Request& request) {
    BoundStatement rows(
        connection,
        QStringLiteral("SELECT OP.ID, OP.Betrag, OP.BetragATS, DS.Name1, DS.Vorname, DS.Str FROM DS "
                       "INNER JOIN OP ON DS.ID = OP.KundenNr WHERE OP.BelegNr = ? AND OP.KundenNr = ? "
                       "AND OP.BelegArt = ? AND OP.AusgleichsKZ = False"));
    rows.query(request.BelegNr, qint64(request.KundenNr), request.BelegArt);
    if (!rows.next())
        return std::nullopt;
    const OpenItem item{.id = rows.integer(0),
                        .amount = {rows.amount(1), rows.amount(2)},
                        .name1 = rows.text(3),
                        .vorname = rows.text(4),
                        .str = rows.text(5)};
    if (rows.next())
        return std::nullopt;
    return item;
}

// Marks the invoice document; the rows of every member of a collective
// invoice carry the main customer and the number.
long markDocument(Connection& connection, const Request& request) {
    if (request.BelegArt == LedgerCode::RR)
        return BoundStatement(connection,
                              QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = True, "
                                             "RGBankDatum = Now(), RGDruckDatum = Now(), Storniert = "
                                             "True WHERE RGRechNr = ? AND RGKundenNr = ?"))
            .execute(request.BelegNr, qint64(request.KundenNr));
    if (request.BelegArt == LedgerCode::RA)
        return BoundStatement(connection,
                              QStringLiteral("UPDATE AR SET Gedruckt = True, Bankbeleg = True, "
                                             "Storniert = True WHERE BelegNr = ? AND KundenID = ?"))
            .execute(request.BelegNr, qint64(request.KundenNr));
    return 0;
}

// Net and VAT of the journal line the invoice was booked with (found by the
// journal line its account-sheet line names); the counter-entry takes them
// back, so that the journals sum to 0 over an invoice and its cancellation.
// An invoice booked without a journal line gives 0.
struct JournalAmounts {
    LedgerAmount netto{};
    LedgerAmount mwSt{};
};

JournalAmounts invoiceJournalAmounts(Connection& connection, const Request& request) {
    BoundStatement line(connection, QStringLiteral("SELECT Journalzeile, BelegDatum FROM KT WHERE ID = ?"));
    line.query(request.KTID);
    JournalAmounts amounts;
    if (!line.next() || line.isNull(0))
        return amounts;
    const qint64 journalzeile = line.integer(0);
    // The day the invoice was booked on, as the journal line carries it.
    const QVariant stored = line.value(1);
    const QVariant belegDatum = stored.isNull() ? QVariant() : QVariant(stored.toDate());
    line.finish();
    BoundStatement rows(
        connection,
        QStringLiteral("SELECT NettoEUR, MwStEUR, NettoATS, MwStATS FROM Journal WHERE "
                       "Journalzeile = ? AND KundenNr = ? AND Belegnummer = ? AND Belegdatum = ?"));
    rows.query(journalzeile, qint64(request.KundenNr), request.BelegNr, belegDatum);
    // An invoice booked at several VAT rates has a line for each.
    while (rows.next()) {
        amounts.netto.EUR += rows.amount(0);
        amounts.mwSt.EUR += rows.amount(1);
        amounts.netto.ATS += rows.amount(2);
        amounts.mwSt.ATS += rows.amount(3);
    }
    return amounts;
}

void expectOneRow(long rows, const QString& what) {
    if (rows != 1)
        throw AppError(
            5, what + QStringLiteral(": ") + QString::number(rows) + QStringLiteral(" Zeilen geändert."),
            QStringLiteral("RechnungsStorno"));
}

} // namespace

QString BookingText(const QString& name1, const QString& vorname, const QString& str, const QString& reason) {
    QString text = QStringLiteral("ST: ") + name1 + QLatin1Char(' ') + vorname + QStringLiteral(", ") + str;
    if (!reason.isEmpty())
        text += QStringLiteral("\r\nBegründung: ") + reason;
    return text.left(kJournalTextWidth);
}

QString SheetReason(const QString& reason) {
    return reason.left(kSheetReasonWidth);
}

Result Cancel(clsDatabase& db, JournalPage& page, const Request& request) {
    Result result;
    Connection& connection = db.GetConnection();
    try {
        TransactionScope transaction(connection);
        // Posting a batch writes its copied payments back over the open
        // items; a cancellation in between would be overwritten.
        if (LedgerPosting::BookingBatchPending(connection)) {
            result.outcome = Outcome::BatchPending;
            return result;
        }
        const std::optional<OpenItem> item = singleUnsettledItem(connection, request);
        if (!item) {
            result.outcome = Outcome::NoSingleItem;
            return result;
        }
        LedgerPosting posting(db, Ledger::Writer::Cancellation);
        posting.SetJournalPage(page);
        posting.SettleByPayment(item->id, request.Datum);
        result.documentRows = markDocument(connection, request);
        const QString number = QString::number(request.BelegNr);
        const QString reason = SheetReason(request.Begruendung);
        const JournalAmounts invoice = invoiceJournalAmounts(connection, request);
        result.posted =
            posting.AddSheetLine({.KundenNr = request.KundenNr,
                                  .BelegDatum = request.Datum,
                                  .BelegNr = 0,
                                  .BelegArt = LedgerCode::N,
                                  .Betrag = -item->amount,
                                  .BK = LedgerCode::CircleCancellation,
                                  .RechNr = number,
                                  .StornoGrund = reason},
                                 JournalEntry{.Herkunft = LedgerCode::OriginBooking,
                                              .Art = LedgerCode::N,
                                              .BankNr = 0,
                                              .Bezugsnummern = number,
                                              .Netto = invoice.netto,
                                              .MwSt = invoice.mwSt,
                                              .BuchungsText = BookingText(item->name1, item->vorname,
                                                                          item->str, request.Begruendung),
                                              .Buchungsdatum = request.Datum});
        const long ticked =
            BoundStatement(
                connection,
                QStringLiteral(
                    "UPDATE KT SET Storniert = True, StornoGrund = ? WHERE ID = ? AND KundenNr = ?"))
                .execute(reason.isEmpty() ? std::nullopt : std::optional(reason), request.KTID,
                         qint64(request.KundenNr));
        expectOneRow(ticked, QStringLiteral("Die Kontozeile der Rechnung"));
        transaction.commit();
        page.Committed();
        result.Betrag = item->amount;
        result.outcome = Outcome::Cancelled;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        result = {};
    }
    // A page drawn in a transaction that did not commit went with it.
    if (result.outcome != Outcome::Cancelled)
        page.RolledBack();
    return result;
}

} // namespace InvoiceCancellation
