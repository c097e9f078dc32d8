#pragma once

#include <QStringList>

// The look of the program: the widget styles Qt offers stand in for skins.
// A skin is named by the settings "ApplikationSkin", "ApplikationColorScheme"
// and "ApplikationFontSize" (section "Options\TextBox_Values"); a style has one
// scheme, whose name and font size are empty or "Keine Angabe".
namespace Skins {

// The skins the options dialog offers.
QStringList available();

// Loads the skin with that scheme and font size (names compare exactly);
// false, leaving the look as it is, when there is no such skin.
bool Load(const QString& skin, const QString& scheme, const QString& fontSize);

// Loads the skin the settings name; returns its name, or the empty text when
// none matched and the system's own look stays.
QString LoadFromSettings();

} // namespace Skins
