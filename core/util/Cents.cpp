/*
 * Does the arithmetic of money in whole numbers. decimalValue splits a double into decimal digits
 * and a scale, the product or quotient is formed in 128 bits, and divideRounded rounds it once at
 * the end. The plain operations clamp a rounded result to the range of qint64 through saturated,
 * while the checked ones return nullopt instead. Rounding to steps needs no doubles and works on
 * the cents alone.
 */
#include "core/util/Cents.h"

#include "core/util/DecimalNumber.h"
#include "core/util/ValueReading.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr int kMaxWideDigits = 36; // 10^36 still leaves room below 2^127

// A double's decimal value as digits × 10^-scale (scale may be negative).
struct DecimalValue {
    // 2.345 is held as digits 2345 with scale 3.
    Wide digits = 0;
    int scale = 0;
};

// Exponents up to 38 fit the type; 0 or less gives 1.
Wide powerOfTen(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

std::optional<DecimalValue> decimalValue(double value, int significantDigits) {
    if (!std::isfinite(value))
        return std::nullopt;
    const DecimalNumber number = DecimalNumber::fromDouble(value, significantDigits);
    const QString integer = number.integerDigits();
    const QString fraction = number.fractionDigits();
    // Limits the digits before they are accumulated, so the loop below cannot overflow.
    if (integer.size() + fraction.size() > kMaxWideDigits)
        return std::nullopt;
    DecimalValue result;
    const QString allDigits = integer + fraction;
    for (const QChar digit : allDigits)
        result.digits = result.digits * 10 + digit.digitValue();
    result.scale = int(fraction.size());
    if (number.isNegative())
        result.digits = -result.digits;
    return result;
}

// numerator / denominator (denominator > 0), rounded half away from zero.
Wide divideRounded(Wide numerator, Wide denominator) {
    // C++ division cuts towards zero and the remainder takes the numerator's sign: -125 / 10 gives
    // -12 and -5. Twice 5 reaches 10, so the result moves away from zero to -13.
    const Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    // The direction comes from the numerator because the quotient can be 0 and carry no sign: -5 /
    // 10 must become -1.
    if (twice >= denominator)
        return quotient + (numerator < 0 ? -1 : 1);
    return quotient;
}

// value × 10^-shift rounded to a whole number; shift may be negative.
Wide scaledRounded(Wide value, int shift) {
    if (shift <= 0)
        return value * powerOfTen(-shift);
    // Only a percentage gets here, with a scale of up to 36 plus 2. Cents times a factor of 15
    // digits stay below 10^34, so the result rounds to 0 anyway.
    if (shift > kMaxWideDigits)
        return 0;
    return divideRounded(value, powerOfTen(shift));
}

qint64 saturated(Wide value) {
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    if (value > Wide(highest))
        return highest;
    if (value < Wide(lowest))
        return lowest;
    return qint64(value);
}

Cents fromDecimal(const std::optional<DecimalValue>& amount) {
    if (!amount)
        return Cents();
    // cents = digits × 10^(2 - scale)
    return Cents::fromCents(saturated(scaledRounded(amount->digits, amount->scale - 2)));
}

Cents timesDecimal(qint64 cents, const std::optional<DecimalValue>& factor, int extraScale) {
    if (!factor)
        return Cents();
    Wide product = 0;
    // After an overflow the product is unusable, so the sign is taken from the operands: exactly
    // one negative operand gives the lowest amount.
    if (__builtin_mul_overflow(Wide(cents), factor->digits, &product)) {
        const bool negative = (cents < 0) != (factor->digits < 0);
        return Cents::fromCents(negative ? std::numeric_limits<qint64>::min()
                                         : std::numeric_limits<qint64>::max());
    }
    return Cents::fromCents(saturated(scaledRounded(product, factor->scale + extraScale)));
}

// The same product, or nullopt when it does not fit or the factor is no
// finite number.
std::optional<Cents> timesDecimalChecked(qint64 cents, const std::optional<DecimalValue>& factor,
                                         int extraScale) {
    if (!factor)
        return std::nullopt;
    constexpr Wide highest = Wide(std::numeric_limits<qint64>::max());
    Wide product = 0;
    if (__builtin_mul_overflow(Wide(cents), factor->digits, &product))
        return std::nullopt;
    const Wide value = scaledRounded(product, factor->scale + extraScale);
    // The bounds are symmetric, which leaves out the lowest qint64: it has no positive
    // counterpart, so negating it would overflow.
    if (value > highest || value < -highest)
        return std::nullopt;
    return Cents::fromCents(qint64(value));
}

} // namespace

Cents Cents::fromAmount(double amount) {
    // Nearly every amount read is within a thousandth of a cent of whole
    // cents; below a billion its decimal value (15 digits) then rounds to
    // those cents, so the digits need not be written out.
    if (std::fabs(amount) < 1e9) {
        const double scaled = amount * 100;
        const double nearest = std::nearbyint(scaled);
        // 12.35 takes this short way to 1235. 2.345 lies half a cent from the nearest whole cent
        // and goes on to the decimal way, which makes it 235. NaN and infinity fail the test above
        // and end as 0.
        if (std::fabs(scaled - nearest) <= 1e-3)
            return fromCents(qint64(nearest));
    }
    return fromDecimal(decimalValue(amount, 15));
}

// 1.005f is really 1.00499999523. With 15 digits it would round to 1.00; 7 digits restore 1.005,
// which gives 1.01.
Cents Cents::fromSingle(float amount) {
    return fromDecimal(decimalValue(double(amount), 7));
}

std::optional<Cents> Cents::fromValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Must come before ReadNumber, whose double no longer shows that the value was single
    // precision.
    if (value.typeId() == QMetaType::Float)
        return fromSingle(value.toFloat());
    const std::optional<double> number = Globales::ReadNumber(value);
    if (!number)
        return std::nullopt;
    return fromAmount(*number);
}

Cents Cents::fromValueOrZero(const QVariant& value) {
    return fromValue(value).value_or(Cents());
}

Cents Cents::fromQuotient(qint64 numerator, qint64 denominator) {
    return denominator <= 0 ? Cents() : Cents(saturated(divideRounded(Wide(numerator), Wide(denominator))));
}

double Cents::toDouble() const {
    return double(cents_) / 100.0;
}

QString Cents::toPlainText() const {
    // The sign is written separately because -5 / 100 is 0 and would lose it: -5 cents give
    // "-0.05".
    const qint64 magnitude = cents_ < 0 ? -cents_ : cents_;
    return (cents_ < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

Cents Cents::times(double factor) const {
    return timesDecimal(cents_, decimalValue(factor, 15), 0);
}

// The extra scale of 2 is the division by 100, done in the same rounding: 19 percent of 1.50 is
// 150 × 19 = 2850, shifted by two places 28.5, so 29 cents.
Cents Cents::percent(double percent) const {
    return timesDecimal(cents_, decimalValue(percent, 15), 2);
}

std::optional<Cents> Cents::timesChecked(double factor) const {
    return timesDecimalChecked(cents_, decimalValue(factor, 15), 0);
}

std::optional<Cents> Cents::percentChecked(double percent) const {
    return timesDecimalChecked(cents_, decimalValue(percent, 15), 2);
}

std::optional<Cents> Cents::sumChecked(Cents a, Cents b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a.cents_, b.cents_, &sum))
        return std::nullopt;
    return Cents(sum);
}

Cents Cents::dividedBy(double divisor) const {
    const std::optional<DecimalValue> decimal = decimalValue(divisor, 15);
    if (!decimal || decimal->digits == 0)
        return Cents();
    // cents / (digits × 10^-scale) = cents × 10^scale / digits
    Wide numerator = Wide(cents_);
    Wide denominator = decimal->digits;
    if (decimal->scale >= 0) {
        // The limit also keeps the numerator in range: the largest cents times 10^18 are about 9.2
        // × 10^36, well below 2^127.
        if (decimal->scale > 18)
            return Cents(); // a divisor this small has no meaning for money
        numerator *= powerOfTen(decimal->scale);
    } else {
        denominator *= powerOfTen(-decimal->scale);
    }
    // divideRounded needs a positive denominator, so the sign moves to the numerator: 1.00 divided
    // by -0.8 is 1000 / -8, computed as -1000 / 8, which gives -125.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Cents(saturated(divideRounded(numerator, denominator)));
}

namespace {

// Keeps the divisions below from dividing by zero.
qint64 validStep(qint64 step) {
    return step < 1 ? 1 : step;
}

// The largest whole number not above numerator / denominator (denominator > 0).
qint64 floorDivided(qint64 numerator, qint64 denominator) {
    // Division cuts towards zero, so a negative number with a remainder goes one lower: -7 / 5
    // cuts to -1, the floor is -2.
    const qint64 quotient = numerator / denominator;
    return numerator % denominator != 0 && numerator < 0 ? quotient - 1 : quotient;
}

} // namespace

Cents Cents::roundedUpToStep(qint64 step) const {
    const qint64 q = validStep(step);
    // The ceiling is the negated floor of the negated amount: at step 100, -14301 floors to -144,
    // which gives 14400, while 14300 stays as it is.
    return Cents(-floorDivided(-cents_, q) * q);
}

Cents Cents::roundedDownToStep(qint64 step) const {
    const qint64 q = validStep(step);
    // Negative amounts move away from zero: -143.01 becomes -144.00 at step 100.
    return Cents(floorDivided(cents_, q) * q);
}

Cents Cents::roundedToStep(qint64 step) const {
    const qint64 q = validStep(step);
    // Adds half a step before the floor, with everything doubled so that an odd step has no
    // fraction. At step 5, 12 gives 29 / 10, so 2 steps or 10 cents, and 13 gives 31 / 10, so 15.
    // At step 100, -50 gives 0, the half going towards plus.
    return Cents(floorDivided(2 * cents_ + q, 2 * q) * q);
}
