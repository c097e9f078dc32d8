#pragma once

#include "core/base/ProcessValues.h"

#include <QString>

// A text in German and Italian, shown in the language this thread picks its
// texts in (Globales::TextLanguage(): the language of the window whose work
// runs, else the firm's). A window that speaks one language may still give a
// few texts in both, chosen by the firm's language: those follow the firm.
struct LangText {
    enum Follows : bool { Window = false, Firm = true };

    const char* de = nullptr;
    const char* it = nullptr; // null: the German text in both languages
    Follows follows = Window;

    // The language the text is shown in (0 German, 1 Italian): a message
    // shown with this text shows its buttons in it too.
    int language() const {
        if (!it)
            return Globales::German;
        const int chosen = follows == Firm ? Globales::AktuelleSprache : Globales::TextLanguage();
        return chosen == Globales::Italian ? Globales::Italian : Globales::German;
    }
    QString text() const { return QString::fromUtf8(language() == Globales::Italian ? it : de); }
};
