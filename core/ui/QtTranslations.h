#pragma once

namespace Globales {

// Makes Qt's own dialogs and buttons (file picker, overwrite question, print
// dialog, standard buttons) speak the firm's language: 0 German, 1 Italian;
// its widgets (month pickers, calendars) then name months and weekdays in it
// too. Cheap when the language is already loaded; false when Qt's
// translation files are missing (the dialogs then stay in English).
bool LoadQtTranslations(int language);

} // namespace Globales
