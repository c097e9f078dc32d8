#pragma once

#include <functional>

class SweepDocuments;
struct SweepArguments;

// Which routine prints each print form of the dialog, by the form's item
// data. testPrint is set by the menu entry "Probedruck"; a routine without a
// test print of its own prints as usual.
namespace PrintFormDispatch {

using Routine = std::function<void(SweepDocuments& print, const SweepArguments& a, bool testPrint)>;

// Null for a form that has no routine.
const Routine* RoutineOf(int itemData);

} // namespace PrintFormDispatch
