#pragma once

#include <QFont>
#include <QString>

// The font of the list grids as the setting "GridSchriftart" writes it:
// name, ";", size, ";", style, where the style is "Normal", "Fett", "Kursiv"
// or "Fett Kursiv" (a style containing "Fett" is bold, "Kursiv" italic).
namespace GridFont {

QFont FromSetting(const QString& setting);
QString Setting(const QFont& font);

} // namespace GridFont
