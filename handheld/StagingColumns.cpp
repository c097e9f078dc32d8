/*
 * Reads one table's declared text widths from the database catalogue once, at construction; later
 * cuts and width queries use that copy alone.
 */
#include "handheld/StagingColumns.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"

StagingColumns::StagingColumns(Connection& company, const QString& table) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&company);
    if (!sqlite)
        DbError::raise(DbError::Provider, QStringLiteral("Die Tabelle '%1' ist nicht lesbar.").arg(table));
    const QList<ColumnInfo>& columns = sqlite->file().catalogue().columns(table);
    if (columns.isEmpty())
        DbError::raise(DbError::Provider, QStringLiteral("Die Tabelle '%1' fehlt in der Datenbank.").arg(table));
    // A text column without a declared size stays out of the map, so width() gives 0 and fit()
    // leaves its values whole.
    for (const ColumnInfo& column : columns)
        if (column.type.type == JetType::Text && column.type.size > 0)
            textWidths_.insert(column.name.toLower(), column.type.size);
}

QString StagingColumns::ExportmarkeSpalte() {
    return QStringLiteral("Exportmarke");
}

bool StagingColumns::sameKey(const QVariant& a, const QVariant& b) {
    // Without this, Null would equal 0, since toLongLong() gives 0 for both.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

QVariant StagingColumns::fit(const QString& column, const QVariant& value) const {
    return fit(width(column), value);
}

int StagingColumns::width(const QString& column) const {
    return textWidths_.value(column.toLower(), 0);
}

QVariant StagingColumns::fit(int width, const QVariant& value) {
    if (width <= 0 || !value.isValid() || value.isNull())
        return value;
    const QString text = value.toString();
    // At width 15, a 16-character text loses its last character; a 15-digit number passes as the
    // original variant, its type kept.
    return text.size() > width ? QVariant(text.left(width)) : value;
}
