#pragma once

#include <QList>
#include <QVariant>
#include <memory>
#include <optional>

class ISortHelper;
class IStack;

namespace Globales {

// Sorts values[first..last] in place, ascending by the helper's Compare:
// an iterative quicksort with a random pivot that keeps the larger part of
// each split on the stack. Missing bounds mean the whole list (bounds
// outside the list are narrowed to it). A missing helper or stack is created
// (CSortHelper, CStack) and handed back through the pointer when one is
// given. Not stable.
void QuickSort(QList<QVariant>& values, std::optional<int> first = std::nullopt,
               std::optional<int> last = std::nullopt, std::shared_ptr<ISortHelper>* helper = nullptr,
               std::shared_ptr<IStack>* stack = nullptr);

} // namespace Globales
