/*
 * Checks and normalizes typed bank numbers without keeping any state. IbanFault and BicFault first
 * run the text through Compact, because the character tests accept only capital letters, and then
 * return the first fault they find as a text in the user's language. AccountDigits and
 * SignificantDigits work on the typed text directly: the first refuses unexpected characters, the
 * second skips them.
 */
#include "core/util/BankIdentifiers.h"

#include "core/base/LangText.h"

#include <QHash>

namespace {

// The length of an IBAN by its country, from the registry of ISO 13616.
const QHash<QString, int>& ibanLengths() {
    // A country that is not listed reads as length 0 through value(), which IbanFault takes as a
    // country without IBAN.
    static const QHash<QString, int> lengths{
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
        {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
        {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
        {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
        {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
        {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20},
        {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20},
        {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
        {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
        {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25},
        {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
        {"YE", 30}};
    return lengths;
}

// Only A to Z, unlike QChar::isLetter, which also accepts umlauts; those have no value in the
// check digit sum. Small letters fail, so the text must have been through Compact.
bool isLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ISO 7064 MOD 97-10 over the IBAN with its first four characters moved to
// the end and each letter read as 10 to 35: a right IBAN leaves 1.
bool checkDigitsFit(const QString& iban) {
    // Needs a text of A to Z and 0 to 9 only, which IbanFault has made sure of before the call.
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar c : moved) {
        const int value = isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A' + 10;
        // A letter stands for two decimal digits, so the rest moves up two places: with rest 5,
        // "D" (13) gives 513, and 513 % 97 leaves 28. Taking the remainder at each character keeps
        // the number below 10000, so an IBAN of any length fits an int.
        rest = (value >= 10 ? rest * 100 : rest * 10) + value;
        rest %= 97;
    }
    return rest == 1;
}

} // namespace

namespace BankIdentifiers {

// Drops every kind of white space, tabs and no-break spaces included, but keeps dashes and dots,
// which the checks then report as faults.
QString Compact(const QString& typed) {
    QString compact;
    for (const QChar c : typed)
        if (!c.isSpace())
            compact.append(c.toUpper());
    return compact;
}

QString IbanFault(const QString& typed) {
    const QString iban = Compact(typed);
    if (iban.isEmpty())
        return {};
    // The checks run from the general to the special, and each relies on those before it. This one
    // comes first so that the check digit sum meets only characters it can convert.
    for (const QChar c : iban)
        if (!isLetter(c) && !isDigit(c))
            return LangText{"sie darf nur Buchstaben und Ziffern enthalten",
                            "può contenere solo lettere e cifre"}
                .text();
    const QString country = iban.left(2);
    const int length = ibanLengths().value(country);
    // The size is tested first because the index accesses after it need four characters.
    if (iban.size() < 4 || !isLetter(iban[0]) || !isLetter(iban[1]) || !isDigit(iban[2]) || !isDigit(iban[3]))
        return LangText{"sie beginnt nicht mit dem Ländercode und zwei Prüfziffern",
                        "non inizia con il codice del paese e due cifre di controllo"}
            .text();
    if (length == 0)
        return LangText{"„%1“ ist kein Land mit IBAN", "«%1» non è un paese con IBAN"}.text().arg(country);
    // The country is known to be two plain letters here, so it cannot bring in a % sign that the
    // following arg() calls would take for a placeholder.
    if (iban.size() != length)
        return LangText{"eine IBAN aus %1 hat %2 Zeichen, diese hat %3",
                        "un IBAN di %1 ha %2 caratteri, questo ne ha %3"}
            .text()
            .arg(country)
            .arg(length)
            .arg(iban.size());
    if (!checkDigitsFit(iban))
        return LangText{"die Prüfziffern passen nicht zur Nummer (ein Tippfehler oder vertauschte Ziffern?)",
                        "le cifre di controllo non corrispondono al numero (un errore di battitura o cifre "
                        "invertite?)"}
            .text();
    return {};
}

QString BicFault(const QString& typed) {
    const QString bic = Compact(typed);
    if (bic.isEmpty())
        return {};
    if (bic.size() != 8 && bic.size() != 11)
        return LangText{"ein BIC hat 8 oder 11 Zeichen, dieser hat %1",
                        "un BIC ha 8 o 11 caratteri, questo ne ha %1"}
            .text()
            .arg(bic.size());
    for (int i = 0; i < bic.size(); ++i) {
        // The first six places (0 to 5) take letters only, the remaining two or five also digits.
        const bool fits = i < 6 ? isLetter(bic[i]) : isLetter(bic[i]) || isDigit(bic[i]);
        if (!fits)
            return LangText{
                "ein BIC besteht aus vier Buchstaben der Bank, zwei des Landes und Buchstaben oder "
                "Ziffern für Ort und Filiale",
                "un BIC è composto da quattro lettere della banca, due del paese e lettere o cifre "
                "per località e filiale"}
                .text();
    }
    return {};
}

// An empty text, or one of separators only, gives an empty string and not nullopt. Of the white
// space only the plain blank is accepted, so a tab makes the number invalid.
std::optional<QString> AccountDigits(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        if (isDigit(c))
            digits += c;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return std::nullopt;
    }
    return digits;
}

QString SignificantDigits(const QString& typed) {
    QString digits;
    // A zero is dropped only while no other digit has been kept: "00-1203" becomes "1203", with
    // its inner zero. Other characters are skipped without a complaint.
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && !(digits.isEmpty() && c == QLatin1Char('0')))
            digits += c;
    return digits;
}

} // namespace BankIdentifiers
