#pragma once

#include "core/util/IStack.h"

#include <QList>

// The standard stack: an array whose capacity starts at 0, grows by 10 places
// when a push finds it full and shrinks by 10 when a pop leaves the count
// below the capacity minus 10.
class CStack : public IStack {
public:
    void Push(const QVariant& value) override;
    QVariant Pop() override;
    int Count() const override { return count_; }

    int capacity() const { return static_cast<int>(values_.size()); }

private:
    static constexpr int Step = 10;

    QList<QVariant> values_; // sized to the capacity
    int count_ = 0;
};
