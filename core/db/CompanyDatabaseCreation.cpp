#include "core/db/CompanyDatabaseCreation.h"

#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SqliteConnection.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

static void loadSchemaResource() {
    Q_INIT_RESOURCE(schema); // the resource lives in a static library
}

namespace {

QString nativeCreationPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString creationText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// A name beside the target that no other process uses: the files of one
// creation never meet those of another, and a start clears those of a
// creation that was killed.
QString temporaryPathBeside(const QString& path) {
    return OwnTemporaryFiles::beside(path, QStringLiteral("neu"));
}

// The files found to be complete company databases, each by the file it was
// (device and inode, size and last change) and the schema's change counter.
// The start asks about its database many times, and reading the whole schema
// (every table's definition) for each answer cost a sixth of the start; the
// counter is read from the file's header alone. A restored file is another
// file, and any change of tables moves the counter: both are looked at in
// full again. So is a file written over in place or put where a deleted one
// was (the file system hands its inode number out again at once): its header
// may well carry the same counter.
struct KnownDatabase {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    qint64 schemaVersion = -1;
    bool operator==(const KnownDatabase&) const = default;
};

QMutex knownDatabasesMutex;
QHash<QString, KnownDatabase>& knownDatabases() {
    static QHash<QString, KnownDatabase> known;
    return known;
}

// The file a path names now; nullopt where the system cannot tell.
std::optional<KnownDatabase> fileIdentity(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return KnownDatabase{.device = quint64(info.st_dev),
                         .inode = quint64(info.st_ino),
                         .size = qint64(info.st_size),
                         .changedSeconds = qint64(info.st_ctim.tv_sec),
                         .changedNanoseconds = qint64(info.st_ctim.tv_nsec)};
#else
    Q_UNUSED(path)
    return std::nullopt;
#endif
}

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

void removeOwnFiles(const QString& temporary) {
    QFile::remove(temporary);
    for (const char* suffix : kSideFiles)
        QFile::remove(temporary + QLatin1String(suffix));
}

// Writes the file's data to the disk before it gets its real name, so a
// crash right after publishing cannot leave a torn database.
void flushToDisk(const QString& path) {
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.flush();
#endif
}

void createTables(Connection& connection, const QStringList& statements, int companyNumber) {
    connection.BeginTrans();
    try {
        for (const QString& sql : statements)
            connection.Execute(sql);
        connection.Execute(QStringLiteral("UPDATE FS SET Firmennummer = %1;").arg(companyNumber));
        connection.CommitTrans();
    } catch (...) {
        if (connection.TransactionInProgress())
            connection.RollbackTrans();
        throw;
    }
}

QString& templatePath() {
    static QString path;
    return path;
}

// Builds the database in the temporary file and closes it again, leaving
// the one file without journal files beside it.
void buildTemporary(const QString& temporary, int companyNumber, bool upgrade, QStringList* upgradeFailures) {
    const bool copied = upgrade && !templatePath().isEmpty();
    if (copied && !QFile::copy(templatePath(), temporary))
        DbError::raise(DbError::Provider, creationText("Die Vorlage '%1' konnte nicht kopiert werden.",
                                                       "Impossibile copiare il modello '%1'.")
                                              .arg(nativeCreationPath(templatePath())));
    {
        SqliteConnection connection(temporary, !copied);
        // Nobody else sees this file until it is complete, and it is flushed
        // to disk before it is published: no journal on disk is needed.
        connection.file().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        connection.file().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        if (copied)
            connection.Execute(QStringLiteral("UPDATE FS SET Firmennummer = %1;").arg(companyNumber));
        else
            createTables(connection, CompanyDatabaseCreation::deliveredStatements(), companyNumber);
        if (upgrade && !copied) {
            SchemaUpgrade schemaUpgrade(SchemaUpgrade::programVersion(), temporary);
            schemaUpgrade.run(nullptr, SchemaUpgrade::Mode::Start);
            if (!schemaUpgrade.stopReason().isEmpty())
                DbError::raise(DbError::Provider, schemaUpgrade.stopReason());
            if (upgradeFailures)
                *upgradeFailures = schemaUpgrade.unexpectedFailures();
        }
    }
    for (const char* suffix : kSideFiles)
        if (QFile::exists(temporary + QLatin1String(suffix)))
            DbError::raise(DbError::Provider,
                           creationText("Die neue Datenbank '%1' wurde nicht vollständig geschlossen.",
                                        "Il nuovo database '%1' non è stato chiuso completamente.")
                               .arg(nativeCreationPath(temporary)));
    flushToDisk(temporary);
}

} // namespace

QStringList CompanyDatabaseCreation::deliveredStatements() {
    loadSchemaResource();
    QFile file(QStringLiteral(":/schema/delivered.sql"));
    if (!file.open(QIODevice::ReadOnly))
        DbError::raise(DbError::Provider,
                       QStringLiteral("Der Aufbau der Firmendatenbank fehlt im Programm."));
    QStringList statements;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed;
        if (trimmed.endsWith(';')) {
            statements << current;
            current.clear();
        }
    }
    return statements;
}

void CompanyDatabaseCreation::SetTemplate(const QString& path) {
    templatePath() = path;
}

CompanyDatabaseCreation::Outcome CompanyDatabaseCreation::create(const QString& path, int companyNumber,
                                                                 QStringList* upgradeFailures) {
    return build(path, companyNumber, true, upgradeFailures);
}

CompanyDatabaseCreation::Outcome CompanyDatabaseCreation::createDelivered(const QString& path,
                                                                          int companyNumber) {
    return build(path, companyNumber, false, nullptr);
}

CompanyDatabaseCreation::Outcome CompanyDatabaseCreation::build(const QString& path, int companyNumber,
                                                                bool upgrade, QStringList* upgradeFailures) {
    JetAlterTable::install();
    if (upgradeFailures)
        upgradeFailures->clear();
    if (QFileInfo::exists(path))
        return Outcome::AlreadyThere;
    const QString temporary = temporaryPathBeside(path);
    try {
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            DbError::raise(DbError::Provider,
                           creationText("Der Ordner der Datenbank '%1' ist nicht vorhanden.",
                                        "La cartella del database '%1' non esiste.")
                               .arg(nativeCreationPath(path)));
        buildTemporary(temporary, companyNumber, upgrade, upgradeFailures);
        // The finished file takes its real name only where nothing stands
        // there: a database made meanwhile by another workstation stays.
        QString error;
        switch (FilePlacement::MoveIntoFreePlace(temporary, path, &error)) {
        case FilePlacement::Outcome::Placed:
            flushToDisk(QFileInfo(path).absolutePath());
            return Outcome::Created;
        case FilePlacement::Outcome::Taken:
            removeOwnFiles(temporary);
            return Outcome::AlreadyThere;
        case FilePlacement::Outcome::DiskFull:
        case FilePlacement::Outcome::Failed:
            DbError::raise(DbError::Provider,
                           creationText("Die Datenbank '%1' konnte nicht angelegt werden: %2",
                                        "Impossibile creare il database '%1': %2")
                               .arg(nativeCreationPath(path), error));
        }
    } catch (const AppError& e) {
        removeOwnFiles(temporary);
        clsErrHandler::Report(e);
    }
    return Outcome::Failed;
}

CompanyDatabaseCreation::FileState CompanyDatabaseCreation::inspect(const QString& path, QString* detail) {
    const auto describe = [&](FileState state, const QString& why) {
        if (detail)
            *detail = creationText("Die Datei '%1' ist keine vollständige Firmendatenbank: %2",
                                   "Il file '%1' non è un database di ditta completo: %2")
                          .arg(nativeCreationPath(path), why);
        return state;
    };
    if (detail)
        detail->clear();
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    if (info.isFile() && info.size() == 0)
        return describe(FileState::Empty, creationText("die Datei ist leer.", "il file è vuoto."));

    // Only SQLite reads the file: a descriptor of our own, closed again, would
    // end the locks SQLite holds on it while this process has it open. A
    // plain connection without settings: reading the schema writes nothing.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    sqlite3_busy_timeout(db, 20000);
    // One number read through SQLite: the pragma reads the header, not the
    // schema. -1 when the statement fails (rc tells why).
    const auto readNumber = [&](const char* sql) -> qint64 {
        sqlite3_stmt* statement = nullptr;
        qint64 number = -1;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                number = sqlite3_column_int64(statement, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return number;
    };
    std::optional<KnownDatabase> identity = fileIdentity(path);
    if (identity)
        identity->schemaVersion = readNumber("PRAGMA schema_version");
    bool known = false;
    if (rc == SQLITE_OK && identity) {
        const QMutexLocker lock(&knownDatabasesMutex);
        known = knownDatabases().value(path) == *identity;
    }
    const qint64 tables =
        known ? 1
              : readNumber("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'fs'");
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const QString cause = DbError::causeText(db, rc);
    sqlite3_close_v2(db);
    // Remembered only where the path names the same unchanged file after the
    // reading as before it: what was read is then that file's.
    std::optional<KnownDatabase> after = fileIdentity(path);
    if (after && identity)
        after->schemaVersion = identity->schemaVersion;
    {
        const QMutexLocker lock(&knownDatabasesMutex);
        if (rc == SQLITE_OK && tables >= 1 && identity && after == identity)
            knownDatabases().insert(path, *identity);
        else
            knownDatabases().remove(path);
    }
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_NOTADB)
            return describe(FileState::NotADatabase,
                            creationText("die Datei ist keine Datenbank.", "il file non è un database."));
        if ((rc & 0xff) == SQLITE_CORRUPT)
            return describe(FileState::NotADatabase, creationText("die Datenbank ist beschädigt (%1).",
                                                                  "il database è danneggiato (%1).")
                                                         .arg(message));
        if (detail)
            *detail = creationText("Die Datenbank '%1' kann nicht gelesen werden: %2",
                                   "Impossibile leggere il database '%1': %2")
                          .arg(nativeCreationPath(path), cause);
        return FileState::Unreadable;
    }
    if (tables < 1)
        return describe(
            FileState::Incomplete,
            creationText("die Tabelle FS fehlt; das Anlegen der Datenbank wurde nie abgeschlossen.",
                         "manca la tabella FS; la creazione del database non è mai stata completata."));
    return FileState::CompanyDatabase;
}
