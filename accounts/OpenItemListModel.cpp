/*
 * Overrides only the text colour and leaves other roles to the base model; the Inkasso value is
 * looked up by row, so every column of a row gets the same colour.
 */
#include "accounts/OpenItemListModel.h"

#include <QColor>

const QColor OpenItemListModel::CollectionColour{128, 0, 0};

QVariant OpenItemListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::ForegroundRole || !index.isValid())
        return RecordsetModel::data(index, role);
    // Yes/No is -1/0; any non-zero value counts as set.
    const bool collection = Value(index.row(), QStringLiteral("Inkasso")).toLongLong() != 0;
    return collection ? CollectionColour : QColor(Qt::black);
}
