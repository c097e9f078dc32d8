/*
 * Sorts part of a variant list in place without recursion. QuickSort() settles the helper, the
 * stack and the bounds, then Sorter splits ranges, parking one part of each split on the stack
 * until that is empty. Comparing and swapping go through the helper, so it alone decides the
 * order.
 */
#include "core/expression/QuickSort.h"

#include "core/expression/CSortHelper.h"
#include "core/util/CStack.h"
#include "core/util/Random.h"

#include <algorithm>

namespace {

// Both ends are inclusive, so an empty part has last = first - 1 and size 0.
struct Range {
    int first;
    int last;
    int size() const { return last - first + 1; }
};

class Sorter {
public:
    Sorter(QList<QVariant>& values, ISortHelper& helper, IStack& stack)
        : values_(values), helper_(helper), stack_(stack) {}

    void run(Range range) {
        for (;;) {
            if (range.size() > 2) {
                range = split(range);
                continue;
            }
            if (range.size() == 2 && helper_.Compare(at(range.first), at(range.last)) > 0)
                helper_.Swap(at(range.first), at(range.last));
            // An empty stack is the end signal, so a stack passed in must be empty at the start:
            // leftover entries would be popped as range bounds.
            if (stack_.Count() == 0)
                return;
            // Popped in the reverse order of push(), which stores first and then last.
            range.last = stack_.Pop().toInt();
            range.first = stack_.Pop().toInt();
        }
    }

private:
    QVariant& at(int index) { return values_[index]; }

    // Partitions around a random pivot, keeps the larger part on the stack
    // and returns the smaller one.
    Range split(Range range) {
        helper_.Swap(at(Random::Random(range.first, range.last)), at(range.last));
        // A copy, not a reference, because the swaps below may move other values through that
        // place.
        const QVariant pivot = at(range.last);
        int i = range.first;
        int j = range.last;
        do {
            while (i < j && helper_.Compare(at(i), pivot) <= 0)
                ++i;
            while (j > i && helper_.Compare(at(j), pivot) >= 0)
                --j;
            if (i < j)
                helper_.Swap(at(i), at(j));
        } while (i < j);
        // Here i equals j, and the element there is either greater than the pivot or the pivot
        // itself, so the swap puts the pivot in its final place. With 3, 1, 2 and pivot 2 the loop
        // leaves 1, 3, 2 and this makes 1, 2, 3. The helper's Swap may get the same element twice.
        helper_.Swap(at(i), at(range.last));
        // Going on with the smaller part at least halves the range each time, which keeps the
        // stack depth near log2 of the length.
        if (i - range.first < range.last - i) {
            push({i + 1, range.last});
            return {range.first, i - 1};
        }
        push({range.first, i - 1});
        return {i + 1, range.last};
    }

    void push(Range range) {
        stack_.Push(range.first);
        stack_.Push(range.last);
    }

    QList<QVariant>& values_;
    ISortHelper& helper_;
    IStack& stack_;
};

} // namespace

namespace Globales {

void QuickSort(QList<QVariant>& values, std::optional<int> first, std::optional<int> last,
               std::shared_ptr<ISortHelper>* helper, std::shared_ptr<IStack>* stack) {
    std::shared_ptr<ISortHelper> ownHelper = helper && *helper ? *helper : std::make_shared<CSortHelper>();
    std::shared_ptr<IStack> ownStack = stack && *stack ? *stack : std::make_shared<CStack>();
    // Handed back before the early return, so the caller gets them even when there is nothing to
    // sort.
    if (helper)
        *helper = ownHelper;
    if (stack)
        *stack = ownStack;
    // For five values, bounds of -2 and 9 become 0 and 4. An empty list gives a highest of -1 and
    // returns below.
    const int lowest = std::max(first.value_or(0), 0);
    const int highest =
        std::min(last.value_or(static_cast<int>(values.size()) - 1), static_cast<int>(values.size()) - 1);
    if (highest - lowest < 1)
        return;
    Sorter(values, *ownHelper, *ownStack).run({lowest, highest});
}

} // namespace Globales
