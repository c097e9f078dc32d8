#include "core/tools/DatabaseSnapshot.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/JetFunctions.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <optional>
#include <sqlite3.h>

namespace {

QString snapshotText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

QString cancelledText() {
    return snapshotText("Der Vorgang wurde abgebrochen.", "L'operazione è stata interrotta.");
}

bool snapshotCancelled(const DatabaseSnapshot::Progress& progress) {
    return progress.cancelled && progress.cancelled();
}

void snapshotReport(const DatabaseSnapshot::Progress& progress, int percent) {
    if (progress.percent)
        progress.percent(percent);
}

// An SQLite handle that closes with its owner.
class SnapshotHandle {
public:
    SnapshotHandle(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            error_ = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "cannot open");
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 20000);
        // Indexes and checks of the company tables use our collation.
        JetFunctions::registerAll(db_);
    }
    ~SnapshotHandle() { sqlite3_close_v2(db_); }
    SnapshotHandle(const SnapshotHandle&) = delete;
    SnapshotHandle& operator=(const SnapshotHandle&) = delete;
    sqlite3* get() const { return db_; }
    QString error() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : error_; }
    bool exec(const char* sql) {
        return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // A long statement stops when the work is cancelled.
    void stopWhen(const DatabaseSnapshot::Progress* progress) {
        if (db_)
            sqlite3_progress_handler(db_, 20000, progress ? &SnapshotHandle::interrupt : nullptr,
                                     const_cast<DatabaseSnapshot::Progress*>(progress));
    }

private:
    static int interrupt(void* data) {
        return snapshotCancelled(*static_cast<const DatabaseSnapshot::Progress*>(data)) ? 1 : 0;
    }
    sqlite3* db_ = nullptr;
    QString error_;
};

bool snapshotRenameOver(const QString& from, const QString& to, QString* error) {
    return FilePlacement::MoveIntoPlace(from, to, error) == FilePlacement::Outcome::Placed;
}

void snapshotRemoveJournals(const QString& database) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(database + QLatin1String(suffix));
}

void snapshotRemoveWithJournals(const QString& database) {
    QFile::remove(database);
    snapshotRemoveJournals(database);
}

// Runs the online backup from `source` into the new file `target`. The
// source stays in one read transaction to the end: the backup then copies
// that one state page by page and never starts again because another
// workstation committed (in WAL mode commits go on meanwhile).
bool snapshotBackupInto(const QString& source, const QString& target, QString* error,
                        const DatabaseSnapshot::Progress& progress) {
    if (!QFileInfo(source).isFile()) {
        *error = snapshotText("Die Datei '%1' wurde nicht gefunden.", "Il file '%1' non è stato trovato.")
                     .arg(QDir::toNativeSeparators(source));
        return false;
    }
    SnapshotHandle from(source, SQLITE_OPEN_READONLY);
    if (!from.get() || !from.exec("BEGIN") || !from.exec("SELECT count(*) FROM sqlite_master")) {
        *error = from.error() + QStringLiteral(": ") + QDir::toNativeSeparators(source);
        return false;
    }
    SnapshotHandle to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!to.get()) {
        *error = to.error();
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) {
        *error = to.error();
        return false;
    }
    int rc = SQLITE_OK;
    bool cancelled = false;
    do {
        rc = sqlite3_backup_step(backup, 1024);
        const int total = sqlite3_backup_pagecount(backup);
        if (total > 0)
            snapshotReport(progress, int(qint64(total - sqlite3_backup_remaining(backup)) * 60 / total));
        cancelled = snapshotCancelled(progress);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(20);
    } while (!cancelled && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED));
    sqlite3_backup_finish(backup);
    from.exec("COMMIT");
    if (cancelled) {
        *error = cancelledText();
        return false;
    }
    if (rc != SQLITE_DONE) {
        *error =
            QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + QDir::toNativeSeparators(source);
        return false;
    }
    // The copy is one file on its own: no write-ahead log beside it.
    to.exec("PRAGMA journal_mode = DELETE");
    return true;
}

// Whether a restored file is what its place needs.
bool snapshotFitsItsPlace(const QString& path, bool companyDatabase, QString* error) {
    if (!companyDatabase)
        return true;
    QString detail;
    if (CompanyDatabaseCreation::inspect(path, &detail) ==
        CompanyDatabaseCreation::FileState::CompanyDatabase)
        return true;
    *error = detail.isEmpty() ? snapshotText("Die Datei '%1' ist keine Firmendatenbank.",
                                             "Il file '%1' non è un database di ditta.")
                                    .arg(QDir::toNativeSeparators(path))
                              : detail;
    return false;
}

// Keeps the file a restore replaces: a checked copy of its committed state,
// or the file as it stands when it is no readable database.
bool snapshotKeep(const QString& database, QString* keptAs, QString* error) {
    const QString kept = database + QStringLiteral(".vor Ruecksicherung ") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString ignored;
    if (DatabaseSnapshot::copy(database, kept, &ignored)) {
        *keptAs = kept;
        return true;
    }
    QFile::remove(kept);
    if (QFile::copy(database, kept)) {
        if (QFileInfo::exists(database + QStringLiteral("-wal")))
            QFile::copy(database + QStringLiteral("-wal"), kept + QStringLiteral("-wal"));
        *keptAs = kept;
        return true;
    }
    *error = snapshotText("Die bisherige Datenbank konnte nicht nach '%1' kopiert werden.",
                          "Non è stato possibile copiare il database attuale in '%1'.")
                 .arg(QDir::toNativeSeparators(kept));
    return false;
}

// Puts the checked copy in place of the database. While the rename happens
// the old file's write lock is held, so a connection that still writes into
// it (where locks do not reach) finishes first and a later one sees the new
// file (DatabaseFileGuard); nothing committed to the old file after the kept
// copy was taken is lost unnoticed.
bool snapshotSwap(const QString& temporary, const QString& database, bool keep, QString* keptCopy,
                  QString* error) {
    if (!QFileInfo::exists(database))
        return snapshotRenameOver(temporary, database, error);
    SnapshotHandle old(database, SQLITE_OPEN_READWRITE);
    sqlite3_int64 versionBefore = -1;
    const auto dataVersion = [&old]() -> sqlite3_int64 {
        sqlite3_stmt* statement = nullptr;
        sqlite3_int64 version = -1;
        if (old.get() &&
            sqlite3_prepare_v2(old.get(), "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return version;
    };
    versionBefore = dataVersion();
    QString kept;
    if (keep && !snapshotKeep(database, &kept, error))
        return false;
    const bool locked = versionBefore >= 0 && old.exec("BEGIN IMMEDIATE");
    if (locked && dataVersion() != versionBefore) {
        old.exec("ROLLBACK");
        if (!kept.isEmpty())
            snapshotRemoveWithJournals(kept);
        *error = snapshotText("Die Datenbank '%1' wurde während der Rücksicherung verändert. Es wurde nichts "
                              "zurückgelesen; bitte versuchen Sie es erneut.",
                              "Il database '%1' è stato modificato durante il ripristino. Non è stato "
                              "ripristinato nulla; riprovare.")
                     .arg(QDir::toNativeSeparators(database));
        return false;
    }
    const bool renamed = snapshotRenameOver(temporary, database, error);
    if (locked)
        old.exec("ROLLBACK");
    if (!renamed) {
        if (!kept.isEmpty())
            snapshotRemoveWithJournals(kept);
        return false;
    }
    if (keptCopy)
        *keptCopy = kept;
    return true;
}

} // namespace

namespace DatabaseSnapshot {

Progress reportingTo(BackgroundWork::Control& control) {
    return {[&control](int percent) { control.percent = percent; },
            [&control] { return control.cancelled.load(); }};
}

bool integrityOk(const QString& path, QString* error, const Progress& progress) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        reason = snapshotText("Die Datei '%1' ist keine Datenbank.", "Il file '%1' non è un database.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    SnapshotHandle db(path, SQLITE_OPEN_READONLY);
    db.stopWhen(&progress);
    sqlite3_stmt* statement = nullptr;
    if (!db.get() ||
        sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        reason = snapshotText("Die Datei '%1' ist keine lesbare Datenbank: ",
                              "Il file '%1' non è un database leggibile: ")
                     .arg(QDir::toNativeSeparators(path)) +
                 db.error();
        return false;
    }
    QStringList problems;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        problems.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    db.stopWhen(nullptr);
    if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")})
        return true;
    if (snapshotCancelled(progress)) {
        reason = cancelledText();
        return false;
    }
    if (rc != SQLITE_DONE)
        problems.append(db.error());
    reason = snapshotText("Die Datenbank '%1' ist beschädigt: ", "Il database '%1' è danneggiato: ")
                 .arg(QDir::toNativeSeparators(path)) +
             problems.mid(0, 5).join(QStringLiteral("; "));
    return false;
}

bool copy(const QString& source, const QString& target, QString* error, const Progress& progress) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    const QString temporary = OwnTemporaryFiles::beside(target, QStringLiteral("kopie"));
    const bool done = snapshotBackupInto(source, temporary, &reason, progress) &&
                      integrityOk(temporary, &reason, progress) &&
                      snapshotRenameOver(temporary, target, &reason);
    snapshotRemoveWithJournals(temporary);
    if (done) {
        snapshotRemoveJournals(target);
        snapshotReport(progress, 100);
    }
    return done;
}

bool restore(const QString& backup, const QString& database, QString* keptCopy, QString* error,
             const RestoreOptions& options, const Progress& progress) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (DatabaseAccessLock::usedHere(database)) {
        reason = snapshotText("Die Datenbank '%1' ist in diesem Programm noch geöffnet. Bitte schließen Sie "
                              "alle Fenster und versuchen Sie es erneut.",
                              "Il database '%1' è ancora aperto in questo programma. Chiudere tutte le "
                              "finestre e riprovare.")
                     .arg(QDir::toNativeSeparators(database));
        return false;
    }
    std::optional<DatabaseAccessLock> ownLock;
    if (!DatabaseAccessLock::restoring(database)) {
        ownLock.emplace(database, DatabaseAccessLock::Kind::Restore);
        if (ownLock->refused()) {
            reason =
                snapshotText("Die Datenbank '%1' ist noch an einem anderen Arbeitsplatz geöffnet. Es wurde "
                             "nichts zurückgelesen.",
                             "Il database '%1' è ancora aperto su un'altra postazione. Non è stato "
                             "ripristinato nulla.")
                    .arg(QDir::toNativeSeparators(database));
            return false;
        }
    }
    if (!integrityOk(backup, &reason, progress) ||
        !snapshotFitsItsPlace(backup, options.companyDatabase, &reason))
        return false;
    const QString temporary = OwnTemporaryFiles::beside(database, QStringLiteral("ruecksicherung"));
    if (!copy(backup, temporary, &reason, progress))
        return false;
    const bool swapped = snapshotSwap(temporary, database, options.keepReplaced, keptCopy, &reason);
    snapshotRemoveWithJournals(temporary);
    if (!swapped)
        return false;
    // A log of the replaced file must never be applied to the restored one.
    snapshotRemoveJournals(database);
    return true;
}

} // namespace DatabaseSnapshot
