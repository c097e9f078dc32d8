/*
 * Converts a font to and from its one-line text setting. Both directions use the same three parts
 * in the same order, so text from Setting reads back through FromSetting.
 */
#include "core/settings/GridFont.h"

#include <QStringList>

namespace GridFont {

QFont FromSetting(const QString& setting) {
    const QStringList parts = setting.split(QLatin1Char(';'));
    QFont font(parts.value(0).isEmpty() ? QStringLiteral("Tahoma") : parts.value(0));
    bool ok = false;
    const double size = parts.value(1).toDouble(&ok);
    // A missing, non-numeric, zero or negative size becomes 8 points: "Arial;abc;Fett" gives a
    // bold Arial of 8.
    font.setPointSizeF(ok && size > 0 ? size : 8);
    font.setBold(parts.value(2).contains(QLatin1String("Fett")));
    font.setItalic(parts.value(2).contains(QLatin1String("Kursiv")));
    return font;
}

QString Setting(const QFont& font) {
    QString style = QStringLiteral("Normal");
    if (font.bold() && font.italic())
        style = QStringLiteral("Fett Kursiv");
    else if (font.bold())
        style = QStringLiteral("Fett");
    else if (font.italic())
        style = QStringLiteral("Kursiv");
    return font.family() + QLatin1Char(';') + QString::number(font.pointSizeF()) + QLatin1Char(';') + style;
}

} // namespace GridFont
