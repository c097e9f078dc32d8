#pragma once

#include "core/db/DatabaseAccessLock.h"

#include <QStringList>
#include <memory>
#include <vector>

// What a restore holds while it replaces database files: the restore lock of
// every file it may replace (DatabaseAccessLock), from before its check of
// the other users until the new files are in place. While it is held nobody
// opens those files, and it is only granted when nobody has them open.
class RestoreSession {
public:
    // The files the restore may replace, the company database first.
    explicit RestoreSession(QStringList databases);
    ~RestoreSession();
    RestoreSession(const RestoreSession&) = delete;
    RestoreSession& operator=(const RestoreSession&) = delete;

    // Takes the locks and checks who else is registered. False, after the
    // roster message (with `refusalTail` appended in German), when another
    // workstation has a file open or the office keeps the entries of
    // workstations that no longer hold it; the locks are then released.
    bool begin(const QString& refusalTail = QString());
    // Releases the locks.
    void end();

private:
    // Entries of other processes while nobody holds the files: left behind by
    // runs that ended without removing them. The office decides.
    bool clearStaleEntries(bool locksWork);

    QStringList databases_;
    std::vector<std::unique_ptr<DatabaseAccessLock>> locks_;
};
