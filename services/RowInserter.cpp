/*
 * Appends rows through one recordset kept open for the inserter's life. Both insert overloads end
 * in the same AddNew, SetValue, Update sequence; the one for literal lists only converts its
 * column names first.
 */
#include "services/RowInserter.h"

#include "core/db/Connection.h"
#include "core/util/AppError.h"

// The condition keeps existing rows from being loaded: 1 = 0 holds for no row, and the key variant
// relies on no row having the key 0.
RowInserter::RowInserter(Connection& connection, const QString& table, const QString& keyColumn)
    : keyColumn_(keyColumn),
      rows_(connection.OpenRecordset(
          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
          (keyColumn.isEmpty() ? QStringLiteral("1 = 0") : keyColumn + QStringLiteral(" = 0")))) {}

qint64 RowInserter::insert(Values values) {
    QList<std::pair<QString, QVariant>> named;
    named.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& [column, value] : values)
        named.append({QString::fromLatin1(column), value});
    return insert(named);
}

qint64 RowInserter::insert(const QList<std::pair<QString, QVariant>>& values) {
    rows_->AddNew();
    try {
        for (const auto& [column, value] : values)
            rows_->SetValue(column, value);
        rows_->Update();
    } catch (const AppError&) {
        // The refused row is dropped, so the inserter serves the caller's
        // next row (after its rollback) with that row's values alone.
        rows_->CancelUpdate();
        throw;
    }
    return keyColumn_.isEmpty() ? 0 : rows_->Value(keyColumn_).toLongLong();
}
