#pragma once

#include <QString>

// When a planned month is due: in year Y when (Y - start year) is a multiple
// of the interval and the start year is not after Y. An interval below 1
// (0 typed in the editor) counts as 1, due every year.
//
// The rule in both forms the program needs: here for code, and as SQL for
// every statement that asks the planned months (prints, selections, the
// handheld export). It lives with the customers because the customer list's
// selection by services is the lowest of its users.
namespace DueRule {

inline int EffectiveInterval(int intervall) {
    return intervall < 1 ? 1 : intervall;
}

inline bool IsDue(int year, int startJahr, int intervall) {
    return startJahr <= year && (year - startJahr) % EffectiveInterval(intervall) == 0;
}

// EffectiveInterval of an interval as SQL, so that one month with interval
// 0 cannot stop a whole print with a division by zero in its Mod. A month
// without interval (Null) stays Null: each statement keeps its own reading
// of it (no due month, or the sweep cards' row without interval).
inline QString IntervalSql(const QString& interval) {
    return QStringLiteral("IIf(%1 < 1, 1, %1)").arg(interval);
}

} // namespace DueRule
