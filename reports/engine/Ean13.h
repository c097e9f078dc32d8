#pragma once

#include <QString>

namespace ReportEngine {

// The EAN-13 symbol: check digit and the 95 bar modules.
class Ean13 {
public:
    // The GS1 check digit of twelve digits (-1 when the text is not twelve digits).
    static int checkDigit(const QString& twelveDigits);
    // Thirteen digits from twelve (check digit appended) or thirteen whose
    // check digit is right; an empty text for anything else.
    static QString normalized(const QString& digits);
    // "1" for a dark and "0" for a light module, 95 of them; empty when the
    // digits are no valid EAN-13.
    static QString modules(const QString& digits);
};

} // namespace ReportEngine
