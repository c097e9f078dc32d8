#pragma once

#include <QtGlobal>

class clsDatabase;

// A number that moves whenever the company database changed: a commit of
// another workstation or process (SQLite's data_version), a write of this
// process (the change count of its one handle on the file, shared by every
// connection), or another file put in its place (the file the path names).
// Reading it costs one pragma, so a window can look every few seconds and
// read its figures again only after a change.
struct DatabaseChangeStamp {
    qint64 version = -1, changes = -1;
    quint64 device = 0, inode = 0; // the file the database's path names now
    bool operator==(const DatabaseChangeStamp&) const = default;

    // The stamp of the file the database is connected to; the empty stamp
    // when it is no SQLite file.
    static DatabaseChangeStamp of(clsDatabase& db);
    // Whether the database's path names another file than the one it has
    // open (the file was replaced from outside or by a restore): its stamp
    // stands still from then on, and a watcher connects anew to follow the
    // file that is there now, as every new connection does.
    static bool fileReplaced(clsDatabase& db);
    // Whether any connection of this process holds a transaction on the
    // file: a run is writing, and what it wrote is not final yet.
    static bool writeInProgress(clsDatabase& db);
};
