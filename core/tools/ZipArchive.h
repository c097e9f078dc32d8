#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Zip archives of the backup, restore and update windows (libzip). Results
// use the codes of the archive layer (XCeedConst): 0 done, 40 some files were
// skipped (listed with their reason), anything else an error.
namespace ZipArchive {

enum Code : int {
    Done = 0,
    SomeSkipped = 40,
    Empty = 50,
    NotFound = 100,
    Damaged = 110,
    Aborted = 190,
    WriteFailed = 300,
    CreateFailed = 310,
};

struct Skipped {
    QString name;
    int reason = 0; // XCeedConst::ZipErrorText
    QString detail; // our own explanation, when there is one
};

struct Result {
    int code = Done;
    QList<Skipped> skipped;
    QString message; // why an error happened, in the firm's language
};

struct Progress {
    QString fileName;
    qint64 fileSize = 0;
    int filesDone = 0;
    int filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    int percent = 0;
};

struct Callbacks {
    std::function<void(const Progress&)> progress;
    // True to abort the running operation.
    std::function<bool()> cancelled;
    // Asked for each file that exists already: MsgResult Yes replaces it, No
    // skips it, Cancel skips it and aborts. Unset: files are replaced.
    std::function<int(const QString& targetPath)> replaceQuestion;
};

struct Entry {
    QString sourcePath; // the file to store
    QString name;       // its name in the archive ("folder/file")
};

// Writes the archive (replacing an old one) with the highest compression.
// Files that are missing or cannot be read are skipped (code 40).
Result create(const QString& zipPath, const QList<Entry>& entries, const Callbacks& callbacks = {});

// Extracts every entry below `targetFolder`. An archive with an entry that
// would land outside the folder (an absolute path, a drive, "..") is refused
// as a whole before anything is written. Each file is written to a temporary
// file beside its target and renamed into place. Targets listed in
// `databasePaths` are restored as databases (DatabaseSnapshot::restore):
// checked first, the replaced file kept.
Result extract(const QString& zipPath, const QString& targetFolder, const Callbacks& callbacks = {},
               const QStringList& databasePaths = {});

struct ListedEntry {
    QString name;
    qint64 size = 0;
    qint64 compressedSize = 0;
};
// The entries of an archive; empty when it cannot be read.
QList<ListedEntry> list(const QString& zipPath);

// Whether an entry name stays inside the folder it is extracted into.
bool isSafeEntryName(const QString& name);

// The skipped-file list: per file a line of the name padded or cut to 30
// characters and the reason, each line ending in CR LF.
QString skippedText(const QList<Skipped>& skipped);

} // namespace ZipArchive
