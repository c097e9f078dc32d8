#include "core/util/DecimalNumber.h"
#include "core/util/ScientificDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

ScientificDigits ScientificDigitsOf(double magnitude, int significantDigits) {
    // "d.dddde+XX" with the significant digits, correctly rounded.
    char text[40];
    // The precision counts the digits after the point, hence one less than the significant digits.
    // With 17 as the upper bound the text needs at most 23 characters.
    const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                   qBound(1, significantDigits, 17) - 1)
                         .ptr;
    const char* e = std::find(text, end, 'e');
    ScientificDigits result;
    for (const char* c = text; c != e; ++c) {
        if (*c != '.')
            result.digits[result.count++] = *c;
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so the plus is skipped by hand.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // The text has one digit before its point, the class has none: 2.345 has exponent 0 as "2.345"
    // and point position 1 as 0.2345.
    result.point = exponent + 1;
    return result;
}

DecimalNumber DecimalNumber::fromDouble(double value, int significantDigits) {
    DecimalNumber number;
    if (!std::isfinite(value) || value == 0.0)
        return number;
    const ScientificDigits digits = ScientificDigitsOf(std::fabs(value), significantDigits);
    number.digits_ = QByteArray(digits.digits, digits.count);
    number.pointPos_ = digits.point;
    number.negative_ = value < 0;
    number.normalize();
    return number;
}

DecimalNumber DecimalNumber::fromInteger(qint64 value) {
    DecimalNumber number;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude does not
    // fit into a qint64.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    number.digits_ = QByteArray::number(magnitude);
    number.pointPos_ = static_cast<int>(number.digits_.size());
    number.negative_ = value < 0;
    number.normalize();
    return number;
}

void DecimalNumber::normalize() {
    qsizetype leading = 0;
    while (leading < digits_.size() && digits_[leading] == '0')
        ++leading;
    digits_.remove(0, leading);
    // Each leading zero dropped moves the point one place left, or the value would change;
    // trailing zeros carry no value and need no correction.
    pointPos_ -= static_cast<int>(leading);
    while (!digits_.isEmpty() && digits_.back() == '0')
        digits_.chop(1);
    if (digits_.isEmpty()) {
        pointPos_ = 0;
        negative_ = false;
    }
}

void DecimalNumber::shiftPoint(int places) {
    if (!isZero())
        pointPos_ += places;
}

void DecimalNumber::roundTo(int decimals) {
    // The number of digits that stay. For 2.345 and two decimals it is 1 + 2 = 3, so the fourth
    // digit, 5, decides and "234" becomes "235".
    const qsizetype keep = qsizetype(pointPos_) + decimals;
    if (isZero() || keep >= digits_.size())
        return;
    // The first digit lies at least one place behind the deciding one, so the value is below half
    // a unit: 0.04 to no decimals is zero.
    if (keep < 0) {
        *this = DecimalNumber();
        return;
    }
    const bool roundUp = digits_[keep] >= '5';
    digits_.truncate(keep);
    if (roundUp) {
        // The carry runs left through the nines: 9.96 to one decimal turns "99" into "00".
        qsizetype i = keep - 1;
        while (i >= 0 && digits_[i] == '9') {
            digits_[i] = '0';
            --i;
        }
        if (i >= 0) {
            digits_[i] = char(digits_[i] + 1);
        } else {
            // The carry left the front, or no digit was kept: "00" becomes "100" with the point
            // one further right, which is 10. In the same way 0.6 to no decimals gives 1.
            digits_.prepend('1');
            ++pointPos_;
        }
    }
    const bool negative = negative_;
    normalize();
    negative_ = negative && !isZero();
}

QString DecimalNumber::integerDigits() const {
    if (pointPos_ <= 0)
        return QString();
    QByteArray text = digits_.left(pointPos_);
    // Puts back the zeros that normalize() dropped: 1200 is held as "12" with point position 4.
    text.append(QByteArray(pointPos_ - text.size(), '0'));
    return QString::fromLatin1(text);
}

QString DecimalNumber::fractionDigits() const {
    if (pointPos_ >= digits_.size())
        return QString();
    // A negative position stands for zeros right after the point: 0.05 is "5" at -1 and gives
    // "05".
    if (pointPos_ < 0)
        return QString(-pointPos_, QLatin1Char('0')) + QString::fromLatin1(digits_);
    return QString::fromLatin1(digits_.mid(pointPos_));
}

QString DecimalNumber::toPlainText() const {
    if (isZero())
        return QStringLiteral("0");
    QString integer = integerDigits();
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    const QString fraction = fractionDigits();
    QString text = negative_ ? QStringLiteral("-") + integer : integer;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

double DecimalNumber::toDouble() const {
    if (isZero())
        return 0.0;
    // "-ddddde-N" read back without a detour through text objects.
    char text[64];
    char* out = text;
    if (negative_)
        *out++ = '-';
    const qsizetype count = qMin<qsizetype>(digits_.size(), 40);
    out = std::copy(digits_.constData(), digits_.constData() + count, out);
    *out++ = 'e';
    // The copied digits are read as a whole number, so the exponent is the point position less
    // their count: 2.35 is written as "235e-2".
    out = std::to_chars(out, text + sizeof text, pointPos_ - int(count)).ptr;
    double value = 0.0;
    std::from_chars(text, out, value);
    return value;
}
