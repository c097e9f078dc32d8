#pragma once

#include "core/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

class Connection;

// Inserts rows into one table through an updatable recordset, so every value
// is bound with its type and the new row's key is the one the database
// assigned (never looked up again by its values). One inserter serves many
// rows. A table without a key column is given an empty key name; its
// inserts return 0.
class RowInserter {
public:
    RowInserter(Connection& connection, const QString& table, const QString& keyColumn);

    using Values = std::initializer_list<std::pair<const char*, QVariant>>;
    // The key of the new row; throws AppError.
    qint64 insert(Values values);
    // For values collected at run time.
    qint64 insert(const QList<std::pair<QString, QVariant>>& values);

private:
    QString keyColumn_;
    RecordsetPtr rows_;
};
