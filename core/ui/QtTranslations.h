#pragma once

namespace Globales {

// Makes Qt's own dialogs and buttons (file picker, overwrite question, print
// dialog, standard buttons) speak the firm's language: 0 German, 1 Italian;
// its widgets (month pickers, calendars) then name months and weekdays in it
// too. A window that speaks another language has Qt's texts it opens in its
// own (the print dialogs of the German calendar pane, for one); the file
// pickers speak the firm's everywhere. Cheap when the language is already
// loaded; false when Qt's translation files are missing (the dialogs then
// stay in English).
bool LoadQtTranslations(int language);

} // namespace Globales
