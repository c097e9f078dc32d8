#pragma once

#include <QString>

// Matches a text against a pattern the way the Like operator of the office's
// old programs does, comparing case-sensitively: "?" any one character, "*"
// any run of characters (none too), "#" one digit, "[abc]" and "[a-z]" one
// character of the list, "[!abc]" one character not in it; "[*]" stands for
// the character itself, "[]" for nothing. Every other character matches only
// itself. A malformed pattern (an unclosed "[", a descending range) matches
// nothing.
namespace VbLike {

bool Matches(const QString& text, const QString& pattern);
// Whether the pattern is well-formed.
bool IsValidPattern(const QString& pattern);

} // namespace VbLike
