#include "handheld/JourneymanCopies.h"

#include "core/base/LangText.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/DbErrors.h"
#include "core/db/RowsetXml.h"
#include "core/db/SqliteConnection.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <cstring>
#include <filesystem>
#include <memory>

namespace JourneymanCopies {
namespace {

const QString kStagingPurpose = QStringLiteral("kopien");
// Stands in the folder while the copies there are not one set: the old ones
// could not all be put back after a failed save.
const QString kUnfinishedMark = QStringLiteral(".kopien-unvollstaendig");
const QString kAsideSuffix = QStringLiteral(".alt");
constexpr std::chrono::seconds kClaimWait{60};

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
            raiseUnwritable(
                path, LangText{"An ihrer Stelle steht ein Ordner.", "Al suo posto c'è una cartella."}.text());
    }
}

// The claim of a journeyman's folder for one save, held by the operating
// system's record lock, which ends with the process.
class FolderClaim {
public:
    FolderClaim(const QString& folder, std::chrono::milliseconds wait)
        : lock_(QDir::cleanPath(folder), QStringLiteral("Gesellenkopien"), wait) {}
    bool refused() const { return lock_.refused(); }
    // Whether no other save can be working in the folder now.
    bool alone() const { return lock_.state() == DatabaseAccessLock::State::Held; }

private:
    DatabaseAccessLock lock_;
};

// Removes a staging folder a dead save left: each entry by name (a link
// goes itself), then the folder.
bool clearDeadStaging(const QFileInfo& staging) {
    QStringList names;
    for (const QFileInfo& entry :
         QDir(staging.absoluteFilePath())
             .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!entry.isDir() || entry.isSymLink())
            names.append(entry.fileName());
    return OwnTemporaryFiles::removeFolderOf(staging.absoluteFilePath(), names);
}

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
            clearDeadStaging(entry);
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return found;
}

// A dead save may have stopped between its renames: the set is marked
// unfinished before its leftovers go, so the next save writes every table
// even when the leftovers were cleared by another run.
bool unfinishedSet(const QString& folder, const FolderClaim& claim) {
    if (!claim.alone() && OwnTemporaryFiles::clearStale(folder) > 0)
        markUnfinished(folder);
    else if (claim.alone())
        clearDeadSaves(folder);
    return entryExists(folder + kUnfinishedMark);
}

// Writes the copy of `table` at `path`; a failure names the copy's `target`.
void writeTable(Connection& connection, const QString& table, const QString& path, const QString& target) {
    FilePlacement::NewFile out(path);
    if (!out.created())
        raiseUnwritable(path, out.reason());
    RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral("SELECT * FROM [%1]").arg(table));
    BlockWriter blocks(out);
    try {
        RowsetXml::Write(*rows, table, blocks);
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

// Every table is read in one read transaction, so the copies show one
// moment of the file though another workstation commits meanwhile.
void writeAll(SqliteConnection& connection, const QString& folder, const QString& staging,
              const QStringList& tables) {
    const bool reading = connection.BeginReadTrans();
    const auto endReading = qScopeGuard([&] {
        if (reading)
            connection.RollbackTrans();
    });
    for (const QString& table : tables)
        writeTable(connection, table, staging + QLatin1Char('/') + copyName(table), folder + copyName(table));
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
            if (hadOld && !moved(target, aside, &why, &full))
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

QStringList chosenTables(const QString& folder, const QStringList& tables, const QStringList* changed,
                         bool everyTable) {
    QStringList chosen;
    for (const QString& table : tables)
        if (everyTable || !changed || changed->contains(table, Qt::CaseInsensitive) ||
            !isCopy(folder + copyName(table)))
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

void Write(SqliteConnection& connection, const QString& folder, const QStringList& tables,
           const QStringList* changed) {
    const FolderClaim claim(folder, kClaimWait);
    if (claim.refused())
        raiseUnwritable(folder, LangText{"Die Dateien dieses Gesellen werden gerade an einem anderen "
                                         "Arbeitsplatz gespeichert. Bitte später erneut versuchen.",
                                         "I file di questo garzone vengono salvati in questo momento "
                                         "da un'altra postazione. Riprovare più tardi."}
                                    .text());
    const QStringList chosen = chosenTables(folder, tables, changed, unfinishedSet(folder, claim));
    if (chosen.isEmpty())
        return;
    refuseFolders(folder, chosen);
    const QString staging = OwnTemporaryFiles::makeFolderIn(folder, kStagingPurpose);
    if (staging.isEmpty())
        raiseUnwritable(folder, LangText{"Der Ordner für die neuen Dateien kann nicht angelegt werden.",
                                         "Non è possibile creare la cartella per i nuovi file."}
                                    .text());
    const auto removeStaging =
        qScopeGuard([&] { OwnTemporaryFiles::removeFolderOf(staging, stagingNames(chosen)); });
    writeAll(connection, folder, staging, chosen);
    Renames(folder, staging).placeAll(chosen);
    if (chosen.size() == tables.size())
        QFile::remove(folder + kUnfinishedMark);
}

void SetMovedHook(std::function<void(int moved)> hook) {
    movedHook() = std::move(hook);
}

} // namespace JourneymanCopies
