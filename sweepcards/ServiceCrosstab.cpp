#include "sweepcards/ServiceCrosstab.h"

#include "core/db/Recordset.h"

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
