#include "core/ui/Skins.h"

#include "core/base/Registry.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace Skins {

QStringList available() {
    return QStyleFactory::keys();
}

bool Load(const QString& skin, const QString& scheme, const QString& fontSize) {
    if (!available().contains(skin) || !scheme.isEmpty() || !fontSize.isEmpty())
        return false;
    QStyle* style = QStyleFactory::create(skin);
    if (!style)
        return false;
    QApplication::setStyle(style);
    return true;
}

QString LoadFromSettings() {
    const QString section = QStringLiteral("Options\\TextBox_Values");
    const QString skin = Registry::value(section, QStringLiteral("ApplikationSkin"));
    const bool loaded = Load(skin, Registry::value(section, QStringLiteral("ApplikationColorScheme")),
                             Registry::value(section, QStringLiteral("ApplikationFontSize")));
    return loaded ? skin : QString();
}

} // namespace Skins
