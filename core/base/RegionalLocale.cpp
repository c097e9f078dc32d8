/*
 * Holds one process-wide locale, de_AT until set() or loadFromSettings() replaces it;
 * ofFirmLanguage() goes by the language number alone and leaves that locale untouched.
 */
#include "core/base/RegionalLocale.h"

#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"

namespace {
QLocale& regional() {
    static QLocale locale(QLocale::German, QLocale::Austria);
    return locale;
}
} // namespace

namespace RegionalLocale {

const QLocale& current() {
    return regional();
}

void set(const QLocale& locale) {
    regional() = locale;
}

void loadFromSettings() {
    const QString name =
        Registry::value(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("Regionaleinstellung"),
                        QStringLiteral("de_AT"));
    QLocale locale(name);
    // QLocale turns a name it cannot read into the C locale, so a mistyped setting ends as de_AT.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::German, QLocale::Austria);
    set(locale);
}

QLocale ofFirmLanguage(int language) {
    return language == 1 ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale(QLocale::German, QLocale::Austria);
}

} // namespace RegionalLocale
