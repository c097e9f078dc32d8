#pragma once

#include <QString>
#include <optional>

class ValidatedBox;
class ValidationFeedback;

// Checks of number and date boxes, called when a box is left. Each returns
// the Cancel flag: true keeps the focus in the box. A rejected entry beeps,
// colours the box light red, selects its text and says why in the status
// bar; an accepted one is rewritten in its pattern and the box turns white.
namespace Globales {

struct NumberRange {
    bool allowEmpty = false;
    std::optional<double> min;
    std::optional<double> max;
    QString pattern; // empty: the routine's default
};

// Whole numbers; default pattern "0". A value outside the range becomes the
// bound, with a beep.
bool ValidateIntegerField(ValidatedBox& box, const NumberRange& range = {});
// Decimal numbers; default pattern from the last character n of the box's
// tag ("#,##0" for 0, "#,##0." and n zeros for 1..9), else "#,##0.00".
bool ValidateDecimalField(ValidatedBox& box, const NumberRange& range = {});
// The decimal check on a text (a grid cell): one blank counts as empty;
// default pattern "#,##0.00"; no colouring or selection.
bool ValidateDecimalText(QString& text, ValidationFeedback& feedback, const NumberRange& range = {});
// Only whether the text is a number.
bool ValidateNumericField(ValidatedBox& box);
// Whether the text is a date; a date is rewritten as "dd.MM.yyyy".
bool ValidateDateField(ValidatedBox& box, bool allowEmpty = false);

} // namespace Globales
