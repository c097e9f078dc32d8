#pragma once

#include <QByteArray>
#include <QString>

// A number held as decimal digits, so that rounding works on the decimal
// value a person sees (2.345 rounds to 2.35) and not on the nearest binary
// fraction (2.34499999...). A double enters with at most 15 significant
// digits (a single-precision float with 7), as the classic number formatting
// did; integers enter exactly.
class DecimalNumber {
public:
    DecimalNumber() = default;
    static DecimalNumber fromDouble(double value, int significantDigits = 15);
    static DecimalNumber fromInteger(qint64 value);

    bool isNegative() const { return negative_; }
    bool isZero() const { return digits_.isEmpty(); }
    void setNegative(bool negative) { negative_ = negative && !isZero(); }

    // Multiplies by 10^places (percent formats shift by two).
    void shiftPoint(int places);
    // Rounds half away from zero to the given number of decimals (>= 0).
    void roundTo(int decimals);

    // The digits before the point without leading zeros ("" when below 1).
    QString integerDigits() const;
    // The digits after the point without trailing zeros.
    QString fractionDigits() const;
    // Plain "C" text such as "-12.35"; "0" for zero.
    QString toPlainText() const;
    double toDouble() const;

private:
    void normalize();

    // value = 0.d1 d2 ... dn * 10^pointPos_, no leading or trailing zeros.
    QByteArray digits_;
    int pointPos_ = 0;
    bool negative_ = false;
};
