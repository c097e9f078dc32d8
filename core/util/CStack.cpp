/*
 * Fills an array from index 0, with count_ as the next free place; Pop empties the place it frees.
 */
#include "core/util/CStack.h"

void CStack::Push(const QVariant& value) {
    if (count_ == capacity())
        values_.resize(capacity() + Step);
    values_[count_++] = value;
}

QVariant CStack::Pop() {
    if (count_ == 0)
        return {};
    QVariant value = values_[--count_];
    values_[count_] = QVariant();
    if (count_ < capacity() - Step)
        values_.resize(capacity() - Step);
    return value;
}
