#include "testsupport/TestEnvironment.h"

#include "core/settings/Registry.h"
#include "core/util/AppPath.h"
#include "core/util/Clock.h"
#include "core/util/InstanceList.h"
#include "core/util/ProcessValues.h"
#include "core/util/RegionalLocale.h"

#include <QDir>

TestEnvironment::TestEnvironment() {
    Globales::SetAppPath(dir_.path());
    Registry::useFile(QDir(dir_.path()).filePath(QStringLiteral("settings.ini")));
    auto scripted = std::make_unique<ScriptedInteraction>();
    interaction_ = scripted.get();
    previous_ = Interaction::install(std::move(scripted));
    Clock::fix(defaultMoment());
    Globales::AktuelleFirmennummer = 1;
    Globales::AktuelleSprache = 0;
    RegionalLocale::set(QLocale(QLocale::German, QLocale::Austria));
    InstanceList::reset();
}

TestEnvironment::~TestEnvironment() {
    Interaction::install(std::move(previous_));
    Clock::release();
    Registry::useFile(QString());
    Globales::SetAppPath(QString());
}

QString TestEnvironment::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

QDateTime TestEnvironment::defaultMoment() {
    return Clock::wallClock(QDate(2026, 12, 13), QTime(10, 0, 0));
}
