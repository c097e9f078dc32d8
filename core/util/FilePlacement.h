#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>

// Putting a finished file in its place. The move is a rename, which replaces
// whatever entry stands at the target: a file, or a symbolic link, which is
// replaced itself and never followed. So a link planted in a folder the
// program writes to cannot lead a write to a file outside it.
namespace FilePlacement {

enum class Outcome { Placed, DiskFull, Failed };

// Moves `source` to `target`. When the two lie on different file systems the
// file is first copied to a new name beside the target and renamed from
// there. Failed or DiskFull with the reason in *why; `source` then stays.
Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why);

// Writes a file through `write` under a new name beside `target` and moves
// it into place once complete; what was written is removed when it is not
// placed. The reason in *why otherwise (a full disk named with the file and
// its folder).
Outcome WriteInto(const QString& target, const std::function<void(QIODevice&)>& write, QString* why);

// "The file cannot be written into the folder: the disk is full", in the
// firm's language.
QString DiskFullText(const QString& path);

// A file made under a name that did not exist (no link can stand there
// either), written and put on disk before it is used. Writes fail as the
// disk makes them fail: a full disk is told apart.
class NewFile : public QIODevice {
public:
    explicit NewFile(const QString& path);
    ~NewFile() override;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool created() const { return file_.isOpen(); }
    // Flushes and puts the data on disk; false when any write failed. The
    // file is closed either way.
    bool finish();
    bool diskFull() const { return full_; }
    // Why the file could not be made or written.
    QString reason() const { return reason_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void failed(int error);

    QFile file_;
    bool full_ = false;
    QString reason_;
};

// For tests: a rename or a write that fails with the error number the hook
// returns for its paths (0: as the disk does). Empty hooks end it.
struct Faults {
    std::function<int(const QString& from, const QString& to)> rename;
    std::function<int(const QString& path)> write;
};
void InjectFaults(Faults faults);

} // namespace FilePlacement
