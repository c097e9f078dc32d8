#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

class QWidget;

// What a save of bound controls writes, for classes that store the values
// through a writer of their own instead of a recordset of the window. A
// QComboBox that is editable only to find an item by typing, marked with the
// property "itemDataIsValue", is bound like a list: its item data is the
// value.
namespace Globales {

// The column values SaveControlsToRecord writes: every control tagged
// "DB;<table>;..." for a new row, only those changed since they were filled
// or stored for a stored one; typed as TypedValueOfControl types them.
QList<std::pair<QString, QVariant>> ValuesToStore(const QList<QWidget*>& controls, const QString& table,
                                                  bool adding);

// The whole number a box holds; otherwise tells the user as a save's check
// does (an empty box holds no number), puts the focus there and answers
// nullopt.
std::optional<qint64> WholeNumberOfField(QWidget* control);

} // namespace Globales
