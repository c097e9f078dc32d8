#pragma once

#include "core/util/Cents.h"

#include <QString>

// The booking window's running control total ("Abstimmsumme"), compared by
// the user with the total of the receipts in hand. A booking hands over its
// amount in the display currency (payments negated, charges positive):
// counting up takes it off the total, counting down adds it. Kept in the
// text setting "Buchhaltung_Abstimmsumme" between sessions.
class ControlTotal {
public:
    Cents Total() const { return total_; }
    bool CountingUp() const { return up_; }

    void Change(Cents amount) { total_ = up_ ? total_ - amount : total_ + amount; }
    // A new start value and direction.
    void Start(Cents total, bool up) {
        total_ = total;
        up_ = up;
    }
    void Reset() { total_ = Cents(); }

    // "#,##0.00".
    QString Text() const;

    // Reads and stores the setting; an unreadable text counts as 0.
    void Load();
    void Save() const;

private:
    Cents total_{};
    bool up_ = true;
};
