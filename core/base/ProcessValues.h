#pragma once

#include <QtGlobal>

// The process-wide values every subsystem reads.
namespace Globales {

// The company the program works with (0..99); set at start, by every new
// clsOption from the setting "Firmennummer", and by the company switch.
extern qint16 AktuelleFirmennummer;

// The firm's language: 0 German, 1 Italian. Set when a clsFS object ends.
extern int AktuelleSprache;

// The languages texts are picked in. English is spoken by the few windows
// that exist in English only; its texts are their own, and of the shared
// pieces only the message box has English words.
enum TextLanguages : int { FirmLanguage = -1, German = 0, Italian = 1, English = 2 };

// The language this thread picks its texts in: that of the window whose
// work runs (see core/ui/WindowLanguage), or of a run that chose one; the
// firm's (AktuelleSprache) where none chose.
int TextLanguage();

// Picks the German or the Italian text by TextLanguage(); a window speaking
// English gets the German text, as it would for a text without an Italian one.
inline const char* Lang(const char* german, const char* italian) {
    return TextLanguage() == Italian ? italian : german;
}

// While it lives, this thread picks every text (Lang, LangText, the
// message box's buttons, key names, the causes the lower layers give) in
// `language`, whatever the firm's language; FirmLanguage: the firm's. Scopes
// nest: the innermost holds. The windows' language is held through it while
// a window's work runs; a run that has no window holds one of its own.
// Everything else that follows the firm's language (AktuelleSprache itself,
// its data, month names) stays as it is, also where the firm settings are
// read meanwhile and set AktuelleSprache again.
class TextLanguageScope {
public:
    explicit TextLanguageScope(int language);
    ~TextLanguageScope();
    TextLanguageScope(const TextLanguageScope&) = delete;
    TextLanguageScope& operator=(const TextLanguageScope&) = delete;

private:
    int previous_;
};

// The language the innermost scope of this thread chose; FirmLanguage when
// none chose another.
int ChosenTextLanguage();

} // namespace Globales
