#pragma once

#include <QString>
#include <functional>
#include <optional>

// The options-dialog settings of the measuring-device exchange and where the
// program folder's device files lie.
namespace DeviceSettings {

// "MessGeraet": "ZIV98" (default) or "MRU".
QString MessGeraet();
// "MessFirma": the testing firm written into the register ("Prüfer").
QString MessFirma();
// The port number 1 to 8 of "MessSchnittCOM" ("COM1" to "COM8"); nullopt
// for any other value.
std::optional<int> configuredPort();
// The port digit of the transfer program's command line: "1" for a setting
// other than "COM1" to "COM8".
QString portDigit();

// The device name of a port number: /dev/ttyS0 for port 1 and so on, unless
// a resolver is installed (tests point a port at a pseudo-terminal).
QString portName(int portNumber);
void setPortNameResolver(std::function<QString(int)> resolver);

// The ZIV transfer program. There is none on Linux, so its command is a
// setting ("ZIVProgramm"; default ZIV.exe in the program folder) and the
// transfer always asks whether the data have arrived.
QString zivProgram();

// Files in the program folder.
QString dataFile();           // "Daten.ziv"
QString customerFile();       // "Kunden.ziv"
QString measurementRejects(); // "NOKMessungen.txt"
QString registerRejects();    // "NOKEvidenzen.txt"

} // namespace DeviceSettings
