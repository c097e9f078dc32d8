#include "core/tools/DatabaseSnapshot.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/DbErrors.h"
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
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            openCause_ = DbError::openCauseText(db_, rc, path);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 20000);
        // Indexes and checks of the company tables use our collation.
        JetFunctions::registerAll(db_);
    }
    ~SnapshotHandle() { sqlite3_close_v2(db_); }
    SnapshotHandle(const SnapshotHandle&) = delete;
    SnapshotHandle& operator=(const SnapshotHandle&) = delete;
    sqlite3* get() const { return db_; }
    // Why the handle could not be opened or its last statement failed, in
    // the firm's language.
    QString cause() const {
        return db_ ? DbError::causeText(db_, sqlite3_extended_errcode(db_)) : openCause_;
    }
    QString cause(int rc) const { return DbError::causeText(db_, rc); }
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
    QString openCause_;
};

// The name of the copy inside its own folder, and what SQLite keeps beside it.
const QString kCopyName = QStringLiteral("kopie.db");

// A folder of our own beside a copy's target, in which the copy is made:
// it is new under a random name and nobody else may enter it, so neither
// the copy nor a journal SQLite keeps beside it can meet a link planted in
// the target's folder. It is made under the folder's real path, so SQLite
// refuses the copy should a link ever stand for the folder itself
// (SQLITE_OPEN_NOFOLLOW). Removed by name at the end.
class CopyFolder {
public:
    explicit CopyFolder(const QString& target) {
        path_ = OwnTemporaryFiles::makeFolderBeside(target, QStringLiteral("kopie"), &error_);
    }
    ~CopyFolder() {
        if (!path_.isEmpty())
            OwnTemporaryFiles::removeFolderOf(path_, {kCopyName, kCopyName + QStringLiteral("-journal"),
                                                      kCopyName + QStringLiteral("-wal"),
                                                      kCopyName + QStringLiteral("-shm")});
    }
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;
    bool made() const { return !path_.isEmpty(); }
    // The system's error number when it could not be made.
    int error() const { return error_; }
    QString file() const { return path_ + QLatin1Char('/') + kCopyName; }

private:
    QString path_;
    int error_ = 0;
};

// "The file cannot be written into its folder: <cause>" for the target the
// user chose, never for a name of ours.
QString unwritableText(const QString& target, const QString& cause) {
    return FilePlacement::UnwritableText(target, cause);
}

QString unreadableText(const QString& source, const QString& cause) {
    return snapshotText("Die Datenbank '%1' kann nicht gelesen werden: %2",
                        "Il database '%1' non può essere letto: %2")
        .arg(QDir::toNativeSeparators(source), cause);
}

// Whether a failed step of the backup is the source's (it cannot be read)
// rather than the copy's (a full disk, a read-only or lost medium).
bool sourceFault(int rc) {
    return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ || (rc & 0xff) == SQLITE_CORRUPT ||
           (rc & 0xff) == SQLITE_NOTADB;
}

bool snapshotRenameOver(const QString& from, const QString& to, QString* error) {
    QString why;
    const FilePlacement::Outcome placed = FilePlacement::MoveIntoPlace(from, to, &why);
    if (placed == FilePlacement::Outcome::Placed)
        return true;
    *error = placed == FilePlacement::Outcome::DiskFull ? why : unwritableText(to, why);
    return false;
}

void snapshotRemoveJournals(const QString& database) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(database + QLatin1String(suffix));
}

void snapshotRemoveWithJournals(const QString& database) {
    QFile::remove(database);
    snapshotRemoveJournals(database);
}

// Runs the online backup from `source` into the new file `copy`, made for
// `target` (the name a failure speaks of). The source stays in one read
// transaction to the end: the backup then copies that one state page by
// page and never starts again because another workstation committed (in
// WAL mode commits go on meanwhile).
bool snapshotBackupInto(const QString& source, const QString& copy, const QString& target, QString* error,
                        const DatabaseSnapshot::Progress& progress) {
    if (!QFileInfo(source).isFile()) {
        *error = snapshotText("Die Datei '%1' wurde nicht gefunden.", "Il file '%1' non è stato trovato.")
                     .arg(QDir::toNativeSeparators(source));
        return false;
    }
    SnapshotHandle from(source, SQLITE_OPEN_READONLY);
    if (!from.get() || !from.exec("BEGIN") || !from.exec("SELECT count(*) FROM sqlite_master")) {
        *error = unreadableText(source, from.cause());
        return false;
    }
    SnapshotHandle to(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
    if (!to.get()) {
        *error = unwritableText(target, to.cause());
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) {
        *error = unwritableText(target, to.cause());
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
            sourceFault(rc) ? unreadableText(source, from.cause(rc)) : unwritableText(target, to.cause(rc));
        return false;
    }
    // The copy is one file on its own: no write-ahead log beside it.
    if (!to.exec("PRAGMA journal_mode = DELETE")) {
        *error = unwritableText(target, to.cause());
        return false;
    }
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

// Copies a file byte by byte to `target`, through a new file moved into
// place; false with the reason in *error.
bool snapshotCopyFile(const QString& from, const QString& target, QString* error) {
    QString why;
    const FilePlacement::Outcome placed = FilePlacement::CopyIntoPlace(from, target, &why);
    if (placed == FilePlacement::Outcome::Placed)
        return true;
    *error = why;
    return false;
}

// Keeps the file a restore replaces: a checked copy of its committed state,
// or the file as it stands when it is no readable database.
bool snapshotKeep(const QString& database, QString* keptAs, QString* error) {
    const QString kept = database + QStringLiteral(".vor Ruecksicherung ") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString why;
    if (DatabaseSnapshot::copy(database, kept, &why)) {
        *keptAs = kept;
        return true;
    }
    const QString log = database + QStringLiteral("-wal");
    if (snapshotCopyFile(database, kept, &why) &&
        (!QFileInfo::exists(log) || snapshotCopyFile(log, kept + QStringLiteral("-wal"), &why))) {
        *keptAs = kept;
        return true;
    }
    snapshotRemoveWithJournals(kept);
    *error = snapshotText("Die bisherige Datenbank konnte nicht nach '%1' kopiert werden.",
                          "Non è stato possibile copiare il database attuale in '%1'.")
                 .arg(QDir::toNativeSeparators(kept));
    if (!why.isEmpty())
        *error += QLatin1Char(' ') + why;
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
                 db.cause();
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
        problems.append(db.cause(rc));
    reason = snapshotText("Die Datenbank '%1' ist beschädigt: ", "Il database '%1' è danneggiato: ")
                 .arg(QDir::toNativeSeparators(path)) +
             problems.mid(0, 5).join(QStringLiteral("; "));
    return false;
}

bool copy(const QString& source, const QString& target, QString* error, const Progress& progress) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    const CopyFolder folder(target);
    if (!folder.made()) {
        reason = FilePlacement::UnwritableText(target, folder.error());
        return false;
    }
    const bool done = snapshotBackupInto(source, folder.file(), target, &reason, progress) &&
                      integrityOk(folder.file(), &reason, progress) &&
                      snapshotRenameOver(folder.file(), target, &reason);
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
        if (ownLock->state() == DatabaseAccessLock::State::Unsafe) {
            reason = ownLock->refusalText(QString());
            return false;
        }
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
    // A file with further names would stay the old one under those.
    if (FilePlacement::HasOtherNames(database)) {
        reason = snapshotText("Die Datenbank '%1' wird nicht zurückgelesen. ",
                              "Il database '%1' non viene ripristinato. ")
                     .arg(QDir::toNativeSeparators(database)) +
                 FilePlacement::OtherNamesText(database);
        return false;
    }
    if (!integrityOk(backup, &reason, progress) ||
        !snapshotFitsItsPlace(backup, options.companyDatabase, &reason))
        return false;
    const CopyFolder folder(database);
    if (!folder.made()) {
        reason = FilePlacement::UnwritableText(database, folder.error());
        return false;
    }
    if (!snapshotBackupInto(backup, folder.file(), database, &reason, progress) ||
        !integrityOk(folder.file(), &reason, progress) ||
        !snapshotSwap(folder.file(), database, options.keepReplaced, keptCopy, &reason))
        return false;
    // A log of the replaced file must never be applied to the restored one.
    snapshotRemoveJournals(database);
    return true;
}

} // namespace DatabaseSnapshot
