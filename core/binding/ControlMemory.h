#pragma once

#include <QVariant>
#include <optional>

class QWidget;
class Recordset;

// What the binding remembers of a bound control between filling and saving
// it, kept in plain memory beside the control (not in properties of the
// control, whose every change sends the control an event): the value it
// showed when it was last filled or stored, and the row it was filled from
// with the field's value as read then. The memory of a control goes with
// the control.
struct ControlMemory {
    // The control's value when it was filled from its column or stored; a
    // save of a stored row writes only controls whose value differs. None:
    // the next save writes the control.
    std::optional<QVariant> shown;
    // The key of the row the control was filled from (invalid: no row known,
    // no check) and the field's value as read then.
    QVariant rowKey;
    QVariant valueAsRead;

    void rememberAsRead(const QVariant& key, const QVariant& value) {
        rowKey = key;
        valueAsRead = key.isValid() ? value : QVariant();
    }

    // The key of the record's current row as the memory notes it: its ID
    // field; invalid without one or when the row cannot be read.
    static QVariant RowKeyOf(const Recordset& record);

    // The memory of the control, made empty on first use.
    static ControlMemory& Of(QWidget* control);
    // The memory of the control; null when nothing was remembered of it.
    static const ControlMemory* Find(const QWidget* control);
};
