#pragma once

#include <QString>

namespace Globales {

// The name of a month in a language (0 German, 1 Italian), cut to `length`
// characters; month 13 is January again (the month after a December). Any
// other month or language gives an empty text.
QString GetMonthNameForLanguage(int month, int length, int language);

} // namespace Globales
