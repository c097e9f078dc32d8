#pragma once

#include "core/base/ProcessValues.h"

#include <QString>

// A text in German and Italian, shown in the language this thread picks its
// texts in (Globales::TextLanguage(): the firm's, unless a window that speaks
// one language only holds a TextLanguageScope).
struct LangText {
    const char* de = nullptr;
    const char* it = nullptr; // null: the German text in both languages

    QString text() const { return QString::fromUtf8(it ? Globales::Lang(de, it) : de); }
};
