#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

class QVariant;

// An amount of money in whole cents. Every amount that is rounded to cents is
// held and summed in this type, so totals never depend on binary fractions:
// 0.10 + 0.20 is exactly 0.30, and a sum of a thousand lines equals the
// printed lines added up.
//
// Amounts enter from the SINGLE/DOUBLE columns and from computed doubles by
// their decimal value (15 significant digits, 7 for a single-precision column),
// rounded half away from zero to cents: 2.345 becomes 2.35, -0.125 -0.13.
// Multiplying by a factor or a percentage and dividing by a factor are exact
// on the factor's decimal value and round half away from zero once, at the end.
class Cents {
public:
    constexpr Cents() = default;

    static constexpr Cents fromCents(qint64 cents) { return Cents(cents); }
    static constexpr Cents fromEuros(qint64 euros) { return Cents(euros * 100); }
    // A double amount (a DOUBLE column, a computed value).
    static Cents fromAmount(double amount);
    // An amount stored in a single-precision column: 12.35f reads as 12.35.
    static Cents fromSingle(float amount);
    // A field value: a number, or text in the regional or the plain form
    // ("1.234,56", "12.5"); Null and other text give nullopt.
    static std::optional<Cents> fromValue(const QVariant& value);
    // As fromValue, with Null and non-numbers read as 0 (Nz(field, 0)).
    static Cents fromValueOrZero(const QVariant& value);
    // numerator / denominator cents (denominator > 0), rounded half away
    // from zero: an amount kept in finer units, rounded to cents once.
    static Cents fromQuotient(qint64 numerator, qint64 denominator);

    constexpr qint64 cents() const { return cents_; }
    // The amount as a double for a DOUBLE column or a report field: the
    // double nearest to the decimal value, so it formats back unchanged.
    double toDouble() const;
    // Plain "C" text with two decimals and a point: "-1234.50".
    QString toPlainText() const;

    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }
    constexpr Cents abs() const { return Cents(cents_ < 0 ? -cents_ : cents_); }

    // amount × factor, rounded half away from zero to cents.
    Cents times(double factor) const;
    // amount × percent / 100, rounded half away from zero to cents.
    Cents percent(double percent) const;
    // amount / divisor (a euro factor, say), rounded half away from zero;
    // a zero divisor gives 0.
    Cents dividedBy(double divisor) const;
    // amount × count, exact.
    constexpr Cents times(qint64 count) const { return Cents(cents_ * count); }

    // Checked forms for amounts that come from outside (typed, stored by
    // another program): the exact result, or nullopt where the plain forms
    // above would hold it at the largest amount or read a factor that is no
    // finite number as 0.
    std::optional<Cents> timesChecked(double factor) const;
    std::optional<Cents> percentChecked(double percent) const;
    static std::optional<Cents> sumChecked(Cents a, Cents b);

    // Multiples of a step of whole cents (5: 0.05, 100: whole euros); a step
    // below 1 counts as 1. Up is a true ceiling (143.00 stays 143.00 at step
    // 100), down a floor, nearest takes halves up (towards plus).
    Cents roundedUpToStep(qint64 step) const;
    Cents roundedDownToStep(qint64 step) const;
    Cents roundedToStep(qint64 step) const;

    constexpr Cents operator-() const { return Cents(-cents_); }
    constexpr Cents& operator+=(Cents other) {
        cents_ += other.cents_;
        return *this;
    }
    constexpr Cents& operator-=(Cents other) {
        cents_ -= other.cents_;
        return *this;
    }
    friend constexpr Cents operator+(Cents a, Cents b) { return a += b; }
    friend constexpr Cents operator-(Cents a, Cents b) { return a -= b; }
    friend constexpr bool operator==(Cents a, Cents b) = default;
    friend constexpr auto operator<=>(Cents a, Cents b) = default;

private:
    constexpr explicit Cents(qint64 cents) : cents_(cents) {}

    qint64 cents_ = 0;
};
