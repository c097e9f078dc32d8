#pragma once

#include <QString>
#include <functional>

// The options dialog's tests of the MySQL server that receives the
// appointment export: connect and count the rows of the appointment table,
// or drop that table after asking. The settings are those shown in the
// dialog; the server is proven as the export proves it
// (MySqlServerConnection), so no password goes to a server the export
// would refuse.
namespace MySqlCheck {

struct Settings {
    QString server;
    QString user;
    QString password;
    QString database;
    int port = 3306;
    QString table;
    int timeoutSeconds = 20;
    // Refuse a connection without TLS ("mySQLNurTLS"). An encrypted
    // connection always proves the server.
    bool nurTls = false;
    // The certification authority of the server (a PEM file or a folder of
    // them, "mySQLZertifikat"); named, a connection without TLS is refused
    // also without "nur TLS". Empty: the system's authorities.
    QString zertifikat{};
};

// Whether the table name may enter SQL: letters, digits and "_" only.
bool IsValidTableName(const QString& table);
// The message for a name that may not.
QString InvalidTableNameMessage(const QString& table);

// The message the test ends with.
QString Test(const Settings& settings);

// Asks through the interaction seam before it drops; the message it ends
// with, empty when the user said no.
QString DropTable(const Settings& settings);

} // namespace MySqlCheck
