#pragma once

#include <QString>
#include <functional>

// The options dialog's tests of the MySQL server that receives the
// appointment export: connect and count the rows of the appointment table,
// or drop that table after asking. The settings are those shown in the dialog.
namespace MySqlCheck {

struct Settings {
    QString server;
    QString user;
    QString password;
    QString database;
    int port = 3306;
    QString table;
    int timeoutSeconds = 20;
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
