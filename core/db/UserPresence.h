#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Who has a database file open: one entry per open clsDatabase of every
// process on every workstation, as a small file in the folder
// "<database file>.users" beside the database. An entry is removed when its
// object ends; entries of processes of this machine that no longer run are
// cleared when the list is read. A link or a file standing in the folder's
// place is neither written into nor read: no entry is made and none listed.
class UserPresence {
public:
    explicit UserPresence(const QString& databasePath);
    ~UserPresence();
    UserPresence(const UserPresence&) = delete;
    UserPresence& operator=(const UserPresence&) = delete;

    struct Entry {
        QString computer;
        QString login;
        qint64 processId = 0; // 0 when the entry does not say
        QDateTime since;      // when the entry was made
        QString file;         // the entry's own file
        // Whether the entry belongs to this process.
        bool thisProcess() const;
        // The roster's line: computer TAB "(" login ")", blanks and NULs left out.
        QString rosterText() const;
    };
    // Every entry beside the database file.
    static QList<Entry> entries(const QString& databasePath);
    // Removes an entry whose workstation no longer has the database open
    // (it ended without removing its own).
    static bool removeStale(const Entry& entry);

    // The folder of the entries (and of the database's lock files).
    static QString folderOf(const QString& databasePath);
    // Why such a folder is not used: a link (or a file) stands at its name,
    // which would lead the entries and locks of this workstation elsewhere.
    // Names it and the cause in the firm's language; empty for a folder of
    // its own or none.
    static QString FolderRefusal(const QString& folder);

    // The login name entries carry: the database user of the connection.
    static QString loginName();

private:
    QString file_;
};
