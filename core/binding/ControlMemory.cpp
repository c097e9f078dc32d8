#include "core/binding/ControlMemory.h"

#include "core/db/Recordset.h"
#include "core/util/AppError.h"

#include <QWidget>
#include <unordered_map>

namespace {

// Widgets live on the GUI thread only. Never freed: a control destroyed at
// the process's end still finds the table it leaves.
std::unordered_map<const QObject*, ControlMemory>& memories() {
    static auto* held = new std::unordered_map<const QObject*, ControlMemory>();
    return *held;
}

} // namespace

ControlMemory& ControlMemory::Of(QWidget* control) {
    const auto [entry, added] = memories().try_emplace(control);
    if (added)
        QObject::connect(control, &QObject::destroyed, [](QObject* gone) { memories().erase(gone); });
    return entry->second;
}

const ControlMemory* ControlMemory::Find(const QWidget* control) {
    const auto entry = memories().find(control);
    return entry == memories().end() ? nullptr : &entry->second;
}

QVariant ControlMemory::RowKeyOf(const Recordset& record) {
    try {
        const int id = record.FieldIndex(QStringLiteral("ID"));
        if (id < 0)
            return {};
        const QVariant key = record.Value(id);
        return key.isNull() ? QVariant() : key;
    } catch (const AppError&) {
        return {}; // nothing known of the row: no check
    }
}
