#include "handheld/JourneymanCopies.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/DbErrors.h"
#include "core/db/RowsetXml.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QScopeGuard>
#include <cstring>
#include <filesystem>
#include <memory>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace JourneymanCopies {
namespace {

std::function<void(int)>& movedHook() {
    static std::function<void(int)> hook;
    return hook;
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

// A folder at a copy's path would stop the renames halfway; it is found
// before anything is replaced.
void refuseFolders(const QString& folder, const QStringList& tables) {
    for (const QString& table : tables) {
        const QString path = folder + table + QStringLiteral(".xml");
        std::error_code code;
        if (std::filesystem::symlink_status(QFile::encodeName(path).toStdString(), code).type() ==
            std::filesystem::file_type::directory)
            raiseUnwritable(
                path, LangText{"An ihrer Stelle steht ein Ordner.", "Al suo posto c'è una cartella."}.text());
    }
}

// A copy's data reaches the disk before its rename, so a crash right after
// cannot leave an empty copy under the real name.
bool onDisk(QFile& file) {
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

void writeTable(Connection& connection, const QString& table, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        raiseUnwritable(path, out.errorString());
    RecordsetPtr rows = connection.OpenForwardOnly(QStringLiteral("SELECT * FROM [%1]").arg(table));
    BlockWriter blocks(out);
    RowsetXml::Write(*rows, table, blocks);
    if (!blocks.flushBlock() || !out.flush() || !onDisk(out))
        raiseUnwritable(path, out.errorString());
}

} // namespace

void Write(Connection& connection, const QString& folder, const QStringList& tables) {
    if (tables.isEmpty())
        return;
    refuseFolders(folder, tables);
    const QString staging = OwnTemporaryFiles::makeFolderIn(folder, QStringLiteral("kopien"));
    if (staging.isEmpty())
        raiseUnwritable(folder, LangText{"Der Ordner für die neuen Dateien kann nicht angelegt werden.",
                                         "Non è possibile creare la cartella per i nuovi file."}
                                    .text());
    const auto removeStaging = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });
    for (const QString& table : tables)
        writeTable(connection, table, staging + QLatin1Char('/') + table + QStringLiteral(".xml"));
    int moved = 0;
    for (const QString& table : tables) {
        const QString target = folder + table + QStringLiteral(".xml");
        QString why;
        if (FilePlacement::MoveIntoPlace(staging + QLatin1Char('/') + table + QStringLiteral(".xml"), target,
                                         &why) != FilePlacement::Outcome::Placed)
            raiseUnwritable(target, why);
        if (movedHook())
            movedHook()(++moved);
    }
}

bool ClearUnfinished(const QString& folder) {
    // Our temporary files and folders there are the saves' own; one whose
    // process has ended belongs to a save that was killed. (Should the
    // folder be one where others of ours work too, a stale one of theirs
    // costs no more than one save of every table.)
    return OwnTemporaryFiles::clearStale(folder) > 0;
}

void SetMovedHook(std::function<void(int moved)> hook) {
    movedHook() = std::move(hook);
}

} // namespace JourneymanCopies
