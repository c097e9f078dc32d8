#pragma once

#include "core/base/ProcessValues.h"

#include <QLocale>

// The regional settings of the program (decimal comma, date separators, month
// names used by Format). Kept apart from the machine's locale and from the
// firm's language AktuelleSprache, so results never depend on where the
// program runs. Default de_AT; the setting "Regionaleinstellung" in
// "Options\TextBox_Values" may name another (e.g. "it_IT").
namespace RegionalLocale {

const QLocale& current();
void set(const QLocale& locale);

// Reads the setting; called once at program start.
void loadFromSettings();

// The locale of the firm's language (0 German: de_AT, 1 Italian: it_IT),
// for the names of weekdays and months in what the firm reads and picks,
// whatever the machine's language and the regional setting: an Italian
// office reads "luglio" in its texts, a German one "Juli".
QLocale ofFirmLanguage(int language = Globales::AktuelleSprache);

} // namespace RegionalLocale
