#pragma once

#include "core/util/Cents.h"

#include <QtGlobal>
#include <compare>

class QVariant;

// An amount per unit as the price list keeps it: it may carry fractions of
// a cent (0.625 per unit, 0.045 per metre). The fraction stays until the
// rate has been multiplied by its count and the product is rounded to cents
// once, so 0.625 × 20 is 12.50 and 0.045 × 7 is 0.32 (0.315 rounded), where
// a rate rounded to cents first would give 12.60 and 0.35.
//
// Held as a whole number of nano-euros: every value a price list holds (at
// most 15 significant digits, read as the decimal value a person typed) is
// exact, and sums and products by whole counts stay exact.
class UnitRate {
public:
    constexpr UnitRate() = default;

    // A double column's value by its decimal value (15 significant digits).
    static UnitRate fromDouble(double value);
    // A field value: a number, or number text; Null and other text give 0.
    static UnitRate fromValueOrZero(const QVariant& value);
    static constexpr UnitRate fromCents(Cents amount) { return UnitRate(amount.cents() * kPerCent); }

    // rate × count, exact.
    constexpr UnitRate times(qint64 count) const { return UnitRate(nano_ * count); }
    // The rate rounded half away from zero to cents.
    Cents rounded() const;
    // rate / divisor rounded half away from zero to cents; 0 for divisor 0.
    Cents dividedBy(qint64 divisor) const;
    double toDouble() const;

    constexpr bool isZero() const { return nano_ == 0; }
    constexpr UnitRate& operator+=(UnitRate other) {
        nano_ += other.nano_;
        return *this;
    }
    constexpr UnitRate& operator-=(UnitRate other) {
        nano_ -= other.nano_;
        return *this;
    }
    friend constexpr UnitRate operator+(UnitRate a, UnitRate b) { return a += b; }
    friend constexpr UnitRate operator-(UnitRate a, UnitRate b) { return a -= b; }
    friend constexpr bool operator==(UnitRate a, UnitRate b) = default;
    friend constexpr auto operator<=>(UnitRate a, UnitRate b) = default;

private:
    static constexpr qint64 kPerCent = 10'000'000; // nano-euros in a cent
    constexpr explicit UnitRate(qint64 nano) : nano_(nano) {}

    qint64 nano_ = 0;
};
