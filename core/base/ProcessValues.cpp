/*
 * Keeps the firm's values for the whole process and a text language per thread, which defers to
 * AktuelleSprache at each call.
 */
#include "core/base/ProcessValues.h"

namespace Globales {
qint16 AktuelleFirmennummer = 1;
int AktuelleSprache = 0;

namespace {
thread_local int scopedTextLanguage = FirmLanguage;
} // namespace

int TextLanguage() {
    return scopedTextLanguage == FirmLanguage ? AktuelleSprache : scopedTextLanguage;
}

int ChosenTextLanguage() {
    return scopedTextLanguage;
}

TextLanguageScope::TextLanguageScope(int language) : previous_(scopedTextLanguage) {
    // A number outside the enum, such as 3, counts as FirmLanguage.
    scopedTextLanguage = language < FirmLanguage || language > English ? FirmLanguage : language;
}

TextLanguageScope::~TextLanguageScope() {
    scopedTextLanguage = previous_;
}

} // namespace Globales
