#include "accounts/CashPayerPostingRun.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/PaymentAllocation.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/clsLogging.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "ledger/CashPayerRow.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "services/SqlValue.h"

#include <QList>

namespace {

using AutomaticPosting::Money;

// The run's result is read in the firm's language.
QString cashRunText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

} // namespace

struct CashPayerPostingRun::Row {
    qint64 id = 0;
    long customerId = 0; // 0: no such customer
    QString knr;
    QString name;
    bool journeymanKnown = false;
    QString belegNr;
    Cents amount{};
    QString amountFault; // why the stored amount cannot be posted; empty when it can
    QDate date;
    QString dateText;
};

CashPayerPostingRun::CashPayerPostingRun(clsDatabase& db) : db_(db) {
    clsFS firm(db_);
    euroFactor_ = firm.EuroFaktor();
    vatRate_ = firm.Mehrwertsteuer();
}

// A payment as a result line names it: " (Beleg 17)".
QString CashPayerPostingRun::receiptOf(const Row& row) {
    return cashRunText(" (Beleg ", " (ricevuta ") + row.belegNr + QLatin1Char(')');
}

// "1000 Huber   EUR 10,00 (Beleg 17)".
QString CashPayerPostingRun::paymentOf(const Row& row) {
    return row.knr + QLatin1Char(' ') + row.name + QStringLiteral("   EUR ") + Money(row.amount) +
           receiptOf(row);
}

void CashPayerPostingRun::addError(const QString& line) {
    if (!errors_.isEmpty())
        errors_ += AutomaticPosting::CrLf;
    errors_ += line;
}

bool CashPayerPostingRun::Run(const Progress& progress) {
    Connection& connection = db_.GetConnection();
    // Rows whose customer or journeyman is gone are read too, so they are
    // listed instead of staying unseen.
    QList<Row> rows;
    for (RecordsetPtr record = connection.OpenForwardOnly(QStringLiteral(
             "SELECT BarzahlerStapel.ID, DS.ID, DS.KNR, DS.Name1, GS.ID, BarzahlerStapel.Belegnr, "
             "BarzahlerStapel.BetragEUR, BarzahlerStapel.Datum "
             "FROM (BarzahlerStapel LEFT JOIN DS ON DS.ID = BarzahlerStapel.KundenID) "
             "LEFT JOIN GS ON GS.ID = BarzahlerStapel.GeselleID ORDER BY BarzahlerStapel.ID"));
         !record->Eof(); record->MoveNext()) {
        const QVariant date = record->Value(7);
        const CashPayerRow::StoredAmount amount = CashPayerRow::GespeicherterBetrag(record->Value(6));
        rows.append({.id = record->Value(0).toLongLong(),
                     .customerId = record->Value(1).isNull() ? 0 : long(record->Value(1).toLongLong()),
                     .knr = record->Value(2).toString(),
                     .name = record->Value(3).toString(),
                     .journeymanKnown = !record->Value(4).isNull(),
                     .belegNr = record->Value(5).toString(),
                     .amount = amount.betrag.value_or(Cents()),
                     .amountFault = amount.fehler,
                     .date = date.toDate(),
                     .dateText = AutomaticPosting::ShortDate(date.toDate())});
    }
    read_ = int(rows.size());
    if (rows.isEmpty()) {
        nameKeptReceipts(connection);
        if (namedFromEarlier_ == 0)
            addError(cashRunText("Keine Barzahlungen im Stapel vorhanden!",
                                 "Nessun pagamento in contanti nel lotto!"));
        return true;
    }
    JournalPage page;
    LedgerPosting posting(db_, Ledger::Writer::CashPayer);
    posting.SetJournalPage(page);
    int done = 0;
    for (const Row& row : rows) {
        if (progress && !progress(done, read_))
            return false;
        ++done;
        // A value no receipt can carry (another program's, a slip of the
        // keyboard) stays in the batch to be corrected; it is never posted as
        // some other amount.
        if (!row.amountFault.isEmpty()) {
            addError(row.dateText + cashRunText(": Nicht gebucht, ", ": non registrato, ") + row.amountFault +
                     QStringLiteral(": ") + row.knr + QLatin1Char(' ') + row.name + receiptOf(row));
            continue;
        }
        if (row.customerId == 0) {
            addError(row.dateText + cashRunText(": Unbekannt: ", ": sconosciuto: ") + paymentOf(row));
            missing_ += row.amount;
            continue;
        }
        if (!row.date.isValid()) {
            addError(cashRunText("Kein Buchungsdatum! ", "Nessuna data di registrazione! ") + paymentOf(row));
            missing_ += row.amount;
            continue;
        }
        if (!row.journeymanKnown) {
            addError(row.dateText + cashRunText(": Geselle unbekannt: ", ": operaio sconosciuto: ") +
                     paymentOf(row));
            missing_ += row.amount;
            continue;
        }
        const QString errorsBefore = errors_;
        const qsizetype namingsBefore = keptNamings_.size();
        try {
            TransactionScope transaction(connection);
            // The row is claimed before it is booked: a run at another
            // workstation that read it too (where no lock keeps the two
            // apart) took it already, or it was deleted; either way it is
            // not booked here.
            long claimed = 0;
            connection.Execute(QStringLiteral("DELETE FROM BarzahlerStapel WHERE ID = ") +
                                   SqlValue::Whole(row.id),
                               &claimed);
            if (claimed != 1) {
                transaction.rollback();
                ++goneMeanwhile_;
                continue;
            }
            postRow(posting, row);
            // The account sheet and the journal book such a receipt as 0;
            // the office finds it by what was typed.
            if (!row.belegNr.trimmed().isEmpty() && !CashPayerRow::IsLedgerReceiptNumber(row.belegNr))
                keepNaming(
                    connection,
                    row.dateText +
                        cashRunText(": Belegnummer besteht nicht nur aus Ziffern (0 bis 2147483647), mit "
                                    "Belegnummer 0 gebucht: ",
                                    ": numero di ricevuta non composto solo da cifre (da 0 a 2147483647), "
                                    "registrato con il numero 0: ") +
                        paymentOf(row));
            transaction.commit();
            page.Committed();
            ++posted_;
            postedAmount_ += row.amount;
        } catch (const AppError& error) {
            page.RolledBack();
            errors_ = errorsBefore;
            keptNamings_.resize(namingsBefore);
            const QString line =
                row.dateText + cashRunText(": Fehler beim Buchen: ", ": errore nella registrazione: ") +
                row.knr + QLatin1Char(' ') + row.name + QStringLiteral("   EUR ") + Money(row.amount) +
                QStringLiteral(" (") + error.err.Description.simplified() + QLatin1Char(')');
            clsLogging().LogEvent(line, 1);
            addError(line);
            missing_ += row.amount;
        }
    }
    nameKeptReceipts(connection);
    if (progress)
        progress(done, read_);
    return true;
}

// Lists the line and keeps it with the row's booking, in its transaction.
void CashPayerPostingRun::keepNaming(Connection& connection, const QString& line) {
    BoundStatement keep(
        connection,
        QStringLiteral("INSERT INTO BarzahlerBelegOhneNummer (Zeitpunkt, Fehlertext) VALUES (?, ?)"));
    keep.execute(Clock::now(), line);
    keptNamings_.append(keep.lastInsertId());
    addError(line);
}

// At the end of a run every kept naming has been listed: this run's as it
// booked them, those of earlier runs that did not end (stopped, killed, the
// power lost) now. Then they are let go.
void CashPayerPostingRun::nameKeptReceipts(Connection& connection) {
    QList<qint64> named;
    BoundStatement kept(connection,
                        QStringLiteral("SELECT ID, Fehlertext FROM BarzahlerBelegOhneNummer ORDER BY ID"));
    for (kept.query(); kept.next();) {
        named.append(kept.integer(0));
        if (keptNamings_.contains(kept.integer(0)))
            continue;
        addError(kept.text(1));
        ++namedFromEarlier_;
    }
    if (named.isEmpty())
        return;
    try {
        TransactionScope transaction(connection);
        BoundStatement letGo(connection, QStringLiteral("DELETE FROM BarzahlerBelegOhneNummer WHERE ID = ?"));
        for (const qint64 id : named)
            letGo.execute(id);
        transaction.commit();
    } catch (const AppError& error) {
        // Kept: the next run names them once more, which loses nothing.
        clsLogging().LogEvent(error.err.Description, 1);
    }
}

void CashPayerPostingRun::postRow(LedgerPosting& posting, const Row& row) {
    Connection& connection = db_.GetConnection();
    const Cents amount = row.amount;
    const PaymentAllocation::Result allocation = PaymentAllocation::Allocate(
        PaymentAllocation::ReadCandidates(connection, row.customerId, true), amount, true, euroFactor_);
    PaymentAllocation::Apply(posting, allocation, row.date);
    if (allocation.remainder > Cents()) {
        // A customer without open items gets his credit item without an error line.
        if (allocation.anyCandidate)
            addError(cashRunText("Kein OP/Überzahlung: ", "Nessuna partita aperta/pagamento in eccesso: ") +
                     row.knr + QLatin1Char(' ') + row.name + QStringLiteral("   EUR ") +
                     Money(allocation.remainder));
        posting.AddOpenItem({.KundenNr = row.customerId,
                             .BelegDatum = row.date,
                             .BelegArt = LedgerCode::Z,
                             .Betrag = -allocation.credit,
                             .FaelligDatumNetto = row.date});
    }
    const Cents net = amount.dividedBy(1 + vatRate_ / 100);
    posting.AddSheetLine(
        {.KundenNr = row.customerId,
         .BelegDatum = row.date,
         .BelegNr = CashPayerRow::LedgerReceiptNumber(row.belegNr),
         .BelegArt = LedgerCode::B,
         .Betrag = -allocation.applied,
         .BK = LedgerCode::CircleAutomatic,
         .RechNr = allocation.reference},
        JournalEntry{.Herkunft = LedgerCode::OriginCashPayer,
                     .Art = LedgerCode::KindFee,
                     .BankNr = 0,
                     .Bezugsnummern = allocation.reference,
                     .Netto = PaymentAllocation::Pair(net, true, euroFactor_),
                     .MwSt = PaymentAllocation::Pair(amount - net, true, euroFactor_),
                     .BuchungsText = AutomaticPosting::JournalText(row.knr, row.name, row.belegNr),
                     .Buchungsdatum = Clock::today()});
}
