/*
 * Rounds amounts, spells numbers in German, checks EAN-13 codes and reads plainly written
 * decimals. The functions share no state and can be called in any order. Spelling cuts the number
 * into groups of three digits and lets groupWords write each one with its scale word, while the
 * reader copies the text into a small buffer as it checks it and then converts that buffer.
 */
#include "core/util/NumberHelpers.h"

#include "core/util/DecimalNumber.h"

#include <charconv>

namespace {

const char* const kHundreds[] = {"",
                                 "einhundert",
                                 "zweihundert",
                                 "dreihundert",
                                 "vierhundert",
                                 "fünfhundert",
                                 "sechshundert",
                                 "siebenhundert",
                                 "achthundert",
                                 "neunhundert"};
const char* const kTeens[] = {"zehn",     "elf",       "zwölf",    "dreizehn", "vierzehn",
                              "fünfzehn", "sechszehn", "siebzehn", "achtzehn", "neunzehn"};
const char* const kUnits[] = {"", "ein", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"};
const char* const kTens[] = {"",        "",        "zwanzig", "dreißig", "vierzig",
                             "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

QString scaleWord(int group, bool single) {
    switch (group) {
    case 1:
        return QStringLiteral("tausend");
    case 2:
        return single ? QStringLiteral("million") : QStringLiteral("millionen");
    case 3:
        return single ? QStringLiteral("milliarde") : QStringLiteral("milliarden");
    default:
        return QString();
    }
}

QString groupWords(int value, int group) {
    // An empty group contributes no scale word either, so 1000000 gives "einemillion" without a
    // "tausend".
    if (value == 0)
        return QString();
    const int h = value / 100, t = value / 10 % 10, u = value % 10;
    QString words = QString::fromUtf8(kHundreds[h]);
    // Ten to nineteen are single words that already contain the unit.
    if (t == 1) {
        words += QString::fromUtf8(kTeens[u]);
    } else {
        // One has three forms: "eine" before million and milliarde when the group is exactly 1,
        // "eins" at the very end of a number (101 is "einhunderteins"), and "ein" elsewhere, as in
        // "eintausend" or "einundzwanzig".
        if (u == 1 && value == 1 && (group == 2 || group == 3))
            words += QStringLiteral("eine");
        else if (u == 1 && group == 0 && t == 0)
            words += QStringLiteral("eins");
        else
            words += QString::fromUtf8(kUnits[u]);
        // German names the unit before the ten, so 34 is built as "vier", "und", "dreißig".
        if (u > 0 && t > 1)
            words += QStringLiteral("und");
        words += QString::fromUtf8(kTens[t]);
    }
    return words + scaleWord(group, value == 1);
}

} // namespace

namespace Globales {

double RoundTo(double value, int decimals) {
    // Rounding goes through decimal digits because a double often lies slightly beside the number
    // it was written as; 1.005, for one, is stored a little below.
    DecimalNumber number = DecimalNumber::fromDouble(value);
    number.roundTo(qMax(0, decimals));
    return number.toDouble();
}

QString NumberToWords(qint64 number) {
    if (number <= 0)
        return QString();
    QList<int> groups; // units group first
    // 1234 gives the groups 234 and 1; the loop below runs backwards so that the highest group is
    // spoken first.
    for (qint64 rest = number; rest > 0; rest /= 1000)
        groups.append(int(rest % 1000));
    QString text;
    bool broken = false;
    for (qsizetype group = groups.size() - 1; group >= 0; --group) {
        text += groupWords(groups[group], int(group));
        // The length is tested after whole groups, so no word is cut, and the flag allows a single
        // break. For 1234 the text has 10 characters after the first group and 35 after the
        // second, where the break follows.
        if (!broken && text.size() > 30) {
            text += QStringLiteral(" \n");
            broken = true;
        }
    }
    return text;
}

bool IsValidEAN13(const QString& text) {
    if (text.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return false;
        if (i < 12)
            sum += (c - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // For 1234567890128 the weighted sum is 92, so 10 - 2 gives the check digit 8. The outer
    // remainder turns 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10 == text[12].unicode() - '0';
}


std::optional<double> ReadPlainDecimal(QStringView text) {
    constexpr qsizetype kLongest = 64;
    const qsizetype size = text.size();
    if (size == 0 || size > kLongest)
        return std::nullopt;
    char ascii[kLongest];
    qsizetype i = 0;
    // Only ASCII digits pass, which makes the narrowing to char below lossless.
    const auto digitAt = [&text](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    if (text[0] == u'-')
        ascii[i++] = '-';
    const qsizetype wholeStart = i;
    while (i < size && digitAt(i)) {
        // Text and buffer advance together, so one index serves both and the copy ends at ascii +
        // size.
        ascii[i] = char(text[i].unicode());
        ++i;
    }
    const qsizetype wholeDigits = i - wholeStart;
    // Refuses "-", ".5" and "007", but lets "0" and "0.5" through.
    if (wholeDigits == 0 || (wholeDigits > 1 && text[wholeStart] == u'0'))
        return std::nullopt;
    if (i < size && text[i] == u'.') {
        ascii[i++] = '.';
        const qsizetype fractionStart = i;
        while (i < size && digitAt(i)) {
            ascii[i] = char(text[i].unicode());
            ++i;
        }
        if (i == fractionStart)
            return std::nullopt;
    }
    // Something other than a digit stopped the scan, such as the "e" in "12.5e3".
    if (i != size)
        return std::nullopt;
    double value = 0;
    // from_chars expects a point whatever the locale, and needs no terminating zero.
    const std::from_chars_result read = std::from_chars(ascii, ascii + size, value);
    if (read.ec != std::errc() || read.ptr != ascii + size)
        return std::nullopt;
    return value;
}

} // namespace Globales
