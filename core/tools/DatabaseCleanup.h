#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class clsDatabase;

// Deletes finished business dated before a cut-off date, one kind of data at a
// time, each kind in a transaction of its own that deletes the number of rows
// the user agreed to. Only rows that can no
// longer matter go: account lines of customers whose lines before the date
// balance to 0.00, cleared open items, issued invoices whose open items are
// cleared (with their lines), printed immediate invoices with a bank
// document (with their lines), printed journal lines, billed performed
// services, issued dunnings (with their lines).
namespace DatabaseCleanup {

enum Kind { Konten, OffenePosten, Rechnungen, Sofortfakturen, Buchungsjournal, IstLeistungen, Mahnungen, KindCount };

struct KindText {
    const char* german;
    const char* italian; // nullptr: not offered in Italian
    const char* summaryWord;
};
const KindText& TextOf(Kind kind);

// The statements of one kind, run in this order in one transaction; the rows
// deleted by the last (the heads, after their lines) are the kind's count.
QStringList Statements(Kind kind, const QDate& cutOff);

// The first question of a kind, with the date as the window shows it.
QString Question(Kind kind, const QString& shownDate, const QString& databaseName);

// Asks for the confirmation of a kind's count; true commits.
using ConfirmCount = std::function<bool(Kind kind, long count)>;

// Runs one kind: counts what its statements delete, asks the count question
// with no transaction open, then deletes in one short transaction that must
// delete as many rows as the user agreed to (see ConfirmedChange). Returns
// the rows deleted (0 when declined), or -1 on a failure or a count that
// changed meanwhile, which was reported and rolled back.
long RunKind(clsDatabase& db, Kind kind, const QDate& cutOff, const ConfirmCount& confirm);

// The closing message for the counts of a run; empty when nothing was deleted.
QString Summary(const QList<QPair<Kind, long>>& deleted);

} // namespace DatabaseCleanup
