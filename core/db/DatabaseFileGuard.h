#pragma once

#include "core/db/DatabaseAccessLock.h"

#include <QString>
#include <optional>

// What keeps a database file that this process has open the one at its path:
// the shared use lock (a restore waits for it, and no newcomer opens the file
// while a restore replaces it), the entry in ProtectedFiles, and the
// identity of the file opened, which every write transaction checks, so that
// a connection never writes into a file that was replaced under it.
class DatabaseFileGuard {
public:
    // Takes the use lock, waiting a few seconds for a restore that is
    // running; throws AppError when the restore keeps the file.
    explicit DatabaseFileGuard(const QString& path);
    ~DatabaseFileGuard();
    DatabaseFileGuard(const DatabaseFileGuard&) = delete;
    DatabaseFileGuard& operator=(const DatabaseFileGuard&) = delete;

    // Called once SQLite has the file open: remembers which file it is.
    void opened();
    // Whether the path names another file than the one opened, or none.
    bool replaced() const;
    // Throws AppError with a message for the office when replaced().
    void checkNotReplaced() const;

    // Why the database at `path` is not opened because a link stands at its
    // name or at the name of one of its journal files (-wal, -shm,
    // -journal), or the file there has further names (hard links), naming
    // that link, in the firm's language; empty where each name is the file
    // itself and its only one (or nothing). Links in the folders above are
    // not looked at.
    static QString linkRefusal(const QString& path);

    // Which file a path names: device and inode (none when it names no file).
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identityOf(const QString& path);

private:
    QString path_;
    DatabaseAccessLock lock_;
    std::optional<Identity> identity_;
    bool protected_ = false;
};
