#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Repair and compaction of the journeyman databases: the ID keys of the
// tables numbered anew, then a compacted copy that replaces the file only
// once it is proven sound and nobody else has the file open.
namespace JourneymanRepair {

// Repairs and compacts the file of one journeyman; returns the failures,
// one description each (empty when all went well).
QStringList RepairAndCompact(int number);

// Called with the compacted copy once it is written and before it is
// checked and put in place (tests stop a run there).
using CopyHook = std::function<void(const QString& copy)>;
void SetCopyHook(CopyHook hook);
// Called with the journeyman's file once its keys are repaired and it is
// closed, before the compaction takes it alone (tests meet the file there).
using FileHook = std::function<void(const QString& file)>;
void SetBeforeCompactHook(FileHook hook);

} // namespace JourneymanRepair

namespace Globales {

// Repairs and compacts every journeyman's database and reports all of them
// in one message.
void GesellendatenbankenReparieren();

} // namespace Globales
