#pragma once

#include "core/base/ProcessValues.h"

#include <QString>

namespace CustomerTexts {

// The German or the Italian text by the firm's language.
inline QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

} // namespace CustomerTexts
