#include "core/base/ProcessValues.h"

namespace Globales {
qint16 AktuelleFirmennummer = 1;
int AktuelleSprache = 0;

namespace {
// -1: no scope chose a language; the firm's counts.
thread_local int scopedTextLanguage = -1;
} // namespace

int TextLanguage() {
    return scopedTextLanguage >= 0 ? scopedTextLanguage : AktuelleSprache;
}

TextLanguageScope::TextLanguageScope(int language) : previous_(scopedTextLanguage) {
    scopedTextLanguage = language;
}

TextLanguageScope::~TextLanguageScope() {
    scopedTextLanguage = previous_;
}

} // namespace Globales
