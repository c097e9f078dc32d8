#include "core/tools/DatabaseSnapshot.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <sqlite3.h>

namespace {

QString snapshotText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// An SQLite handle that closes with its owner.
class SnapshotHandle {
public:
    SnapshotHandle(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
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

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

bool snapshotRenameOver(const QString& from, const QString& to, QString* error) {
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code && error)
        *error = QString::fromStdString(code.message());
    return !code;
}

void snapshotRemoveJournals(const QString& database) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(database + QLatin1String(suffix));
}

// Runs the online backup from `source` into the new file `target`.
bool snapshotBackupInto(const QString& source, const QString& target, QString* error) {
    if (!QFileInfo(source).isFile()) {
        *error = snapshotText("Die Datei '%1' wurde nicht gefunden.", "Il file '%1' non è stato trovato.")
                     .arg(QDir::toNativeSeparators(source));
        return false;
    }
    SnapshotHandle from(source, SQLITE_OPEN_READONLY);
    if (!from.get()) {
        *error = from.error();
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
    do {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        *error =
            QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + QDir::toNativeSeparators(source);
        return false;
    }
    // The copy is one file on its own: no write-ahead log beside it.
    sqlite3_exec(to.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    return true;
}

} // namespace

namespace DatabaseSnapshot {

bool integrityOk(const QString& path, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        reason = snapshotText("Die Datei '%1' ist keine Datenbank.", "Il file '%1' non è un database.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    SnapshotHandle db(path, SQLITE_OPEN_READONLY);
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
    if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")})
        return true;
    if (rc != SQLITE_DONE)
        problems.append(db.error());
    reason = snapshotText("Die Datenbank '%1' ist beschädigt: ", "Il database '%1' è danneggiato: ")
                 .arg(QDir::toNativeSeparators(path)) +
             problems.mid(0, 5).join(QStringLiteral("; "));
    return false;
}

bool copy(const QString& source, const QString& target, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    const QString temporary = target + QStringLiteral(".kopie-tmp");
    QFile::remove(temporary);
    snapshotRemoveJournals(temporary);
    const bool done = snapshotBackupInto(source, temporary, &reason) && integrityOk(temporary, &reason) &&
                      snapshotRenameOver(temporary, target, &reason);
    if (!done) {
        QFile::remove(temporary);
        snapshotRemoveJournals(temporary);
    }
    return done;
}

bool restore(const QString& backup, const QString& database, QString* keptCopy, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (DatabaseFile::isOpen(database)) {
        reason = snapshotText("Die Datenbank '%1' ist in diesem Programm noch geöffnet. Bitte schließen Sie "
                              "alle Fenster und versuchen Sie es erneut.",
                              "Il database '%1' è ancora aperto in questo programma. Chiudere tutte le "
                              "finestre e riprovare.")
                     .arg(QDir::toNativeSeparators(database));
        return false;
    }
    if (!integrityOk(backup, &reason))
        return false;
    const QString temporary = database + QStringLiteral(".ruecksicherung-tmp");
    if (!copy(backup, temporary, &reason))
        return false;
    if (QFileInfo::exists(database)) {
        // Bring the replaced file's log into the file itself, so that the
        // kept copy is complete; a broken file is kept as it is.
        {
            SnapshotHandle old(database, SQLITE_OPEN_READWRITE);
            if (old.get())
                sqlite3_exec(old.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        }
        const QString kept = database + QStringLiteral(".vor Ruecksicherung ") +
                             Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QFile::remove(kept);
        if (!QFile::copy(database, kept)) {
            QFile::remove(temporary);
            reason = snapshotText("Die bisherige Datenbank konnte nicht nach '%1' kopiert werden.",
                                  "Non è stato possibile copiare il database attuale in '%1'.")
                         .arg(QDir::toNativeSeparators(kept));
            return false;
        }
        if (QFileInfo::exists(database + QStringLiteral("-wal")))
            QFile::copy(database + QStringLiteral("-wal"), kept + QStringLiteral("-wal"));
        if (keptCopy)
            *keptCopy = kept;
    }
    if (!snapshotRenameOver(temporary, database, &reason)) {
        QFile::remove(temporary);
        return false;
    }
    // A log of the replaced file must never be applied to the restored one.
    snapshotRemoveJournals(database);
    return true;
}

} // namespace DatabaseSnapshot
