/*
 * Turns twelve or thirteen digits into an EAN-13 bar pattern. modules() first passes its input
 * through normalized(), which relies on checkDigit(), so the table lookups only meet digits 0 to
 * 9. No state is kept between calls.
 */
#include "reports/engine/Ean13.h"

namespace ReportEngine {
namespace {

// Left-hand odd (L) codes; G codes are the reversed R codes, R codes the
// complement of L.
const char* const kLeftOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                  "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which of the six left digits use the G set, by the first digit (1 = G).
const char* const kParity[10] = {"000000", "001011", "001101", "001110", "010011",
                                 "011001", "011100", "010101", "010110", "011010"};

// isDigit() also accepts other scripts' digits, hence the bound at '9'. An empty text passes, so
// callers test the length too.
bool allDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

QString rightCode(int digit) {
    QString code = QLatin1String(kLeftOdd[digit]);
    for (QChar& c : code)
        c = c == '0' ? '1' : '0';
    return code;
}

// For 0: L 0001101, R 1110010, reversed 0100111.
QString evenCode(int digit) {
    QString code = rightCode(digit);
    std::reverse(code.begin(), code.end());
    return code;
}

} // namespace

int Ean13::checkDigit(const QString& twelveDigits) {
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // A sum of 89 gives 1; the outer remainder turns 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

QString Ean13::normalized(const QString& digits) {
    if (digits.size() == 12 && allDigits(digits))
        return digits + QString::number(checkDigit(digits));
    if (digits.size() == 13 && allDigits(digits) && checkDigit(digits.left(12)) == digits[12].digitValue())
        return digits;
    return QString();
}

QString Ean13::modules(const QString& digits) {
    const QString code = normalized(digits);
    if (code.isEmpty())
        return QString();
    // The first digit gets no bars of its own: a 4 selects 010011, so the second, fifth and sixth
    // left digits use G.
    const QString parity = QLatin1String(kParity[code[0].digitValue()]);
    QString bars = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = code[i].digitValue();
        bars += parity[i - 1] == '1' ? evenCode(d) : QLatin1String(kLeftOdd[d]);
    }
    bars += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        bars += rightCode(code[i].digitValue());
    bars += QStringLiteral("101");
    // 3 + 42 + 5 + 42 + 3 = 95 modules.
    return bars;
}

} // namespace ReportEngine
