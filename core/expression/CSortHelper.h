#pragma once

#include "core/util/ISortHelper.h"

// The standard sort helper: the values' own order (numbers numerically,
// dates by time, texts by binary comparison; Null is neither greater nor
// smaller), the plain exchange, and two counters that only grow.
class CSortHelper : public ISortHelper {
public:
    int Compare(const QVariant& first, const QVariant& second) override;
    void Swap(QVariant& first, QVariant& second) override;
    // Does nothing: the standard helper does not sort collections.
    void CollectionSwap(clsCollection&, const QVariant&, const QVariant&, const QVariant&,
                        const QVariant&) override {}
    qint64 CompareCount() const override { return compares_; }
    qint64 SwapCount() const override { return swaps_; }

private:
    qint64 compares_ = 0;
    qint64 swaps_ = 0;
};
