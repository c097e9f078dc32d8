/*
 * Matches the three skin settings against Qt's style names and sets the matching style for the
 * whole application, leaving the current style alone when nothing matches.
 */
#include "shell/Skins.h"

#include "core/settings/Registry.h"
#include "shell/StartTrace.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace Skins {

QStringList available() {
    return QStyleFactory::keys();
}

QString applyFromSettings(StartTrace& trace) {
    const QString section = QStringLiteral("Options\\TextBox_Values");
    const QString skin = Registry::value(section, QStringLiteral("ApplikationSkin"));
    const QString scheme = Registry::value(section, QStringLiteral("ApplikationColorScheme"));
    const QString fontSize = Registry::value(section, QStringLiteral("ApplikationFontSize"));
    QString loaded;
    // A scheme or font size that is not empty rules out every style: "Fusion" with scheme "Blue"
    // loads nothing and ends in the LEER line.
    for (const QString& name : available()) {
        // Names compare exactly, as the skin files were named.
        if (name != skin || !scheme.isEmpty() || !fontSize.isEmpty())
            continue;
        // The factory may return null; the name then does not count as loaded.
        if (QStyle* style = QStyleFactory::create(name)) {
            // QApplication takes ownership of the style, so it is not deleted here.
            QApplication::setStyle(style);
            trace.line(QStringLiteral("SkinFramework.LoadSkin ") + name + QLatin1Char(' ') + scheme);
            loaded = name;
        }
    }
    if (loaded.isEmpty())
        trace.line(QStringLiteral("SkinFramework.LoadSkin LEER"));
    return loaded;
}

} // namespace Skins
