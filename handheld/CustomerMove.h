#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class clsEKKDatabase;

// Hands customers from one journeyman's database to another's: their row,
// services, overviews, register lines, info lines, signature row and
// remarks are copied into the target file and the customers assigned to the
// target journeyman, all in one transaction of the target file.
namespace CustomerMove {

// How a table's rows find their counterpart in the target file.
struct TableRule {
    QString table;
    QString customerColumn; // the column naming the customer
    QStringList keys;       // the columns a target row is found by
    bool copiesId = false;  // the column "ID" is copied (else the file numbers it)
};
const QList<TableRule>& Rules();

struct Result {
    bool ok = false;
    QString error;                 // why nothing was copied
    QList<qint64> copied;          // customers now in the target file
    QList<qint64> alreadyInTarget; // left where they are, nothing copied
};

// Copies the customers from source to target. A customer the target file
// already has is not copied over (he is listed in alreadyInTarget). Any
// failure rolls the whole copy back: the target is as before and the
// result says why. After a copy the target counts as changed.
Result Copy(Connection& source, clsEKKDatabase& target, const QList<qint64>& customerIds, qint64 targetGeselleId);

// GS.ID of the journeyman with that number; 0 when there is none. Throws
// AppError when GS cannot be read.
qint64 GeselleId(int geselleNummer);

} // namespace CustomerMove
