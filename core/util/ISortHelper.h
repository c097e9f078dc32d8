#pragma once

#include <QVariant>

class clsCollection;

// What the quicksort asks of the values it sorts: their order and how two of
// them trade places; it counts both.
class ISortHelper {
public:
    virtual ~ISortHelper() = default;
    // 1 when first is greater, -1 when smaller, else 0.
    virtual int Compare(const QVariant& first, const QVariant& second) = 0;
    virtual void Swap(QVariant& first, QVariant& second) = 0;
    // Exchanges two keyed items of a collection.
    virtual void CollectionSwap(clsCollection& collection, const QVariant& a, const QVariant& b,
                                const QVariant& key1, const QVariant& key2) = 0;
    virtual qint64 CompareCount() const = 0;
    virtual qint64 SwapCount() const = 0;
};
