#pragma once

namespace Globales {

// Makes Qt's own dialogs and buttons (file picker, overwrite question, print
// dialog, standard buttons) speak the firm's language: 0 German, 1 Italian.
// Cheap when the language is already loaded; false when Qt's translation
// files are missing (the dialogs then stay in English).
bool LoadQtTranslations(int language);

} // namespace Globales
