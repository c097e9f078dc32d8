#pragma once

#include <QString>

namespace JourneymanNumber {

// A journeyman's number as the messages and menus show it: three digits.
inline QString ThreeDigits(int number) {
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace JourneymanNumber
