#pragma once

#include <QList>
#include <QVariant>

// What the "=" placeholders of a message template see of the formatting
// call: its values and which of them the placeholder stands for.
class clsMSCHelper {
public:
    // The n-th value (1-based); a negative n gives the current placeholder's
    // value. Raises AppError 9 for a number outside the values.
    QVariant Value(int number) const;
    // The 1-based number of the current value.
    int Index() const { return index_ + 1; }
    // The number of values.
    int Count() const { return static_cast<int>(values_.size()); }

    void SetCall(const QList<QVariant>& values, int currentIndex) {
        values_ = values;
        index_ = currentIndex;
    }

private:
    QList<QVariant> values_;
    int index_ = 0; // 0-based
};
