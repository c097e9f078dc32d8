/*
 * Tests and converts month codes by comparing and changing their case; an empty code equals its
 * upper-case form, so IsDone accepts it.
 */
#include "services/MonthCode.h"

namespace MonthCode {

bool IsDone(const QString& code) {
    return code == code.toUpper();
}

QString FromBox(const QString& text) {
    return text == QLatin1String(" ") ? QString() : text;
}

bool IsValid(const QString& code) {
    return code.size() == 1 && code != QLatin1String(" ");
}

QString Marked(const QString& code, bool done) {
    if (code.isNull())
        return code;
    return done ? code.toUpper() : code.toLower();
}

} // namespace MonthCode
