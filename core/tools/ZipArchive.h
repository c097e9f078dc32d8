#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Zip archives of the backup, restore and update windows (libzip). Results
// use the codes of the archive layer (ArchiveCodes): 0 done, 40 some files were
// skipped (listed with their reason), anything else an error.
namespace ZipArchive {

enum Code : int {
    Done = 0,
    SomeSkipped = 40,
    Empty = 50,
    NotFound = 100,
    Damaged = 110,
    Aborted = 190,
    DiskFull = 150,
    WriteFailed = 300,
    CreateFailed = 310,
};

struct Skipped {
    QString name;
    int reason = 0; // ArchiveCodes::ZipErrorText; OwnReason: the detail alone
    QString detail; // our own explanation, when there is one
};
inline constexpr int OwnReason = -1;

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

// Where an entry of an archive goes when it is extracted.
struct Placement {
    enum class Kind {
        Refused, // no place a restore writes to: not extracted, listed as skipped
        Ignored, // the journal of a database (-wal, -shm, -journal): never applied to a restored file
        File,    // a file put in place of `target`
        Database // a database restored over `target` (DatabaseSnapshot::restore)
    };
    Kind kind = Kind::Refused;
    QString target;
    QString root;                // File: the folder the target must stay inside, links resolved
    bool companyDatabase = true; // Database: a company database, not a journeyman's
};
using Placer = std::function<Placement(const QString& entryName)>;

// Every entry below `folder`; journal files of databases ignored, the users
// folders of databases and our temporary files refused, the files in
// `databasePaths` restored as company databases.
Placer placeBelow(const QString& folder, const QStringList& databasePaths = {});

// Extracts the archive: every entry first into a private temporary folder
// inside `workFolder`, then each placed entry to its place (a file by an
// atomic rename, a database through DatabaseSnapshot::restore); refused and
// ignored entries are never written anywhere. An archive with an entry that
// would leave its folder (an absolute path, a drive, "..") or that unpacks to
// far more than its packed size is refused as a whole before anything is
// written, and so is one that does not fit on the disk (code DiskFull).
Result extract(const QString& zipPath, const Placer& placer, const QString& workFolder,
               const Callbacks& callbacks = {});
// Every entry below `targetFolder` (placeBelow), worked on there.
Result extract(const QString& zipPath, const QString& targetFolder, const Callbacks& callbacks = {});

// Whether an entry is the journal of a database (-wal, -shm, -journal).
bool isDatabaseJournal(const QString& name);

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
