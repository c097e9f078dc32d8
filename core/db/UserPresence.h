#pragma once

#include <QString>
#include <QStringList>

// Who has a database file open: one entry per open clsDatabase of every
// process on every workstation, as a small file in the folder
// "<database file>.users" beside the database. An entry is removed when its
// object ends; entries of processes of this machine that no longer run are
// cleared when the list is read.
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
        // Whether the entry belongs to this process.
        bool thisProcess() const;
    };
    // Every entry beside the database file.
    static QList<Entry> entries(const QString& databasePath);

    // The login name entries carry: the database user of the connection.
    static QString loginName();

private:
    QString file_;
};
