/*
 * Turns typed text into an amount or a refusal message. Read trims the text, then checks that it
 * is a number, that it has no more decimals than the field keeps, and that it lies in the range;
 * the first check that fails decides the message. Because excess decimals are refused, the value
 * is returned without rounding.
 */
#include "core/util/TypedAmount.h"

#include "core/base/LangText.h"
#include "core/util/Format.h"
#include "core/util/RegionalFormats.h"
#include "core/util/ValueReading.h"

#include <algorithm>
#include <cmath>

namespace TypedAmount {

namespace {

// The pattern gets one "0" for each decimal, so 2 gives "#,##0.00"; with none the decimal sign is
// left out too.
QString bound(double value, int decimals) {
    return Globales::Format(value, decimals > 0
                                       ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                                       : QStringLiteral("#,##0"));
}

// The decimals written after the text's decimal sign (the regional one; a
// point where it can only be a decimal point).
int decimalsTyped(const QString& text) {
    // Counts on the text because the double no longer shows how many decimals were typed. Where
    // the decimal sign is a comma, a point counts as one only if removing the points changes the
    // value read: 12.5 against 125 does, 1234 against 1234 does not.
    const RegionalFormats& formats = RegionalFormats::current();
    qsizetype sign = text.lastIndexOf(formats.decimalPoint);
    if (sign < 0 && formats.decimalPoint != QLatin1String(".")) {
        // "12.5" reads as twelve and a half; "1.234" groups thousands.
        const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
        if (point >= 0 && Globales::ReadNumberText(text) !=
                              Globales::ReadNumberText(QString(text).remove(QLatin1Char('.'))))
            sign = point;
    }
    if (sign < 0)
        return 0;
    int digits = 0;
    for (qsizetype at = sign + 1; at < text.size() && text[at].isDigit(); ++at)
        ++digits;
    // Trailing zeros say nothing more ("12,500" is 12,50).
    for (qsizetype at = sign + digits; digits > 0 && text[at] == QLatin1Char('0'); --at)
        --digits;
    return digits;
}

} // namespace

Reading Read(const QString& input, const Field& field) {
    const QString text = input.trimmed();
    const std::optional<double> value = Globales::ReadNumberText(text);
    // The example amount shows at least one decimal, so that even a field for whole numbers shows
    // the user which decimal sign is expected.
    if (!value)
        return {std::nullopt,
                LangText{"Im Feld \"%1\" ist \"%2\" kein Betrag in der Schreibweise dieses Arbeitsplatzes "
                         "(zum Beispiel %3).",
                         "Nel campo \"%1\" \"%2\" non è un importo nella scrittura di questa postazione "
                         "(ad esempio %3)."}
                    .text()
                    .arg(field.name, text, bound(1234.5, std::max(field.decimals, 1)))};
    if (decimalsTyped(text) > field.decimals)
        return {std::nullopt, LangText{"Im Feld \"%1\" sind höchstens %2 Nachkommastellen möglich.",
                                       "Il campo \"%1\" accetta al massimo %2 decimali."}
                                  .text()
                                  .arg(field.name)
                                  .arg(field.decimals)};
    // Both limits belong to the range.
    if (*value < field.min || *value > field.max)
        return {std::nullopt,
                LangText{"Im Feld \"%1\" sind nur Werte von %2 bis %3 möglich.",
                         "Il campo \"%1\" accetta solo valori da %2 a %3."}
                    .text()
                    .arg(field.name, bound(field.min, field.decimals), bound(field.max, field.decimals))};
    return {value, QString()};
}

} // namespace TypedAmount
