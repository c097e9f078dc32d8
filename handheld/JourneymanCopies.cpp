#include "handheld/JourneymanCopies.h"

#include "core/db/DatabaseAccessLock.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/RowsetXml.h"
#include "core/db/SqliteConnection.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QRandomGenerator>
#include <QBuffer>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sqlite3.h>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace JourneymanCopies {
namespace {

const QString kStagingPurpose = QStringLiteral("kopien");
// Stands in the folder while the copies there are not one set: the old ones
// could not all be put back after a failed save.
const QString kUnfinishedMark = QStringLiteral(".kopien-unvollstaendig");
// A save of changed tables that did not complete leaves a mark of its own,
// naming those tables (one per line, "*" for every table), so the next
// save writes them whatever it was told changed. Each failed save makes a
// mark under a new name, so a save that read the file before another
// failed never takes the later mark away.
const QString kPendingPrefix = QStringLiteral(".kopien-offen-");
const QString kEveryTable = QStringLiteral("*");
// The claim's lock file lies in the folder the save writes anyway.
const QString kClaimFile = QStringLiteral(".kopien-sperre");
const QString kAsideSuffix = QStringLiteral(".alt");
// A save of a journeyman's copies takes a second or two: a workstation that
// finds another saving waits that long, not longer, and then says so.
constexpr std::chrono::seconds kClaimWait{5};

std::function<void(int)>& movedHook() {
    static std::function<void(int)> hook;
    return hook;
}

QString copyName(const QString& table) {
    return table + QStringLiteral(".xml");
}

// Gathers the XML writer's pieces (every name, quote and value comes on its
// own) and hands them to the file in large blocks: a piece passed to the
// file by itself costs more than its bytes.
class BlockWriter : public QIODevice {
public:
    explicit BlockWriter(QIODevice& file) : file_(file), block_(new char[kBlock]) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Writes what is gathered; false once a write to the file failed.
    bool flushBlock() {
        written_ = written_ && file_.write(block_.get(), used_) == used_;
        used_ = 0;
        return written_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (used_ + size > kBlock && !flushBlock())
            return -1;
        if (size > kBlock)
            return file_.write(data, size) == size ? size : -1;
        std::memcpy(block_.get() + used_, data, size_t(size));
        used_ += size;
        return size;
    }

private:
    static constexpr qint64 kBlock = 256 * 1024;
    QIODevice& file_;
    std::unique_ptr<char[]> block_;
    qint64 used_ = 0;
    bool written_ = true;
};

[[noreturn]] void raiseUnwritable(const QString& path, const QString& reason) {
    DbError::raise(DbError::Provider, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2")
                                          .arg(QDir::toNativeSeparators(path), reason));
}

// A save that cannot begin in the journeyman's folder at all.
[[noreturn]] void raiseFolderUnwritable(const QString& folder, const QString& reason) {
    DbError::raise(DbError::Provider,
                   QStringLiteral("Die Dateien im Ordner '%1' können nicht geschrieben werden: %2")
                       .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), reason));
}

[[noreturn]] void raiseDiskFull(const QString& path) {
    DbError::raise(DbError::Provider, FilePlacement::DiskFullText(path));
}

// Only a plain file is a copy: a link standing at a copy's name is replaced
// by the next save.
bool isCopy(const QString& path) {
    std::error_code code;
    return std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), code).type() ==
           std::filesystem::file_type::regular;
}

bool entryExists(const QString& path) {
    std::error_code code;
    return std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), code).type() !=
           std::filesystem::file_type::not_found;
}

// A folder at a copy's path would stop the renames halfway; it is found
// before anything is replaced.
void refuseFolders(const QString& folder, const QStringList& tables) {
    for (const QString& table : tables) {
        const QString path = folder + copyName(table);
        std::error_code code;
        if (std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), code).type() ==
            std::filesystem::file_type::directory)
            raiseUnwritable(path, QStringLiteral("An ihrer Stelle steht ein Ordner."));
    }
}

// The claim of a journeyman's folder for one save, held by the operating
// system's record lock on a file in the folder, which ends with the process.
// A lock file that is missing is made new first (never through a link), so
// a folder that refuses it tells why.
class FolderClaim {
public:
    explicit FolderClaim(const QString& folder) : file_(ClaimFile(folder)), madeError_(madeIfMissing(file_)) {
        if (madeError_ == 0)
            lock_.emplace(DatabaseAccessLock::LockFile{file_}, kClaimWait);
    }
    DatabaseAccessLock::State state() const {
        return lock_ ? lock_->state() : DatabaseAccessLock::State::Unsupported;
    }
    // Why no lock could be set where none is held: the workstation may not
    // write the folder, the medium is read-only, the folder is missing, or
    // a link or a folder stands at the lock file's name. Empty where the
    // lock file is there to be written and the file system has no locks.
    QString refusal() const {
        if (madeError_ != 0)
            return FilePlacement::WriteCauseText(madeError_);
        if (state() == DatabaseAccessLock::State::Unsafe)
            return lock_->refusalText(QString()); // a link at the lock file's name
        if (QFileInfo(file_).isDir())
            return QStringLiteral("In diesem Ordner kann keine Sperre gesetzt werden, denn an der Stelle der "
                                  "Sperrdatei '%1' steht ein Ordner.")
                .arg(QDir::toNativeSeparators(file_));
#if defined(Q_OS_UNIX)
        if (::access(QFile::encodeName(file_).constData(), W_OK) != 0)
            return FilePlacement::CauseText(errno);
#endif
        return QString();
    }

private:
    // 0, or the system's error number where the missing file cannot be made.
    static int madeIfMissing(const QString& file) {
        FilePlacement::NewFile made(file);
        if (!made.created())
            return made.failure() == EEXIST ? 0 : made.failure();
        return made.finish() ? 0 : made.failure();
    }

    QString file_;
    int madeError_;
    std::optional<DatabaseAccessLock> lock_;
};

void markUnfinished(const QString& folder) {
    QFile mark(folder + kUnfinishedMark);
    if (mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        mark.close();
}

// Under the claim every temporary entry of ours in the folder is a dead
// save's, whichever host made it. The set is marked unfinished before the
// first goes.
bool clearDeadSaves(const QString& folder) {
    bool found = false;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!OwnTemporaryFiles::isOurs(entry.fileName()))
            continue;
        if (!found)
            markUnfinished(folder);
        found = true;
        if (entry.isDir() && !entry.isSymLink())
            OwnTemporaryFiles::removeEntriesOf(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return found;
}

// The marks of saves that did not complete, and the tables they name.
struct PendingMarks {
    QStringList files;
    QStringList tables;
    bool everyTable = false;
};

PendingMarks pendingIn(const QString& folder) {
    PendingMarks pending;
    for (const QFileInfo& entry : QDir(folder).entryInfoList({kPendingPrefix + QLatin1Char('*')},
                                                              QDir::Files | QDir::Hidden | QDir::System)) {
        pending.files << entry.fileName();
        QFile mark(entry.absoluteFilePath());
        // A mark that cannot be read says nothing of its tables: all go.
        if (!isCopy(entry.absoluteFilePath()) || !mark.open(QIODevice::ReadOnly)) {
            pending.everyTable = true;
            continue;
        }
        for (const QString& table : QString::fromUtf8(mark.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (table == kEveryTable)
                pending.everyTable = true;
            else
                pending.tables << table;
    }
    return pending;
}

// The tables of the marks this process could not make (a full disk, a
// folder that refuses them), by folder: at least its own next save there
// writes them.
struct UnmarkedTables {
    QMutex mutex;
    QHash<QString, QStringList> byFolder;
};

UnmarkedTables& unmarked() {
    static UnmarkedTables tables;
    return tables;
}

QString folderKey(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

void addUnmarked(PendingMarks& pending, const QString& folder) {
    UnmarkedTables& memory = unmarked();
    const QMutexLocker lock(&memory.mutex);
    for (const QString& table : memory.byFolder.value(folderKey(folder)))
        if (table == kEveryTable)
            pending.everyTable = true;
        else
            pending.tables << table;
}

void forgetUnmarked(const QString& folder) {
    UnmarkedTables& memory = unmarked();
    const QMutexLocker lock(&memory.mutex);
    memory.byFolder.remove(folderKey(folder));
}

// Marks the tables for the next save; none named: every table. A mark that
// cannot be made (the folder refuses it, the disk is full) leaves nothing
// behind, and this process keeps its tables instead: false then.
bool markPending(const QString& folder, const QStringList& tables) {
    const QString path = folder + kPendingPrefix +
                         QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray named = (tables.isEmpty() ? kEveryTable : tables.join(QLatin1Char('\n'))).toUtf8();
    FilePlacement::NewFile mark(path);
    if (mark.created()) {
        mark.write(named);
        if (mark.finish())
            return true;
        QFile::remove(path);
    }
    UnmarkedTables& memory = unmarked();
    const QMutexLocker lock(&memory.mutex);
    memory.byFolder[folderKey(folder)] << QString::fromUtf8(named).split(QLatin1Char('\n'));
    return false;
}

// A refusal whose tables only this workstation knows to be unwritten: the
// office must save again from here, for another workstation's save would
// leave them as they are and still succeed. Said on the refusal's first
// line, which is the one the office reads.
QString keptHere(const QString& refusal) {
    const QString advice =
        QStringLiteral(" Welche Tabellen noch zu schreiben sind, weiß nur dieser Arbeitsplatz: "
                       "bitte von diesem Arbeitsplatz aus erneut speichern.");
    qsizetype end = refusal.indexOf(QLatin1Char('\n'));
    if (end < 0)
        end = refusal.size();
    if (end > 0 && refusal.at(end - 1) == QLatin1Char('\r'))
        --end;
    return QString(refusal).insert(end, advice);
}

[[noreturn]] void raiseKeptHere(const AppError& failure) {
    throw AppError(failure.err.Number, keptHere(failure.err.Description), failure.err.Source);
}

// The tables a save was told to write, for its mark when it does not
// complete: those of `changed` the layout has (empty, meaning every table,
// when `changed` is null).
QStringList toWrite(const QStringList& tables, const QStringList* changed) {
    if (!changed)
        return {};
    QStringList named;
    for (const QString& table : tables)
        if (changed->contains(table, Qt::CaseInsensitive))
            named << table;
    return named;
}

// Writes a copy at `path` through `fill`; a failure names the copy's
// `target`.
void writeCopy(const QString& path, const QString& target, const std::function<void(QIODevice&)>& fill) {
    FilePlacement::NewFile out(path);
    if (!out.created())
        raiseUnwritable(path, out.reason());
    BlockWriter blocks(out);
    try {
        fill(blocks);
    } catch (const AppError&) {
        // A block the file refused stops the writing halfway: the file says
        // why (a full disk named with the copy), not the writer.
        if (out.diskFull())
            raiseDiskFull(target);
        if (out.failure())
            raiseUnwritable(target, out.reason());
        throw;
    }
    blocks.flushBlock();
    if (out.finish())
        return;
    if (out.diskFull())
        raiseDiskFull(target);
    raiseUnwritable(target, out.reason());
}

void writeRows(Connection& connection, const QString& table, QIODevice& out) {
    RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral("SELECT * FROM [%1]").arg(table));
    RowsetXml::Write(*rows, table, out);
}

// In the rollback journal a reader holds back every other workstation's
// commit until it ends; in the log (WAL) readers hold nobody back.
bool rollbackJournal(SqliteConnection& connection) {
    Statement mode(connection.file(), QStringLiteral("PRAGMA journal_mode"));
    const bool log = sqlite3_step(mode) == SQLITE_ROW &&
                     QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)))
                             .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    sqlite3_reset(mode);
    return !log;
}

// Every table is read in one read transaction, so the copies show one
// moment of the file though another workstation commits meanwhile. In the
// rollback journal (a network share) the copies are made in memory inside
// it and written to the files only after it ended, so other workstations'
// commits wait for the reading alone, not for the disk or the network.
void writeAll(SqliteConnection& connection, const QString& folder, const QString& staging,
              const QStringList& tables) {
    const auto path = [&staging](const QString& table) -> QString {
        return staging + QLatin1Char('/') + copyName(table);
    };
    const bool inMemory = rollbackJournal(connection);
    QList<QByteArray> copies;
    {
        const bool reading = connection.BeginReadTrans();
        const auto endReading = qScopeGuard([&] {
            if (reading)
                connection.RollbackTrans();
        });
        for (const QString& table : tables) {
            if (!inMemory) {
                writeCopy(path(table), folder + copyName(table),
                          [&](QIODevice& out) { writeRows(connection, table, out); });
                continue;
            }
            QBuffer copy;
            copy.open(QIODevice::WriteOnly);
            writeRows(connection, table, copy);
            copies << copy.data();
        }
    }
    for (qsizetype t = 0; t < copies.size(); ++t)
        writeCopy(path(tables.at(t)), folder + copyName(tables.at(t)),
                  [&](QIODevice& out) { out.write(copies.at(t)); });
}

bool moved(const QString& from, const QString& to, QString* why, bool* full) {
    const FilePlacement::Outcome outcome = FilePlacement::MoveIntoPlace(from, to, why);
    *full = outcome == FilePlacement::Outcome::DiskFull;
    return outcome == FilePlacement::Outcome::Placed;
}

// The renames of one save: each old copy is moved aside into the staging
// folder, then the new one into its place. When one fails, what was placed
// is taken back and the old copies return.
class Renames {
public:
    Renames(QString folder, QString staging) : folder_(std::move(folder)), staging_(std::move(staging)) {}

    void placeAll(const QStringList& tables) {
        for (const QString& table : tables) {
            QString why;
            bool full = false;
            const QString target = folder_ + copyName(table);
            const QString aside = staging_ + QLatin1Char('/') + copyName(table) + kAsideSuffix;
            const bool hadOld = entryExists(target);
            if (hadOld && !keptAside(target, aside, &why, &full))
                fail(target, why, full);
            done_.append({table, hadOld, false});
            if (!moved(staging_ + QLatin1Char('/') + copyName(table), target, &why, &full))
                fail(target, why, full);
            done_.last().placed = true;
            if (movedHook())
                movedHook()(done_.size());
        }
    }

private:
    struct Step {
        QString table;
        bool hadOld;
        bool placed;
    };

    // The old copy is kept aside under a second name, a hard link, while its
    // own name stays: the new copy then replaces it in one rename, and a
    // reader never finds the name missing. A file system without hard
    // links gets a copy of the old copy instead; anything but a file (a
    // link planted there) is moved aside as it is.
    static bool keptAside(const QString& target, const QString& aside, QString* why, bool* full) {
        if (!isCopy(target))
            return moved(target, aside, why, full);
        std::error_code code;
        std::filesystem::create_hard_link(QFile::encodeName(target).toStdString(),
                                          QFile::encodeName(aside).toStdString(), code);
        if (!code)
            return true;
        const FilePlacement::Outcome copied = FilePlacement::CopyIntoPlace(target, aside, why);
        *full = copied == FilePlacement::Outcome::DiskFull;
        return copied == FilePlacement::Outcome::Placed;
    }

    [[noreturn]] void fail(const QString& target, const QString& why, bool full) {
        putBack();
        if (full)
            raiseDiskFull(target);
        raiseUnwritable(target, why);
    }

    void putBack() {
        bool whole = true;
        for (auto step = done_.crbegin(); step != done_.crend(); ++step) {
            const QString target = folder_ + copyName(step->table);
            QString why;
            bool full = false;
            if (step->hadOld)
                whole = moved(staging_ + QLatin1Char('/') + copyName(step->table) + kAsideSuffix, target,
                              &why, &full) &&
                        whole;
            else if (step->placed)
                whole = QFile::remove(target) && whole;
        }
        if (!whole)
            markUnfinished(folder_);
    }

    QString folder_;
    QString staging_;
    QList<Step> done_;
};

// The tables `changed` names, those a failed save marked, and those without
// a copy; every table when `changed` is null or the set is unfinished. In
// the layout's order.
QStringList chosenTables(const QString& folder, const QStringList& tables, const QStringList* changed,
                         const PendingMarks& pending, bool everyTable) {
    QStringList chosen;
    for (const QString& table : tables)
        if (everyTable || !changed || changed->contains(table, Qt::CaseInsensitive) ||
            pending.tables.contains(table, Qt::CaseInsensitive) || !isCopy(folder + copyName(table)))
            chosen.append(table);
    return chosen;
}

QStringList stagingNames(const QStringList& tables) {
    QStringList names;
    for (const QString& table : tables)
        names << copyName(table) << copyName(table) + kAsideSuffix;
    return names;
}

} // namespace

QString ClaimFile(const QString& folder) {
    return QDir(folder).filePath(kClaimFile);
}

void Write(SqliteConnection& connection, const QString& folder, const QStringList& tables,
           const QStringList* changed) {
    const FolderClaim claim(folder);
    if (claim.state() != DatabaseAccessLock::State::Held) {
        const QStringList named = toWrite(tables, changed);
        const bool marked = (changed && named.isEmpty()) || markPending(folder, named);
        try {
            const QString holder = DatabaseAccessLock::Holder({ClaimFile(folder)});
            if (claim.state() == DatabaseAccessLock::State::Refused)
                raiseFolderUnwritable(
                    folder, QStringLiteral("Die Dateien dieses Gesellen werden gerade an einem anderen "
                                           "Arbeitsplatz gespeichert%1. Sie werden beim nächsten "
                                           "Speichern geschrieben.")
                                .arg(holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder)));
            if (const QString refusal = claim.refusal(); !refusal.isEmpty())
                raiseFolderUnwritable(folder, refusal);
            raiseFolderUnwritable(
                folder, QStringLiteral("In diesem Ordner kann keine Sperre gesetzt werden; ohne sie "
                                       "könnten zwei Arbeitsplätze die Dateien zugleich schreiben. "
                                       "Bitte wählen Sie für die Dateien des Gesellen einen anderen "
                                       "Ordner."));
        } catch (const AppError& failure) {
            if (marked)
                throw;
            raiseKeptHere(failure);
        }
    }
    // Under the claim every temporary entry of ours is a dead save's.
    clearDeadSaves(folder);
    // The marks are read before the file: a save that fails after this one
    // began reading leaves its mark for the next.
    PendingMarks pending = pendingIn(folder);
    addUnmarked(pending, folder);
    const bool everyTable = pending.everyTable || entryExists(folder + kUnfinishedMark);
    const QStringList chosen = chosenTables(folder, tables, changed, pending, everyTable);
    if (chosen.isEmpty())
        return;
    try {
        refuseFolders(folder, chosen);
        int stagingError = 0;
        const QString staging = OwnTemporaryFiles::makeFolderIn(folder, kStagingPurpose, &stagingError);
        if (staging.isEmpty())
            raiseFolderUnwritable(folder,
                                  QStringLiteral("Der Ordner für die neuen Dateien kann nicht angelegt "
                                                 "werden: %1")
                                      .arg(FilePlacement::WriteCauseText(stagingError)));
        const auto removeStaging =
            qScopeGuard([&] { OwnTemporaryFiles::removeFolderOf(staging, stagingNames(chosen)); });
        writeAll(connection, folder, staging, chosen);
        Renames(folder, staging).placeAll(chosen);
    } catch (const AppError& failure) {
        if (markPending(folder, chosen))
            throw;
        raiseKeptHere(failure);
    } catch (...) {
        markPending(folder, chosen);
        throw;
    }
    for (const QString& mark : pending.files)
        QFile::remove(folder + mark);
    forgetUnmarked(folder);
    if (chosen.size() == tables.size())
        QFile::remove(folder + kUnfinishedMark);
}

void SetMovedHook(std::function<void(int moved)> hook) {
    movedHook() = std::move(hook);
}

} // namespace JourneymanCopies
