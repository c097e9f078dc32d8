/*
 * Applies Qt's widget styles as skins: the settings reader fetches three texts, hands them to the
 * loader and turns its answer into a name or an empty text.
 */
#include "core/ui/Skins.h"

#include "core/base/Registry.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace Skins {

QStringList available() {
    return QStyleFactory::keys();
}

namespace {

// The options dialog stores "Keine Angabe" for a skin's only variant.
bool noVariant(const QString& name) {
    return name.isEmpty() || name == QLatin1String("Keine Angabe");
}

} // namespace

bool Load(const QString& skin, const QString& scheme, const QString& fontSize) {
    // The exact comparison is stricter than the style factory, which ignores case: "fusion" is
    // refused where "Fusion" is listed.
    if (!available().contains(skin) || !noVariant(scheme) || !noVariant(fontSize))
        return false;
    QStyle* style = QStyleFactory::create(skin);
    if (!style)
        return false;
    // QApplication takes ownership of the style, so it is not deleted here.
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
