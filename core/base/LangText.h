#pragma once

#include "core/base/ProcessValues.h"

#include <QString>

// A text in German and Italian, shown in the firm's language (AktuelleSprache).
struct LangText {
    const char* de = nullptr;
    const char* it = nullptr; // null: the German text in both languages

    QString text() const { return QString::fromUtf8(it ? Globales::Lang(de, it) : de); }
};
