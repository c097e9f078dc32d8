#include "core/db/CompanyDatabaseCreation.h"

#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DatabaseFileGuard.h"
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

// The name of the new database inside its own folder.
const QString kNewName = QStringLiteral("neu.db");

CompanyDatabaseCreation::StepHook& stepHook() {
    static CompanyDatabaseCreation::StepHook hook;
    return hook;
}

void reachedStep(const QString& file) {
    if (stepHook())
        stepHook()(file);
}

// The place where a new database is built: a folder of our own, new under
// a random name beside the target and under the real path of the target's
// folder, which nobody else may enter; the database file made in it by this
// process, kept open until it is published, so that what is published can
// be checked to be that file. Everything is removed by name at the end (a
// link is removed itself, never what it names).
class BuildingPlace {
public:
    explicit BuildingPlace(const QString& target) {
        folder_ = OwnTemporaryFiles::makeFolderBeside(target, QStringLiteral("neu"), &error_);
        if (folder_.isEmpty()) {
            error_ = error_ != 0 ? error_ : EIO;
            return;
        }
#if defined(Q_OS_UNIX)
        // The folder is held by a descriptor: the file is made, checked and
        // published through it, whatever its name comes to stand for.
        folderDescriptor_ =
            ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderDescriptor_ < 0) {
            error_ = errno;
            return;
        }
        descriptor_ = ::openat(folderDescriptor_, QFile::encodeName(kNewName).constData(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor_ < 0)
            error_ = errno;
#else
        QFile made(file());
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            error_ = FilePlacement::ErrorOf(made);
#endif
    }
    ~BuildingPlace() {
        QStringList names{kNewName};
        for (const char* suffix : kSideFiles)
            names << kNewName + QLatin1String(suffix);
#if defined(Q_OS_UNIX)
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (folderDescriptor_ >= 0) {
            // By the folder made, never through what its name stands for now.
            for (const QString& name : names)
                ::unlinkat(folderDescriptor_, QFile::encodeName(name).constData(), 0);
            const bool stillNamed = folderStillNamed();
            ::close(folderDescriptor_);
            if (stillNamed)
                QDir().rmdir(folder_);
            return;
        }
#endif
        if (folder_.isEmpty())
            return;
        OwnTemporaryFiles::removeFolderOf(folder_, names);
    }
    BuildingPlace(const BuildingPlace&) = delete;
    BuildingPlace& operator=(const BuildingPlace&) = delete;

    // The system's error number when the folder or the file could not be
    // made; 0 when both were.
    int error() const {
        return error_;
    }
    QString file() const {
        return folder_ + QLatin1Char('/') + kNewName;
    }

    // Fills the new file with a copy of `source`.
    bool copyFrom(const QString& source) {
#if defined(Q_OS_UNIX)
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
            for (qsizetype done = 0; done < chunk.size();) {
                const ssize_t written =
                    ::write(descriptor_, chunk.constData() + done, size_t(chunk.size() - done));
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                    return false;
                done += written;
            }
        return in.error() == QFileDevice::NoError;
#else
        return QFile::remove(file()) && QFile::copy(source, file());
#endif
    }

    // Puts what was written to the made file on the disk, before it gets its
    // real name, so a crash right after publishing cannot leave a torn
    // database.
    void flushToDisk() const {
#if defined(Q_OS_UNIX)
        ::fsync(descriptor_);
#endif
    }

    // Whether the folder's path still names the folder made (not a link,
    // nor another folder put in its place): the engine opens the new file by
    // that path, and a refusal of links guards only its last part.
    bool folderStillNamed() const {
#if defined(Q_OS_UNIX)
        struct stat made {};
        struct stat named {};
        return ::fstat(folderDescriptor_, &made) == 0 &&
               ::lstat(QFile::encodeName(folder_).constData(), &named) == 0 && S_ISDIR(named.st_mode) &&
               named.st_dev == made.st_dev && named.st_ino == made.st_ino;
#else
        const QFileInfo info(folder_);
        return info.isDir() && !info.isSymLink();
#endif
    }
    QString folder() const {
        return folder_;
    }

    // Whether the name in the folder still holds the file this process made
    // (a regular file, the very one it keeps open): not a link, nor another
    // file put in its place; and whether the folder's path names it still.
    bool stillHoldsTheMadeFile() const {
#if defined(Q_OS_UNIX)
        struct stat made {};
        struct stat named {};
        return folderStillNamed() && ::fstat(descriptor_, &made) == 0 &&
               ::fstatat(folderDescriptor_, QFile::encodeName(kNewName).constData(), &named,
                         AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(named.st_mode) && named.st_dev == made.st_dev && named.st_ino == made.st_ino;
#else
        const QFileInfo info(file());
        return info.isFile() && !info.isSymLink();
#endif
    }

    // Gives the made file its real name where nothing stands there yet,
    // through the folder made (a link put in place of the folder's name
    // leads nowhere).
    FilePlacement::Outcome publish(const QString& target, QString* why) const {
#if defined(Q_OS_LINUX)
        const QByteArray name = QFile::encodeName(kNewName);
        if (::linkat(folderDescriptor_, name.constData(), AT_FDCWD, QFile::encodeName(target).constData(), 0) ==
            0) {
            ::unlinkat(folderDescriptor_, name.constData(), 0);
            return FilePlacement::Outcome::Placed;
        }
        const int error = errno;
        if (error == EEXIST)
            return FilePlacement::Outcome::Taken;
        if (error != EPERM && error != EOPNOTSUPP && error != EXDEV) {
            const bool full = error == ENOSPC || error == EDQUOT;
            if (why)
                *why = full ? FilePlacement::DiskFullText(target) : FilePlacement::CauseText(error);
            return full ? FilePlacement::Outcome::DiskFull : FilePlacement::Outcome::Failed;
        }
        // A file system without hard links: renamed by its name, checked
        // just before.
#endif
        return FilePlacement::MoveIntoFreePlace(file(), target, why);
    }

    // What stands at the name instead of the made file, for the office.
    QString replacement() const {
        return QFileInfo(file()).isSymLink() ? creationText("durch eine Verknüpfung", "da un collegamento")
                                             : creationText("durch eine andere Datei", "da un altro file");
    }

private:
    QString folder_;
    int error_ = 0;
#if defined(Q_OS_UNIX)
    int folderDescriptor_ = -1;
    int descriptor_ = -1;
#endif
};

// A link standing for one of the journal files beside a database, which
// the engine refuses to open (it follows no link there); empty for none.
QString linkedSideFile(const QString& database) {
    for (const char* suffix : kSideFiles)
        if (QFileInfo(database + QLatin1String(suffix)).isSymLink())
            return database + QLatin1String(suffix);
    return QString();
}

QString linkedSideFileText(const QString& sideFile) {
    return creationText("Unter dem Namen ihrer Protokolldatei '%1' steht eine Verknüpfung; sie wird nicht "
                        "benutzt. Bitte entfernen Sie die Verknüpfung.",
                        "Al nome del suo file di registro '%1' si trova un collegamento, che non viene "
                        "usato. Rimuovere il collegamento.")
        .arg(nativeCreationPath(sideFile));
}

// Put on the disk: the folder's entry of a file just published.
void flushFolderToDisk(const QString& folder) {
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder)
#endif
}

// The refusal when the folder the database is built in no longer stands at
// its name: the new file is not opened through what stands there.
[[noreturn]] void raiseFolderReplaced(const QString& path, const BuildingPlace& place) {
    const QString link =
        QFileInfo(place.folder()).isSymLink() ? QStringLiteral(" ") + FilePlacement::LinkText(place.folder()) : QString();
    DbError::raise(DbError::Provider,
                   creationText("Die Datenbank '%1' wurde nicht angelegt: Der Ordner '%2', in dem sie entsteht, "
                                "wurde während des Anlegens ersetzt.%3 Unter dem Namen der Datenbank wurde "
                                "nichts abgelegt.",
                                "Il database '%1' non è stato creato: la cartella '%2' in cui viene creato è "
                                "stata sostituita durante la creazione.%3 Al nome del database non è stato "
                                "salvato nulla.")
                       .arg(nativeCreationPath(path), nativeCreationPath(place.folder()), link));
}

// The refusal when the made file's name no longer holds it.
[[noreturn]] void raiseReplaced(const QString& path, const BuildingPlace& place) {
    if (!place.folderStillNamed())
        raiseFolderReplaced(path, place);
    DbError::raise(DbError::Provider,
                   creationText("Die Datenbank '%1' wurde nicht angelegt: Die neue Datei '%2' wurde während "
                                "des Anlegens %3 ersetzt. Unter dem Namen der Datenbank wurde nichts "
                                "abgelegt.",
                                "Il database '%1' non è stato creato: il nuovo file '%2' è stato "
                                "sostituito %3 durante la creazione. Al nome del database non è stato "
                                "salvato nulla.")
                       .arg(nativeCreationPath(path), nativeCreationPath(place.file()), place.replacement()));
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

// Builds the database in the made file and closes it again, leaving the one
// file without journal files beside it. The file is opened once, by a name
// no link may stand for, and the upgrade runs on that connection.
void buildIn(const QString& path, BuildingPlace& place, int companyNumber, bool upgrade,
             QStringList* upgradeFailures) {
    const QString file = place.file();
    const bool copied = upgrade && !templatePath().isEmpty();
    if (copied && !place.copyFrom(templatePath()))
        DbError::raise(DbError::Provider, creationText("Die Vorlage '%1' konnte nicht kopiert werden.",
                                                       "Impossibile copiare il modello '%1'.")
                                              .arg(nativeCreationPath(templatePath())));
    reachedStep(file);
    // Checked right before and right after the engine opens the file by its
    // path, before anything is written.
    if (!place.stillHoldsTheMadeFile())
        raiseReplaced(path, place);
    {
        SqliteConnection connection(file, true);
        if (!place.stillHoldsTheMadeFile())
            raiseReplaced(path, place);
        // Nobody else sees this file until it is complete, and it is flushed
        // to disk before it is published: no journal on disk is needed.
        connection.file().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        connection.file().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        if (copied)
            connection.Execute(QStringLiteral("UPDATE FS SET Firmennummer = %1;").arg(companyNumber));
        else
            createTables(connection, CompanyDatabaseCreation::deliveredStatements(), companyNumber);
        reachedStep(file);
        if (upgrade && !copied) {
            SchemaUpgrade schemaUpgrade(SchemaUpgrade::programVersion());
            schemaUpgrade.runOn(connection);
            if (!schemaUpgrade.stopReason().isEmpty())
                DbError::raise(DbError::Provider, schemaUpgrade.stopReason());
            if (upgradeFailures)
                *upgradeFailures = schemaUpgrade.unexpectedFailures();
            reachedStep(file);
        }
    }
    for (const char* suffix : kSideFiles)
        if (QFile::exists(file + QLatin1String(suffix)))
            DbError::raise(DbError::Provider,
                           creationText("Die neue Datenbank '%1' wurde nicht vollständig geschlossen.",
                                        "Il nuovo database '%1' non è stato chiuso completamente.")
                               .arg(nativeCreationPath(file)));
    place.flushToDisk();
    reachedStep(file);
}

// The refusal when a link, or a file with further names, stands at the new
// database's name: no database another workstation made for this firm.
void refuseLinkAtName(const QString& path) {
    if (const QString link = FilePlacement::NameRefusalText(path); !link.isEmpty())
        DbError::raise(DbError::Provider, creationText("Die Datenbank '%1' wurde nicht angelegt: %2",
                                                       "Il database '%1' non è stato creato: %2")
                                              .arg(nativeCreationPath(path), link));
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

void CompanyDatabaseCreation::SetStepHook(StepHook hook) {
    stepHook() = std::move(hook);
}

CompanyDatabaseCreation::Outcome CompanyDatabaseCreation::build(const QString& path, int companyNumber,
                                                                bool upgrade, QStringList* upgradeFailures) {
    JetAlterTable::install();
    if (upgradeFailures)
        upgradeFailures->clear();
    try {
        // A link at the name is no database another workstation made: it
        // is neither opened nor built over.
        refuseLinkAtName(path);
        if (QFileInfo::exists(path))
            return Outcome::AlreadyThere;
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            DbError::raise(DbError::Provider,
                           creationText("Der Ordner der Datenbank '%1' ist nicht vorhanden.",
                                        "La cartella del database '%1' non esiste.")
                               .arg(nativeCreationPath(path)));
        BuildingPlace place(path);
        if (place.error() != 0)
            DbError::raise(DbError::Provider, FilePlacement::UnwritableText(path, place.error()));
        try {
            buildIn(path, place, companyNumber, upgrade, upgradeFailures);
        } catch (const AppError&) {
            // Whatever failed, a file put in place of the new one is the cause.
            if (!place.stillHoldsTheMadeFile())
                raiseReplaced(path, place);
            throw;
        }
        if (!place.stillHoldsTheMadeFile())
            raiseReplaced(path, place);
        // The finished file takes its real name only where nothing stands
        // there: a database made meanwhile by another workstation stays.
        QString error;
        switch (place.publish(path, &error)) {
        case FilePlacement::Outcome::Placed:
            flushFolderToDisk(QFileInfo(path).absolutePath());
            return Outcome::Created;
        case FilePlacement::Outcome::Taken:
            refuseLinkAtName(path);
            return Outcome::AlreadyThere;
        case FilePlacement::Outcome::DiskFull:
        case FilePlacement::Outcome::Failed:
            DbError::raise(DbError::Provider,
                           creationText("Die Datenbank '%1' konnte nicht angelegt werden: %2",
                                        "Impossibile creare il database '%1': %2")
                               .arg(nativeCreationPath(path), error));
        }
    } catch (const AppError& e) {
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
    // A link at its name or a journal file's is not followed: the engine
    // would read (and make journal files beside) whatever it names.
    if (const QString refusal = DatabaseFileGuard::linkRefusal(path); !refusal.isEmpty()) {
        if (detail)
            *detail = refusal;
        return FileState::Unreadable;
    }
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
    const QString cause = linkedSideFile(path).isEmpty() ? DbError::causeText(db, rc)
                                                         : linkedSideFileText(linkedSideFile(path));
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
