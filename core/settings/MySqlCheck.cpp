/*
 * Tests the MySQL settings, or drops the export table, and returns the outcome as a message for
 * the user. Test and DropTable take the same path: check the table name, connect, then send one
 * statement. The name check has to come first because the name becomes part of the SQL text. The
 * connection is a local object, so it is closed on each way out.
 */
#include "core/settings/MySqlCheck.h"

#include "core/base/LangText.h"
#include "core/settings/MySqlServerConnection.h"
#include "core/ui/ShowMessage.h"

#include <QRegularExpression>

namespace MySqlCheck {
namespace {

// Adds the backticks without escaping anything, so the name must have passed IsValidTableName,
// which admits no backtick.
QString mySqlQuoted(const QString& table) {
    return QLatin1Char('`') + table + QLatin1Char('`');
}

QString mySqlConnectionFailed(const MySqlServerConnection& connection) {
    return QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\n") + connection.errorText();
}

} // namespace

// At least one character is needed, so an empty name is refused; so are umlauts, blanks, dots and
// hyphens. "Termine_2" passes, "db.Termine" does not.
bool IsValidTableName(const QString& table) {
    // Anchored at the very end: "$" alone would let a final line feed through.
    static const QRegularExpression name(QStringLiteral("\\A[A-Za-z0-9_]+\\z"));
    return name.match(table).hasMatch();
}

QString InvalidTableNameMessage(const QString& table) {
    return QString::fromUtf8(
               Globales::Lang("Der Tabellen-Name '%1' ist ungültig: erlaubt sind nur Buchstaben, "
                              "Ziffern und '_'.",
                              "Il nome della tabella '%1' non è valido: sono ammessi solo lettere, "
                              "cifre e '_'."))
        .arg(table);
}

QString Test(const Settings& settings) {
    if (!IsValidTableName(settings.table))
        return InvalidTableNameMessage(settings.table);
    MySqlServerConnection connection(settings);
    if (!connection.connected())
        return mySqlConnectionFailed(connection);
    const std::optional<QString> count = connection.value(QStringLiteral("SELECT count(*) as AnzahlDS FROM ") +
                                                          mySqlQuoted(settings.table) + QLatin1Char(';'));
    // The login worked at this point, so the message blames the table and not the connection
    // settings.
    if (!count)
        return QStringLiteral("Verbindungseinstellungen in Ordnung, aber Verbindung zur Tabelle ") +
               settings.table + QStringLiteral(" fehlgeschlagen:\n\n") + connection.errorText();
    // An unencrypted connection still counts as a passed test; the hint is appended to the success
    // message.
    const QString unencrypted =
        connection.encrypted()
            ? QString()
            : QStringLiteral(
                  "\n\nDie Verbindung ist nicht verschlüsselt: Der Server bietet keine verschlüsselte "
                  "Verbindung (TLS) an. Der Export fragt vor jeder Übertragung nach.");
    return QStringLiteral("Verbindungseinstellungen in Ordnung, Verbindung zur Tabelle ") + settings.table +
           QStringLiteral(" ebenfalls OK (") + *count + QStringLiteral(" Datensätze in der Tabelle)!") +
           unencrypted;
}

QString DropTable(const Settings& settings) {
    if (!IsValidTableName(settings.table))
        return InvalidTableNameMessage(settings.table);
    MySqlServerConnection connection(settings);
    if (!connection.connected())
        return mySqlConnectionFailed(connection);
    constexpr int kYes = 6;
    // The question comes after connecting, so nobody is asked about a table on a server that
    // cannot be reached. Any answer but yes leaves the table alone and returns the empty text.
    if (Globales::AskYesNo(QStringLiteral("Wollen Sie die Tabelle '") + settings.table +
                           QStringLiteral("' wirklich vom Datenbankserver löschen?")) != kYes)
        return QString();
    if (!connection.run(QStringLiteral("DROP TABLE ") + mySqlQuoted(settings.table) + QLatin1Char(';')))
        return QStringLiteral("Tabelle ") + settings.table +
               QStringLiteral(" konnte nicht gelöscht werden:\n\n") + connection.errorText();
    return QStringLiteral("Tabelle wurde gelöscht und wird bei der nächsten Datenübertragung neu erstellt!");
}

} // namespace MySqlCheck
