#pragma once

#include <QString>
#include <chrono>

// Who may use a database file, across the processes of every workstation:
// lock files in the folder "<database>.users" beside it, held as record locks
// of the operating system, which end with the process that holds them (a
// crashed workstation leaves nothing that blocks the others). That folder
// and its lock files are used only as what they are: a link (or a file)
// standing in their place is never followed, so no lock and no file of
// this workstation lands in another firm's folder.
//
// Every process that has the database open holds the shared use lock. A
// restore holds it exclusively from before its check of the other users until
// the new file is in place: it cannot start while another process has the
// database open, and nobody opens the file while it is being replaced. The
// creation of a company database holds a lock of its own while it decides
// and builds, so two workstations never both replace a file.
//
// A task that must run on one workstation at a time (the bank collection,
// which writes one file and books what it holds) holds a task lock of its
// own name, exclusively, for as long as it runs; it writes its workstation
// (system user and computer) and login into the lock file, for whoever is
// refused meanwhile.
//
// The folder, its entries and its lock files get the rights the database
// file grants (UsersFolderRights), so workstations of other system users
// take the same locks.
//
// In one process the locks are counted, on one descriptor per lock file: the
// operating system keeps one lock per process and file, and closing any
// descriptor of the file would end it.
class DatabaseAccessLock {
public:
    enum class Kind { Use, Restore, Creation, Task };
    enum class State {
        Held,
        Refused,     // another holder stands in the way (also in this process)
        Unsupported, // no folder of lock files can be made here (a read-only
                     // folder or medium) or the file system has no locks:
                     // nothing is guarded
        Unsafe,      // a link or a file stands where the folder of the lock
                     // files or the lock file belongs, or this workstation
                     // cannot open them (no right to them, a folder in the
                     // lock file's place): they are not used, and the task
                     // is refused (refusalText() says why)
    };

    // One record of a task (one document being printed), by its number (0 or
    // more). A type of its own: a plain number could be read as a wait.
    struct Record {
        qint64 number;
    };

    // Takes the lock, waiting up to `wait` for a holder that stands in the
    // way.
    DatabaseAccessLock(const QString& databasePath, Kind kind,
                       std::chrono::milliseconds wait = std::chrono::milliseconds::zero());
    // The exclusive lock of a whole task; `task` names its lock file (letters
    // only).
    DatabaseAccessLock(const QString& databasePath, const QString& task,
                       std::chrono::milliseconds wait = std::chrono::milliseconds::zero());
    // The exclusive lock of one record of a task, not waited for: one byte of
    // the task's lock file at the record's number, so the task's other
    // records stay free and no file is left behind per record.
    DatabaseAccessLock(const QString& databasePath, const QString& task, Record record);
    // A lock file of the caller's choosing, in a folder the task writes to
    // anyway (so the lock can be taken wherever the task can run at all).
    // Others may write there too: a link at its name is never followed, and
    // the lock is refused as Unsafe.
    struct LockFile {
        QString path;
    };
    // The exclusive lock of a whole task on such a file, waiting up to
    // `wait`. The holder's workstation and login are written into the file,
    // for whoever is refused meanwhile (Holder).
    DatabaseAccessLock(const LockFile& file, std::chrono::milliseconds wait);
    ~DatabaseAccessLock();
    DatabaseAccessLock(const DatabaseAccessLock&) = delete;
    DatabaseAccessLock& operator=(const DatabaseAccessLock&) = delete;

    State state() const { return state_; }
    // Held elsewhere, or not to be taken here at all (Unsafe).
    bool refused() const { return state_ == State::Refused || state_ == State::Unsafe; }
    // Why an Unsafe lock was refused, naming the link or file and what it
    // stands for, in the firm's language; `heldElsewhere` for any other
    // refusal.
    QString refusalText(const QString& heldElsewhere) const {
        return refusal_.isEmpty() ? heldElsewhere : refusal_;
    }
    // Unsafe because this user lacks the right to the folder or the lock
    // file: refusalText() names whose it is and what it needs.
    bool unreachable() const { return unreachable_; }

    // Who holds the lock on such a file ("user@computer (login)"), as far as the
    // holder wrote it; empty when nobody did.
    static QString Holder(const LockFile& file);
    // Who holds the lock of a whole task, likewise: its holder writes it too.
    static QString Holder(const QString& databasePath, const QString& task);

    // Whether this process restores the database right now.
    static bool restoring(const QString& databasePath);
    // Whether this process has the database open (holds its use lock).
    static bool usedHere(const QString& databasePath);
    // Whether another process has the database open or restores it; true
    // where the file system cannot tell.
    static bool heldByOthers(const QString& databasePath);

private:
    void take(std::chrono::milliseconds wait);
    void takeRecord();
    void releaseRecord();

    QString key_;
    Kind kind_;
    bool ownFile_ = false; // a LockFile: its folder as the caller names it
    qint64 record_ = -1;   // the record of a record lock; -1: the whole file
    State state_ = State::Refused;
    QString refusal_; // of an Unsafe lock
    bool unreachable_ = false;
};
