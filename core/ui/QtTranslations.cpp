#include "core/ui/QtTranslations.h"

#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace Globales {
namespace {

// Qt's own texts in the language spoken where they are made: a window's
// (see core/ui/WindowLanguage), or the firm's where none chose another. A
// window speaking English reads Qt's own English words.
class SpokenLanguageTranslator final : public QTranslator {
public:
    // Loads both languages' files; false when one is missing.
    bool load() {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        const bool german = german_.load(QStringLiteral("qt_de"), folder);
        const bool italian = italian_.load(QStringLiteral("qt_it"), folder);
        return german && italian;
    }
    void setFirmLanguage(int language) { firm_ = language; }
    int firmLanguage() const { return firm_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        const QTranslator* spoken = translatorOf(ChosenTextLanguage());
        return spoken ? spoken->translate(context, sourceText, disambiguation, n) : QString();
    }
    bool isEmpty() const override { return german_.isEmpty() && italian_.isEmpty(); }

private:
    const QTranslator* translatorOf(int language) const {
        switch (language == FirmLanguage ? firm_ : language) {
        case German:
            return &german_;
        case Italian:
            return &italian_;
        default:
            return nullptr;
        }
    }

    QTranslator german_;
    QTranslator italian_;
    int firm_ = German;
};

struct Loaded {
    bool complete = false;
    std::unique_ptr<SpokenLanguageTranslator> translator;
};

Loaded& loaded() {
    static Loaded current;
    return current;
}

} // namespace

bool LoadQtTranslations(int language) {
    QLocale::setDefault(RegionalLocale::ofFirmLanguage(language));
    Loaded& current = loaded();
    if (!current.translator) {
        current.translator = std::make_unique<SpokenLanguageTranslator>();
        current.complete = current.translator->load();
    } else if (current.translator->firmLanguage() == language) {
        return current.complete;
    } else {
        // Installed again below, so that the open windows' Qt texts follow.
        QCoreApplication::removeTranslator(current.translator.get());
    }
    current.translator->setFirmLanguage(language);
    QCoreApplication::installTranslator(current.translator.get());
    return current.complete;
}

} // namespace Globales
