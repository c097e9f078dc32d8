#pragma once

#include "core/db/UserPresence.h"

#include <QList>
#include <QString>

// The check the backup, restore and update tools run before they copy or
// replace database files: who else has the company database open.
struct ConnectionCheck {
    QString databasePath; // the current company's database file
    QString roster;       // one line per connection: computer TAB (login), and since when
    int count = 0;        // the number of connections in the roster
    // The entries of other processes (another workstation or a second copy
    // of the program); the connections of this process do not count,
    // however many windows hold one.
    QList<UserPresence::Entry> others;
    // Whether another process really has the database open: an entry of a
    // workstation that crashed stops nobody (see DatabaseAccessLock).
    bool othersAtWork = false;

    // Runs the check on the current company's database without opening it
    // (a restore holds the file closed to newcomers while it checks).
    static ConnectionCheck run();
    static ConnectionCheck run(const QString& databasePath);

    // The lead text, CR LF, CR LF and the roster list.
    QString message() const;
    // The roster line of an entry.
    static QString rosterLine(const UserPresence::Entry& entry);
};
