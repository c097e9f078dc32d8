#pragma once

#include <QList>
#include <QString>

class Connection;

// Why a selection holds no row. Its conditions are taken one after another
// in the order the user sets them, and the first after which no row is left
// is named in words: the office learns what to change instead of reading an
// error number.
namespace EmptySelectionReason {

struct Condition {
    QString sql;    // " AND " + a condition on the selection's tables
    QString reason; // what the user reads when no row is left after it
};

// The reason of the first condition after which `from` ("FROM ...") holds
// no row; empty when every condition leaves some.
QString First(Connection& connection, const QString& from, const QList<Condition>& conditions);

} // namespace EmptySelectionReason
