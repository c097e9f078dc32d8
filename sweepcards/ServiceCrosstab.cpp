#include "sweepcards/ServiceCrosstab.h"

#include "core/db/BoundStatement.h"
#include "core/db/Recordset.h"

#include <QHash>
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

// The rows of one month and due remainder: the first cell of each key, and
// the key of the last row.
struct PivotGroup {
    int month = 0;
    QHash<QString, QString> cells;
    QByteArray lastKey;
};

// The keys in the database's order of texts: by their UTF-8 bytes.
QStringList sortedKeys(const QHash<QString, QByteArray>& keys) {
    QList<QPair<QByteArray, QString>> sorted;
    sorted.reserve(keys.size());
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    result.reserve(sorted.size());
    for (const auto& key : sorted)
        result.append(key.second);
    return result;
}

} // namespace

ServiceCrosstab ServiceCrosstab::Pivot(BoundStatement& rows) {
    QList<PivotGroup> groups;
    QHash<QString, QByteArray> keys;
    bool started = false;
    bool monthNull = false;
    bool remainderNull = false;
    qint64 month = 0;
    double remainder = 0;
    while (rows.next()) {
        const bool sameGroup = started && monthNull == rows.isNull(0) && month == rows.integer(0) &&
                               remainderNull == rows.isNull(1) && remainder == rows.number(1);
        if (!sameGroup) {
            started = true;
            monthNull = rows.isNull(0);
            month = rows.integer(0);
            remainderNull = rows.isNull(1);
            remainder = rows.number(1);
            // Rows without a month are columns, but no row of the crosstab.
            groups.append(PivotGroup{.month = monthNull ? 0 : int(month)});
        }
        const QString key = rows.text(2);
        auto known = keys.constFind(key);
        if (known == keys.cend())
            known = keys.insert(key, key.toUtf8());
        PivotGroup& group = groups.last();
        if (!group.cells.contains(key))
            group.cells.insert(key, rows.text(3));
        group.lastKey = known.value();
    }
    // The crosstab orders a month's rows by the key its last planned month had.
    std::stable_sort(groups.begin(), groups.end(), [](const PivotGroup& a, const PivotGroup& b) {
        return a.month != b.month ? a.month < b.month : a.lastKey < b.lastKey;
    });
    ServiceCrosstab crosstab;
    crosstab.keys_ = sortedKeys(keys);
    for (const PivotGroup& group : groups) {
        if (group.month == 0)
            continue;
        QStringList& cells = crosstab.months_[group.month];
        if (cells.isEmpty())
            cells.resize(crosstab.keys_.size());
        for (int column = 0; column < crosstab.keys_.size(); ++column) {
            QString& cell = cells[column];
            if (cell.isEmpty())
                cell = group.cells.value(crosstab.keys_.at(column));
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
    const int counted = 1 + qMax(0, dueServices) / (rows + 1);
    // Card k shows up to column k·rows + rows + 1.
    const int shown = columns <= 1 ? 1 : (columns - 1 + rows - 1) / rows;
    return std::max(counted, shown);
}

int Column(int card, int row, int rows, int columns) {
    const int column = card * rows + row - 1;
    return column < columns ? column : -1;
}

} // namespace CardSpread
