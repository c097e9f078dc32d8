#pragma once

#include <QtGlobal>

// The process-wide values every subsystem reads.
namespace Globales {

// The company the program works with (0..99); set at start, by every new
// clsOption from the setting "Firmennummer", and by the company switch.
extern qint16 AktuelleFirmennummer;

// The firm's language: 0 German, 1 Italian. Set when a clsFS object ends.
extern int AktuelleSprache;

// The language this thread picks its texts in: the firm's (AktuelleSprache),
// unless a window that speaks one language only holds a TextLanguageScope.
int TextLanguage();

// Picks the German or the Italian text by TextLanguage().
inline const char* Lang(const char* german, const char* italian) {
    return TextLanguage() == 1 ? italian : german;
}

// While it lives, this thread picks every text (Lang, LangText, the
// message box's buttons, the causes the lower layers give) in `language`,
// whatever the firm's language: for windows that speak one language only.
// Everything else that follows the firm's language (AktuelleSprache itself,
// its data, month names) stays as it is, also where the firm settings are
// read meanwhile and set AktuelleSprache again. -1: the firm's language.
class TextLanguageScope {
public:
    explicit TextLanguageScope(int language);
    ~TextLanguageScope();
    TextLanguageScope(const TextLanguageScope&) = delete;
    TextLanguageScope& operator=(const TextLanguageScope&) = delete;

private:
    int previous_;
};

} // namespace Globales
