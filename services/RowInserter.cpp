#include "services/RowInserter.h"

#include "core/db/Connection.h"

RowInserter::RowInserter(Connection& connection, const QString& table, const QString& keyColumn)
    : keyColumn_(keyColumn),
      rows_(connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                                     keyColumn + QStringLiteral(" = 0"))) {}

qint64 RowInserter::insert(Values values) {
    rows_->AddNew();
    for (const auto& [column, value] : values)
        rows_->SetValue(QString::fromLatin1(column), value);
    rows_->Update();
    return rows_->Value(keyColumn_).toLongLong();
}

qint64 RowInserter::insert(const QList<std::pair<QString, QVariant>>& values) {
    rows_->AddNew();
    for (const auto& [column, value] : values)
        rows_->SetValue(column, value);
    rows_->Update();
    return rows_->Value(keyColumn_).toLongLong();
}
