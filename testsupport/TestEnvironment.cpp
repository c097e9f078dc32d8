/*
 * Swaps process-wide state of the program (folder, settings file, interaction, password store,
 * clock, company, language, locale) for test values while a TestEnvironment lives. The constructor
 * installs the doubles and keeps the objects they displace, which the destructor hands back. As
 * this state belongs to the whole process, two environments must not live at once. The company
 * database is a separate step: one template serves the process and is copied into the folder of
 * the current environment.
 */
#include "testsupport/TestEnvironment.h"

#include "core/db/CompanyNumber.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/base/Registry.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/util/InstanceList.h"
#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "testsupport/MemoryPasswordStore.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

TestEnvironment::TestEnvironment() {
    Globales::SetAppPath(dir_.path());
    Registry::useFile(QDir(dir_.path()).filePath(QStringLiteral("settings.ini")));
    auto scripted = std::make_unique<ScriptedInteraction>();
    // Taken before the move, as install() then owns the double and interaction() can reach it only
    // through this pointer.
    interaction_ = scripted.get();
    previous_ = Interaction::install(std::move(scripted));
    auto passwords = std::make_unique<MemoryPasswordStore>();
    passwords_ = passwords.get();
    previousPasswords_ = PasswordStore::install(std::move(passwords));
    Clock::fix(defaultMoment());
    Globales::UnpinCompanyNumber();
    Globales::AktuelleFirmennummer = 1;
    Globales::AktuelleSprache = 0;
    RegionalLocale::set(QLocale(QLocale::German, QLocale::Austria));
    InstanceList::reset();
}

TestEnvironment::~TestEnvironment() {
    // The double that install() hands back is dropped here, so a reference got from interaction()
    // must not be used any longer.
    Interaction::install(std::move(previous_));
    PasswordStore::install(std::move(previousPasswords_));
    Clock::release();
    Globales::UnpinCompanyNumber();
    Registry::useFile(QString());
    Globales::SetAppPath(QString());
}

namespace {

// A copy of a database file, taken page by page through SQLite so that
// nothing still in its journal is lost.
bool copyDatabase(const QString& from, const QString& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool ok = sqlite3_open(from.toUtf8().constData(), &source) == SQLITE_OK &&
              sqlite3_open(to.toUtf8().constData(), &target) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        // -1 copies all remaining pages in one step, so success is SQLITE_DONE, not SQLITE_OK.
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // The finish call stands left of && so that it runs after a failed step too and frees the
        // backup.
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return ok;
}

} // namespace

void TestEnvironment::installCompanyDatabase() {
    // Static, so the template outlives the environment that built it and serves the later ones.
    static QTemporaryDir templateDir;
    const QString templateFile = QDir(templateDir.path()).filePath(QStringLiteral("company.db"));
    const QString target = clsDatabase::CompanyDatabasePath(1);
    if (!QFile::exists(templateFile)) {
        Globales::AktuelleFirmennummer = 1;
        ASSERT_TRUE(Globales::EnsureCompanyDatabase());
        interaction_->clear(); // the notice that the database was created
        ASSERT_TRUE(copyDatabase(target, templateFile));
        return;
    }
    // QFile::copy does not overwrite: no database may be at the target yet.
    ASSERT_TRUE(QFile::copy(templateFile, target));
}

QString TestEnvironment::file(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

QDateTime TestEnvironment::defaultMoment() {
    return Clock::wallClock(QDate(2026, 12, 13), QTime(10, 0, 0));
}
