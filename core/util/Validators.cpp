/*
 * Checks what was typed into a box, rewrites it in its display format and shows the outcome by
 * colour and status text. The number checks read the text, clamp the value to the range and format
 * the result; the date check reads and formats only. The functions return true when the input is
 * refused, and then leave the text as typed.
 */
#include "core/util/Validators.h"

#include "core/util/ValidatedBox.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QVariant>
#include <cmath>

namespace {

const char* const kNumberMessage = "Geben Sie in dieses Feld bitte eine Zahl ein!";
const char* const kDateMessage = "Geben Sie in dieses Feld bitte ein gültiges Datum ein!";

void accept(ValidatedBox& box) {
    box.setStatusText(QString());
    box.setBackColor(ValidatedBox::White);
}

bool reject(ValidatedBox& box, const QString& message) {
    // Selecting the whole text lets the next keystroke replace the refused input.
    box.beep();
    box.setBackColor(ValidatedBox::LightRed);
    box.selectAll();
    box.setStatusText(message);
    return true;
}

bool reject(ValidatedBox& box, const char* message) {
    // The messages hold UTF-8 bytes (the "ü" in "gültiges"), so they are decoded explicitly.
    return reject(box, QString::fromUtf8(message));
}

QString decimalPatternFromTag(const QString& tag) {
    // Only the last character counts: a tag ending in "N2" gives "#,##0.00", one ending in "N0"
    // gives "#,##0". Without a final digit two decimals apply.
    if (!tag.isEmpty() && tag.back().isDigit()) {
        const int decimals = tag.back().digitValue();
        return decimals == 0 ? QStringLiteral("#,##0")
                             : QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
    }
    return QStringLiteral("#,##0.00");
}

// Clamps the text's value into the range (Min before Max); returns whether
// it had to. wholeNumber compares the value rounded to a whole number.
bool clampToRange(QString& text, double value, const Globales::NumberRange& range, bool wholeNumber) {
    // Rounding serves the comparison only and is not written to the text. With a maximum of 10,
    // 10.4 counts as 10 and passes, while 10.6 counts as 11 and is clamped.
    if (wholeNumber)
        value = std::round(value);
    bool clamped = false;
    if (range.min && value < *range.min) {
        text = Globales::Format(*range.min);
        // The maximum is tested against the raised value, so if Min lies above Max, Max wins.
        value = *range.min;
        clamped = true;
    }
    if (range.max && value > *range.max) {
        text = Globales::Format(*range.max);
        clamped = true;
    }
    return clamped;
}

bool validateNumberBox(ValidatedBox& box, const Globales::NumberRange& range, bool wholeNumber) {
    QString text = box.text();
    if (text.isEmpty() && range.allowEmpty) {
        accept(box);
        return false;
    }
    const auto value = Globales::ReadNumberText(text);
    if (!value)
        return reject(box, kNumberMessage);
    // clampToRange must stand first: it changes the text, and behind wholeNumber it would be
    // skipped for decimal fields. Those are clamped without a beep.
    if (clampToRange(text, *value, range, wholeNumber) && wholeNumber)
        box.beep();
    QString pattern = range.pattern;
    // A pattern given with the range takes precedence over the box's tag.
    if (pattern.isEmpty())
        pattern = wholeNumber ? QStringLiteral("0") : decimalPatternFromTag(box.tag());
    box.setText(Globales::Format(text, pattern));
    accept(box);
    return false;
}

} // namespace

namespace Globales {

bool ValidateIntegerField(ValidatedBox& box, const NumberRange& range) {
    return validateNumberBox(box, range, true);
}

bool ValidateDecimalField(ValidatedBox& box, const NumberRange& range) {
    return validateNumberBox(box, range, false);
}

// Works on a bare text, so there is no colour, selection or tag: two decimals are the default, and
// a single blank also counts as empty.
bool ValidateDecimalText(QString& text, ValidationFeedback& feedback, const NumberRange& range) {
    if ((text.isEmpty() || text == QLatin1String(" ")) && range.allowEmpty) {
        feedback.setStatusText(QString());
        return false;
    }
    const auto value = ReadNumberText(text);
    if (!value) {
        feedback.beep();
        feedback.setStatusText(QString::fromUtf8(kNumberMessage));
        return true;
    }
    clampToRange(text, *value, range, false);
    text = Format(text, range.pattern.isEmpty() ? QStringLiteral("#,##0.00") : range.pattern);
    feedback.setStatusText(QString());
    return false;
}

// Only tests that the text reads as a number; it is neither clamped nor reformatted.
bool ValidateNumericField(ValidatedBox& box) {
    if (!ReadNumberText(box.text()))
        return reject(box, kNumberMessage);
    accept(box);
    return false;
}

bool ValidateDateField(ValidatedBox& box, bool allowEmpty) {
    if (box.text().isEmpty() && allowEmpty) {
        accept(box);
        return false;
    }
    const auto moment = ReadDateTimeText(box.text());
    // A date that was recognised but lies outside the supported years gets its own message instead
    // of the general one.
    if (!moment)
        return IsTypedDateOutsideOfficeYears(box.text()) ? reject(box, OutsideOfficeYearsText(box.text()))
                                                         : reject(box, kDateMessage);
    // A time typed along with the date is dropped here.
    box.setText(Format(moment->date(), QStringLiteral("dd.MM.yyyy")));
    accept(box);
    return false;
}

} // namespace Globales
