#pragma once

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

// The locale of the firm's language AktuelleSprache (de_AT or it_IT), for
// the names of weekdays and months in what the firm reads and picks.
QLocale ofFirmLanguage();

} // namespace RegionalLocale
