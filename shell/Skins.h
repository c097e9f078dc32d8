#pragma once

#include <QStringList>

class StartTrace;

// The look of the program: the widget styles Qt offers stand in for skins.
// A skin is chosen by the settings "ApplikationSkin", "ApplikationColorScheme"
// and "ApplikationFontSize"; a style has one scheme with an empty name and
// font size.
namespace Skins {

// The skins the options dialog offers.
QStringList available();

// Loads the skin the settings name, or none (the system's own look) when no
// skin matches; writes its trace line. Returns the name of the skin loaded.
QString applyFromSettings(StartTrace& trace);

} // namespace Skins
