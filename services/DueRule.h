#pragma once

// When a planned month is due: in year Y when (Y - start year) is a multiple
// of the interval and the start year is not after Y. An interval below 1
// (0 typed in the editor, or none stored) counts as 1.
namespace DueRule {

inline int EffectiveInterval(int intervall) {
    return intervall < 1 ? 1 : intervall;
}

inline bool IsDue(int year, int startJahr, int intervall) {
    return startJahr <= year && (year - startJahr) % EffectiveInterval(intervall) == 0;
}

} // namespace DueRule
