/*
 * Looks a month's name up in one of two fixed tables and cuts it to the wanted length.
 */
#include "billing/MonthNames.h"

#include <array>

namespace Globales {

QString GetMonthNameForLanguage(int month, int length, int language) {
    static const std::array<const char*, 12> german = {"Jänner", "Februar", "März",     "April",   "Mai",      "Juni",
                                                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const std::array<const char*, 12> italian = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                                        "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    if (month == 13)
        month = 1;
    if (month < 1 || month > 12 || length < 0)
        return {};
    const char* name = nullptr;
    if (language == 0)
        name = german[std::size_t(month - 1)];
    else if (language == 1)
        name = italian[std::size_t(month - 1)];
    else
        return {};
    // Decoded before it is cut, so length counts characters and not UTF-8 bytes: März cut to 3
    // gives Mär, while its first three bytes are only Mä.
    return QString::fromUtf8(name).left(length);
}

} // namespace Globales
