#pragma once

#include <QString>

// The check the backup, restore and update tools run before they copy or
// replace database files: who else has the company database open.
struct ConnectionCheck {
    QString databasePath; // the current company's database file
    QString roster;       // clsDatabase::UserRoster's list
    int count = 0;        // its number of connections
    // Whether a connection of another process (another workstation or a
    // second copy of the program) is in the roster; the connections of this
    // process do not count, however many windows hold one.
    bool othersAtWork = false;

    // Runs the check through a connection of its own, which it releases.
    static ConnectionCheck run();

    // The lead text, CR LF, CR LF and the roster list.
    QString message() const;
};
