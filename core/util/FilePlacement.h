#pragma once

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <functional>

// Putting a finished file in its place. The move is a rename, which replaces
// whatever entry stands at the target: a file, or a symbolic link, which is
// replaced itself and never followed. So a link planted in a folder the
// program writes to cannot lead a write to a file outside it.
//
// Every reason these functions give is in the firm's language: never the
// system's own text, whose language is the machine's.
namespace FilePlacement {

// Taken: an entry under the target's name may not be replaced (for
// MoveIntoFreePlace any entry, for the others a folder that is not empty).
enum class Outcome { Placed, DiskFull, Failed, Taken };

// Moves `source` to `target`. When the two lie on different file systems the
// file is first copied to a new name beside the target and renamed from
// there. Failed or DiskFull with the reason in *why; `source` then stays.
Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why);

// As MoveIntoPlace, but never replaces anything standing at `target` (a
// link or a folder included): Taken then, and `source` stays.
Outcome MoveIntoFreePlace(const QString& source, const QString& target, QString* why);

// Copies `source` to a new file beside `target` and moves it into place once
// whole; `source` stays. Failed or DiskFull with the reason in *why, which
// names `source` where it could not be read.
Outcome CopyIntoPlace(const QString& source, const QString& target, QString* why);

// Writes a file through `write` under a new name beside `target` and moves
// it into place once complete; what was written is removed when it is not
// placed, also when `write` throws. A failure of the file (a full disk
// named with the file and its folder) comes back with its reason in *why,
// whatever `write` threw then; any other exception of `write` is passed on.
Outcome WriteInto(const QString& target, const std::function<void(QIODevice&)>& write, QString* why);

// "The file cannot be written into the folder: the disk is full", in the
// firm's language.
QString DiskFullText(const QString& path);

// What a system error number means for a file, in the firm's language: a
// full disk, no permission, a read-only medium, a missing folder, a fault
// of the medium or the network, ...
QString CauseText(int error);

// The system's error number behind a failure of a Qt file, 0 for none.
int ErrorOf(const QFileDevice& file);

// Where a file or folder is being made or written: what the system's error
// number means, a missing entry being the folder.
QString WriteCauseText(int error);

// "'<path>' is a link to another place, through which nothing is written",
// in the firm's language.
QString LinkText(const QString& path);

// Whether a file stands at `path` (itself, not a link) that has further
// names: hard links, through which two names would be one file. The
// database engine keeps its journal files by name, so two names of one
// database would be written as two databases.
bool HasOtherNames(const QString& path);

// "'<path>' is a hard link: the same file has another name too, through
// which nothing is written", in the firm's language.
QString OtherNamesText(const QString& path);

// LinkText for a link at `path`, OtherNamesText for a file with further
// names there; empty where the name is the file's only one (or nothing).
QString NameRefusalText(const QString& path);

// The first entry along `path`, from its root, that is a symbolic link;
// empty when none is.
QString LinkOnPath(const QString& path);

// "The file cannot be written into the folder: <cause>", in the firm's
// language.
QString UnwritableText(const QString& path, int error);
QString UnwritableText(const QString& path, const QString& cause);

// Why writing into `device` failed, in the firm's language: a full disk
// with the file and its folder, or the file and the cause; for a device
// that is no file, its own reason where it gives one.
QString WriteFailureText(const QIODevice& device);

// A file made under a name that did not exist (no link can stand there
// either), written and put on disk before it is used. Writes fail as the
// disk makes them fail: a full disk is told apart. What is written is
// gathered into blocks and handed to the system a block at a time (when a
// block is full, at flush(), close() and finish()), so a writer handing over
// many small pieces costs few system calls; a failure of any block fails
// the file.
class NewFile : public QIODevice {
public:
    explicit NewFile(const QString& path);
    ~NewFile() override;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const;
    QString path() const { return path_; }
    // Hands what is gathered to the system; false when any write failed.
    bool flush();
    // Flushes; the file stays made until finish() or the end of the object.
    void close() override;
    qint64 bytesToWrite() const override { return qint64(pending_.size()); }
    // Flushes and puts the data on disk; false when any write failed. The
    // file is closed either way.
    bool finish();
    bool diskFull() const { return full_; }
    // The system's error number of the first failure, 0 for none.
    int failure() const { return error_; }
    // Why the file could not be made or written (also the device's
    // errorString()).
    QString reason() const { return reason_; }
    // The cause alone, without the file's name (a full disk too); empty
    // while nothing failed.
    QString cause() const { return error_ ? WriteCauseText(error_) : QString(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void failed(int error);
    void closeFile();
    // Writes `size` bytes straight to the file; false after a failure.
    bool writeBlock(const char* data, qint64 size);

    static constexpr qsizetype kBlockSize = 64 * 1024;
    QByteArray pending_; // written, not yet handed to the system

    QString path_;
#if defined(Q_OS_UNIX)
    int handle_ = -1;
#else
    QFile file_;
#endif
    bool full_ = false;
    int error_ = 0;
    QString reason_;
};

// For tests: a rename, a write or the making of a new file or folder (a
// NewFile, a folder of OwnTemporaryFiles) that fails with the error number
// the hook returns for its paths (0: as the disk does), as on a full,
// write-protected or lost medium. `write` is asked once for each block a
// NewFile hands to the system, as the disk would be. `made` is told of each new file or folder
// once it stands, so a test can change what stands there as another process
// could. Empty hooks end it.
struct Faults {
    std::function<int(const QString& from, const QString& to)> rename = {};
    std::function<int(const QString& path)> write = {};
    std::function<int(const QString& path)> create = {};
    std::function<void(const QString& path)> made = {};
};
void InjectFaults(Faults faults);

// The error number an injected fault gives for making `path`, 0 for none;
// and telling the injected watcher that `path` was made.
int InjectedCreateError(const QString& path);
void TellMade(const QString& path);

} // namespace FilePlacement
