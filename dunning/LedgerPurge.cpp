/*
 * Deletes old account-sheet lines, puts balance lines in their place and holds the dialogue around
 * it. KontenLoeschen counts, asks, calls Run and tells the result. Run works in one transaction
 * and in a fixed order: sum the lines, post the balances, delete. Count and sums share one
 * condition text, so they cover the same selection. The balance lines are posted before the
 * deletion and escape it only through their date.
 */
#include "dunning/LedgerPurge.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/Format.h"
#include "ledger/LedgerPosting.h"

#include <QMap>

namespace LedgerPurge {
namespace {

QString purgeDayText(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString purgeCount(qint64 count) {
    return Globales::Format(double(count), QStringLiteral("#,##0"));
}

// Begins at FROM, so that each caller puts its own column list in front. The join is there because
// customerCondition names columns of DS; it is appended as it stands and must be empty or begin
// with AND.
QString purgedLinesCondition(const QDate& upTo, const QString& customerCondition) {
    return QStringLiteral("FROM DS INNER JOIN KT ON DS.ID = KT.KundenNr WHERE (KT.BelegDatum <= ") +
           Globales::SQLDate(upTo) + QStringLiteral(") AND (KT.KundenNr IS NOT NULL) ") + customerCondition;
}

// Each customer's sums of the lines to go, every line taken in cents.
QMap<qint64, LedgerAmount> balancesOf(Connection& connection, const QDate& upTo,
                                      const QString& customerCondition) {
    QMap<qint64, LedgerAmount> balances;
    RecordsetPtr lines =
        connection.OpenForwardOnly(QStringLiteral("SELECT KT.KundenNr, KT.Betrag, KT.BetragATS ") +
                                   purgedLinesCondition(upTo, customerCondition));
    for (; !lines->Eof(); lines->MoveNext()) {
        // The first line of a customer creates the entry with zero sums. Whole cents add up
        // exactly, which the later test for zero relies on: 0.10 + 0.20 - 0.30 is 0, not a tiny
        // remainder.
        LedgerAmount& sum = balances[lines->Value(0).toLongLong()];
        sum.EUR += Cents::fromValueOrZero(lines->Value(1));
        sum.ATS += Cents::fromValueOrZero(lines->Value(2));
    }
    return balances;
}

} // namespace

qint64 CountLines(Connection& connection, const QDate& upTo, const QString& customerCondition) {
    RecordsetPtr count = connection.Execute(QStringLiteral("SELECT Count(*) AS Anzahl ") +
                                            purgedLinesCondition(upTo, customerCondition));
    return count->Eof() ? 0 : count->Value(0).toLongLong();
}

Result Run(clsDatabase& db, const QDate& upTo, const QString& customerCondition) {
    Connection& connection = db.GetConnection();
    // Opened before the sums are read, so that an exception anywhere before commit() leaves the
    // ledger as it was.
    TransactionScope transaction(connection);
    const QMap<qint64, LedgerAmount> balances = balancesOf(connection, upTo, customerCondition);
    Result result;
    LedgerPosting posting(db, Ledger::Writer::Purge);
    const QString reference = QStringLiteral("Saldo per ") + purgeDayText(upTo);
    // Customers whose lines cancel out in both currencies get no balance line, yet their lines are
    // deleted too.
    for (auto it = balances.cbegin(); it != balances.cend(); ++it) {
        // Either currency decides: a balance left only in schillings is
        // carried forward as well.
        if (it->EUR.isZero() && it->ATS.isZero())
            continue;
        // With the day 31.12.2002, lines of 100.00 and -60.00 become one line of 40.00 dated
        // 01.01.2003 with the reference "Saldo per 31.12.2002".
        posting.AddSheetLine({.KundenNr = long(it.key()),
                              .BelegDatum = upTo.addDays(1),
                              .BelegNr = LedgerCode::BalancingDocumentNumber,
                              .BelegArt = LedgerCode::SD,
                              .Betrag = *it,
                              .RechNr = reference},
                             std::nullopt);
        ++result.balanceLines;
    }
    // The balance lines are dated after the day and stay.
    long deleted = 0;
    // The statement deletes from KT alone, so the customer range moves into a subquery on DS. (1 =
    // 1) gives the range's leading AND something to follow and keeps the subquery valid when the
    // range is empty. Lines without a customer number never match IN and stay.
    connection.Execute(QStringLiteral("DELETE FROM KT WHERE (KT.BelegDatum <= ") + Globales::SQLDate(upTo) +
                           QStringLiteral(") AND KT.KundenNr IN (SELECT DS.ID FROM DS WHERE (1 = 1) ") +
                           customerCondition + QStringLiteral(")"),
                       &deleted);
    result.deletedLines = deleted;
    transaction.commit();
    return result;
}

QString NothingToDeleteMessage(const QDate& upTo) {
    return QStringLiteral("Mit der Auswahl 'Datum kleiner oder gleich ") + purgeDayText(upTo) +
           QStringLiteral("' werden keine Kontozeilen gelöscht!");
}

QString Question(const QDate& upTo, qint64 lines) {
    return QStringLiteral("Mit der Auswahl 'Datum kleiner oder gleich ") + purgeDayText(upTo) +
           QStringLiteral("' werden ") + purgeCount(lines) +
           QStringLiteral(
               " Kontozeilen gelöscht!\r\nWollen Sie diese Kontozeilen löschen? Bei Kunden, deren Saldo "
               "zu diesem Zeitpunk <> 0 ist, wird ein Saldo-Satz eingetragen.");
}

QString ResultMessage(const Result& result) {
    return QStringLiteral("Es wurden insgesamt ") + purgeCount(result.deletedLines) +
           QStringLiteral(" Kontozeilen gelöscht.\r\nBei ") + purgeCount(result.balanceLines) +
           QStringLiteral(" Kunden wurde ein Saldo-Kontensatz angelegt.");
}

void KontenLoeschen(const QDate& upTo, const QString& customerCondition) {
    try {
        clsDatabase db;
        // Counted outside the transaction, for the question only; the closing message takes its
        // numbers from Run, so the two can differ when lines are added meanwhile.
        const qint64 lines = CountLines(db.GetConnection(), upTo, customerCondition);
        if (lines <= 0) {
            Globales::ShowGermanMessage(NothingToDeleteMessage(upTo), MsgStyle::Information, QString());
            return;
        }
        // Any answer but 6 ends here, before anything is changed.
        if (Globales::AskYesNoGerman(Question(upTo, lines)) != 6)
            return;
        Globales::MouseBusy();
        Result result;
        // The inner try only restores the mouse pointer and passes the error on, so that the
        // report in the outer handler doesn't appear under a busy pointer.
        try {
            result = Run(db, upTo, customerCondition);
        } catch (...) {
            Globales::MouseNormal();
            throw;
        }
        Globales::MouseNormal();
        Globales::ShowGermanMessage(ResultMessage(result), MsgStyle::Information, QString());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

} // namespace LedgerPurge
