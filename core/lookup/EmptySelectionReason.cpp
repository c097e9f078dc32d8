/*
 * Adds the conditions to one WHERE clause in turn and counts the rows after each, stopping at the
 * first count of zero.
 */
#include "core/lookup/EmptySelectionReason.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"

namespace EmptySelectionReason {

QString First(Connection& connection, const QString& from, const QList<Condition>& conditions) {
    // The condition 1=1 always holds, so each added one can begin with AND.
    QString where = QStringLiteral(" WHERE 1=1 ");
    for (const Condition& condition : conditions) {
        where += condition.sql;
        RecordsetPtr left = connection.Execute(QStringLiteral("SELECT COUNT(*) ") + from + where);
        if (left->Eof() || left->Value(0).toLongLong() == 0)
            return condition.reason;
    }
    return QString();
}

} // namespace EmptySelectionReason
