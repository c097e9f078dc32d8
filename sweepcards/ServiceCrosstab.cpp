/*
 * Builds a month-by-service grid and works out how its columns spread over cards. Read takes a
 * crosstab whose columns already exist; Pivot collects the column keys from the rows and lays out
 * the grid itself. Both fold repeated rows of a month into one, and CardSpread then turns column
 * counts into card counts and card rows into column indexes.
 */
#include "sweepcards/ServiceCrosstab.h"

#include "core/db/BoundStatement.h"
#include "core/db/Recordset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QVariant>
#include <algorithm>

namespace {

QString cellText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

ServiceCrosstab ServiceCrosstab::Read(Recordset& rows, int firstServiceColumn) {
    ServiceCrosstab crosstab;
    const int count = rows.FieldCount();
    for (int column = firstServiceColumn; column < count; ++column)
        crosstab.keys_ << rows.FieldAt(column).Name;
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant monat = rows.Value(0);
        if (!monat.isValid() || monat.isNull() || monat.toInt() == 0)
            continue;
        // The month is entered even when there are no service columns, so hasRows can be true with
        // empty cell lists.
        QStringList& cells = crosstab.months_[monat.toInt()];
        if (cells.isEmpty())
            cells.resize(crosstab.keys_.size());
        for (int column = firstServiceColumn; column < count; ++column) {
            QString& cell = cells[column - firstServiceColumn];
            if (cell.isEmpty())
                cell = cellText(rows.Value(column));
        }
    }
    return crosstab;
}

namespace {

// The keys in the database's order of texts: by their UTF-8 bytes.
QStringList sortedKeys(const QSet<QString>& keys) {
    // QString compares UTF-16 units, which differs from byte order beyond U+FFFF: U+1F600 sorts
    // before U+FF5E there, but after it in UTF-8.
    QList<QPair<QByteArray, QString>> sorted;
    sorted.reserve(keys.size());
    for (const QString& key : keys)
        sorted.append({key.toUtf8(), key});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    result.reserve(sorted.size());
    for (const auto& key : sorted)
        result.append(key.second);
    return result;
}

// One row of the crosstab: its month and the first cell of each key.
struct PivotRow {
    int month = 0;
    QHash<QString, QString> cells{};
};

} // namespace

ServiceCrosstab ServiceCrosstab::Pivot(BoundStatement& rows) {
    QList<PivotRow> pivotRows;
    QSet<QString> keys;
    while (rows.next()) {
        // Rows without a month give columns, but no row of the crosstab.
        PivotRow row{.month = rows.isNull(0) ? 0 : int(rows.integer(0)), .cells = {}};
        const QJsonArray pairs = QJsonDocument::fromJson(rows.text(1).toUtf8()).array();
        for (const QJsonValue& pair : pairs) {
            const QString key = pair[0].toString();
            keys.insert(key);
            // Within a row the first cell of a key stays even if it is empty; only another row of
            // the same month can fill it later.
            if (!row.cells.contains(key))
                row.cells.insert(key, pair[1].toString());
        }
        pivotRows.append(row);
    }
    ServiceCrosstab crosstab;
    crosstab.keys_ = sortedKeys(keys);
    // A second pass is needed because the full set of columns is known only after the last row.
    for (const PivotRow& row : pivotRows) {
        if (row.month == 0)
            continue;
        QStringList& cells = crosstab.months_[row.month];
        if (cells.isEmpty())
            cells.resize(crosstab.keys_.size());
        for (int column = 0; column < crosstab.keys_.size(); ++column) {
            QString& cell = cells[column];
            if (cell.isEmpty())
                cell = row.cells.value(crosstab.keys_.at(column));
        }
    }
    return crosstab;
}

const QStringList* ServiceCrosstab::month(int monat) const {
    const auto found = months_.constFind(monat);
    return found == months_.cend() ? nullptr : &found.value();
}

namespace CardSpread {

int Cards(int dueServices, int columns, int rows) {
    // With 7 rows, 7 due services give 1 + 7 / 8 = 1 card and 8 give 2.
    const int counted = 1 + qMax(0, dueServices) / (rows + 1);
    // Card k shows up to column k·rows + rows + 1.
    const int shown = columns <= 1 ? 1 : (columns - 1 + rows - 1) / rows;
    return std::max(counted, shown);
}

int Column(int card, int row, int rows, int columns) {
    // The card counts from 0, the row from 1. With 7 rows, card 0 row 8 and card 1 row 1 both give
    // column 7, the repeated service.
    const int column = card * rows + row - 1;
    return column < columns ? column : -1;
}

} // namespace CardSpread
