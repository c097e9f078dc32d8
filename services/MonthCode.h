#pragma once

#include <QString>

// The one-character code of a planned or performed month. Its case says
// whether the service counts as done: a code equal to its own upper-case
// form (upper-case letters, digits, signs) is done, a lower-case letter is
// listed but not done. Month 0 always carries "o".
namespace MonthCode {

inline const QString kMonthZero = QStringLiteral("o");

bool IsDone(const QString& code);
// What a month box holds as a code: empty for an empty box or one holding
// a single blank; otherwise the text as typed.
QString FromBox(const QString& text);
// A code a month may store: one character (case kept).
bool IsValid(const QString& code);
// The code in the case that says whether its month was done: upper case
// when done, lower case when not. A null code stays null.
QString Marked(const QString& code, bool done);

} // namespace MonthCode
