/*
 * Maps a theme name to its number by searching a small fixed table.
 */
#include "shell/ToolbarIcons.h"

namespace ToolbarIcons {

int ThemeNumber(const QString& name) {
    struct Theme {
        const char* name;
        int number;
    };
    // Numbers repeat between plain and panel names: "Office XP" and "Office 2000 Panel" both give
    // 1. A number therefore means something only together with its setting.
    static const Theme themes[] = {
        {"Office 2000", 0},
        {"Office XP", 1},
        {"Office 2003", 2},
        {"Windows XP", 3},
        {"Whidbey", 4},
        {"Office 2007", 5},
        {"Ribbon", 6},
        {"Standard Panel", 0},
        {"Office 2000 Panel", 1},
        {"Office 2003 Panel", 2},
        {"Windows XP Panel", 3},
        {"Office 2003 Schnellstart", 7},
        {"Office 2007 Panel", 10},
    };
    for (const Theme& theme : themes) {
        if (name == QLatin1String(theme.name))
            return theme.number;
    }
    return 0;
}

} // namespace ToolbarIcons
