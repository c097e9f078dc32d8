/*
 * Converts rates between doubles, field values, whole nano-euros and cents. Decimal digits are
 * fixed on the way in, and rounding to cents happens only in rounded and dividedBy.
 */
#include "core/util/UnitRate.h"

#include "core/util/DecimalNumber.h"
#include "core/util/ValueReading.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace {

constexpr int kNanoDigits = 9;

} // namespace

UnitRate UnitRate::fromDouble(double value) {
    // Infinity and NaN have no digits to read and become a zero rate.
    if (!std::isfinite(value))
        return UnitRate();
    DecimalNumber number = DecimalNumber::fromDouble(value, 15);
    number.shiftPoint(kNanoDigits);
    number.roundTo(0);
    // Any 18 digits fit into qint64, 19 may not. The saturated value is half the limit, so adding
    // two of them still does not overflow.
    const QString digits = number.integerDigits();
    // Beyond 9 × 10^9 euros a rate means nothing; it saturates.
    if (digits.size() > 18)
        return UnitRate(number.isNegative() ? std::numeric_limits<qint64>::min() / 2
                                            : std::numeric_limits<qint64>::max() / 2);
    const qint64 nano = digits.isEmpty() ? 0 : digits.toLongLong();
    return UnitRate(number.isNegative() ? -nano : nano);
}

UnitRate UnitRate::fromValueOrZero(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return UnitRate();
    return fromDouble(Globales::ReadNumber(value).value_or(0));
}

Cents UnitRate::rounded() const {
    return Cents::fromQuotient(nano_, kPerCent);
}

Cents UnitRate::dividedBy(qint64 divisor) const {
    if (divisor == 0)
        return Cents();
    // Whole divisors of a rate are small (units, parties, months): the
    // product stays far inside 64 bits.
    const qint64 numerator = divisor < 0 ? -nano_ : nano_;
    // One division by both factors avoids rounding twice: 0.145 / 10 is 1.45 cents and gives 1,
    // while 0.15 / 10 would give 2.
    const qint64 denominator = (divisor < 0 ? -divisor : divisor) * kPerCent;
    return Cents::fromQuotient(numerator, denominator);
}

double UnitRate::toDouble() const {
    return double(nano_) / 1e9;
}
