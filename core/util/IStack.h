#pragma once

#include <QVariant>

// A stack of values (objects travel by reference inside the QVariant).
class IStack {
public:
    virtual ~IStack() = default;
    virtual void Push(const QVariant& value) = 0;
    // The top value, removed; Null (nothing changed) when the stack is empty.
    virtual QVariant Pop() = 0;
    virtual int Count() const = 0;
};
