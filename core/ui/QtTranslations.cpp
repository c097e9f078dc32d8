#include "core/ui/QtTranslations.h"

#include "core/base/RegionalLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace Globales {
namespace {

struct Loaded {
    int language = -1;
    std::unique_ptr<QTranslator> translator;
};

Loaded& loaded() {
    static Loaded current;
    return current;
}

} // namespace

bool LoadQtTranslations(int language) {
    QLocale::setDefault(RegionalLocale::ofFirmLanguage(language));
    Loaded& current = loaded();
    if (current.translator && current.language == language)
        return true;
    if (current.translator)
        QCoreApplication::removeTranslator(current.translator.get());
    current.translator.reset();
    current.language = -1;

    auto translator = std::make_unique<QTranslator>();
    const QString name = language == 1 ? QStringLiteral("qt_it") : QStringLiteral("qt_de");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current.translator = std::move(translator);
    current.language = language;
    return true;
}

} // namespace Globales
