#pragma once

#include <QList>
#include <QString>

class Connection;
class clsDatabase;

// The report of open items handed to a collection agency: the candidates
// (dunned often enough and long enough ago), the text file with each
// customer's address and each item's dunning history, and the mark that
// takes the items out of later dunning.
namespace CollectionReport {

struct Candidate {
    qint64 opId = 0;
    QString text; // as the list shows it
};

// Unsettled items with something open, not yet at the agency, above the
// dunning level `level`, of customers last dunned more than `days` days
// before now (with the time of day); customers never dunned do not count.
// In the order of customer number and item.
QList<Candidate> Candidates(Connection& connection, int level, int days);

// "Inkassomeldung_" + now as "yyyyMMdd_hhmmss" + ".txt" in the user's
// documents folder.
QString ProposedPath();

// Writes the report of the items, in their order, into the file (Windows-1252,
// CR LF), replacing it only once all is written; throws AppError when an item
// cannot be read or the file cannot be written.
void Write(Connection& connection, const QList<qint64>& items, const QString& path);

// Marks the items as handed to the agency, all in one transaction; throws
// AppError (nothing marked) on a failure.
void MarkAtCollection(clsDatabase& db, const QList<qint64>& items);

} // namespace CollectionReport
