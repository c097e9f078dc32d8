/*
 * Returns a stateless callback that colours by row parity alone: row 0 is white.
 */
#include "accounts/GridColours.h"

#include <QColor>

namespace GridColours {

RecordsetModel::RowColour AlternateLightGrey() {
    return [](const Recordset&, int row) {
        return row % 2 ? QVariant(QColor(240, 240, 240)) : QVariant(QColor(Qt::white));
    };
}

} // namespace GridColours
