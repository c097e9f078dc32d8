#include "findings/FindingRows.h"

#include "core/db/Connection.h"

namespace {

RecordsetPtr openRow(Connection& connection, const QString& table, qint64 id) {
    return connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = ") +
                                    QString::number(id) + QLatin1Char(';'));
}

bool onRow(const Recordset& record) {
    return record.RecordCount() > 0 && !record.Eof() && !record.Bof();
}

// Writes the values onto the pending row; a refused value drops the row.
void write(Recordset& record, const ColumnValues& values) {
    try {
        for (const auto& [column, value] : values)
            record.SetValue(column, value);
        record.Update();
    } catch (...) {
        if (record.EditMode())
            record.CancelUpdate();
        throw;
    }
}

} // namespace

qint64 FindingRows::Insert(Connection& connection, const ColumnValues& values) const {
    RecordsetPtr record = openRow(connection, table_, 0);
    record->AddNew();
    write(*record, values);
    return record->Value(QStringLiteral("ID")).toLongLong();
}

bool FindingRows::Update(Connection& connection, qint64 id, const ColumnValues& values) const {
    RecordsetPtr record = openRow(connection, table_, id);
    if (!onRow(*record))
        return false;
    if (values.isEmpty())
        return true;
    write(*record, values);
    return true;
}

bool FindingRows::Delete(Connection& connection, qint64 id) const {
    RecordsetPtr record = openRow(connection, table_, id);
    if (!onRow(*record))
        return false;
    record->Delete();
    return true;
}

QHash<QString, int> FindingRows::TextWidths(Connection& connection) const {
    QHash<QString, int> widths;
    RecordsetPtr record = openRow(connection, table_, 0);
    for (int i = 0; i < record->FieldCount(); ++i) {
        const Field& field = record->FieldAt(i);
        if (field.Type == AdoType::VarWChar && field.DefinedSize > 0)
            widths.insert(field.Name.toLower(), field.DefinedSize);
    }
    return widths;
}

QString FindingRows::Fit(const QHash<QString, int>& widths, const QString& column, const QString& text) {
    const int width = widths.value(column.toLower(), 0);
    return width > 0 && text.size() > width ? text.left(width) : text;
}
