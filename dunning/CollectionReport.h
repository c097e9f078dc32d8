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

// What a report holds: the items still to be reported as it was written;
// `leftOut` of those asked for were settled, reported elsewhere or are no
// longer due meanwhile.
struct Reported {
    QList<qint64> items{};
    int leftOut = 0;
};

// Reads again which of the items may still go to the agency (as
// `Candidates` with the level and days), writes the report of those into
// the file and marks them as handed over, all inside one write transaction:
// an item another workstation settled or reported since the list was read
// is neither written nor marked. No file and no mark when none is left.
// Throws AppError (nothing marked, no file) on a failure.
Reported Report(clsDatabase& db, const QList<qint64>& items, int level, int days, const QString& path);

} // namespace CollectionReport
