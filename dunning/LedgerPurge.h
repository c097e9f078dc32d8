#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class clsDatabase;
class Connection;

// The ledger purge of the account print window: every account-sheet line
// dated up to a day is deleted, and each customer whose deleted lines leave
// a balance in either currency gets one balance line "SD" dated the day
// after, so that every balance stays what it was. Takes only the day and
// the customer-number range; runs in one transaction.
namespace LedgerPurge {

struct Result {
    qint64 deletedLines = 0;
    qint64 balanceLines = 0;
};

// The lines of customers in the range dated up to the day. customerCondition
// is the range's " AND (DS.KNR …)" or "".
qint64 CountLines(Connection& connection, const QDate& upTo, const QString& customerCondition);
// Deletes the lines and writes the balance lines, all or nothing; throws
// AppError (nothing changed) on a failure.
Result Run(clsDatabase& db, const QDate& upTo, const QString& customerCondition);

// "Konten löschen": counts, asks, purges and tells the result; a day
// without lines is only told. Errors are reported.
void KontenLoeschen(const QDate& upTo, const QString& customerCondition);

// The texts shown.
QString NothingToDeleteMessage(const QDate& upTo);
QString Question(const QDate& upTo, qint64 lines);
QString ResultMessage(const Result& result);

} // namespace LedgerPurge
