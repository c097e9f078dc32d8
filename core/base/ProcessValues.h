#pragma once

#include <QtGlobal>

// The process-wide values every subsystem reads.
namespace Globales {

// The company the program works with (0..99); set at start, by every new
// clsOption from the setting "Firmennummer", and by the company switch.
extern qint16 AktuelleFirmennummer;

// The firm's language: 0 German, 1 Italian. Set when a clsFS object ends.
extern int AktuelleSprache;

// Picks the German or the Italian text by AktuelleSprache.
inline const char* Lang(const char* german, const char* italian) {
    return AktuelleSprache == 1 ? italian : german;
}

} // namespace Globales
