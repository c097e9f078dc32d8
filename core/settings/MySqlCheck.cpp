#include "core/settings/MySqlCheck.h"

#include "core/base/LangText.h"
#include "core/ui/ShowMessage.h"

#include <QRegularExpression>
#include <mysql.h>

namespace MySqlCheck {
namespace {

// One connection to the server, closed with its owner.
class MySqlConnection {
public:
    explicit MySqlConnection(const Settings& settings) : mysql_(mysql_init(nullptr)) {
        if (!mysql_)
            return;
        const unsigned int timeout = unsigned(settings.timeoutSeconds);
        mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &timeout);
        mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
        const QByteArray server = settings.server.trimmed().toUtf8(), user = settings.user.toUtf8(),
                         password = settings.password.toUtf8(), database = settings.database.toUtf8();
        connected_ = mysql_real_connect(mysql_, server.constData(), user.constData(), password.constData(),
                                        database.isEmpty() ? nullptr : database.constData(),
                                        unsigned(settings.port), nullptr, 0) != nullptr;
    }
    ~MySqlConnection() {
        if (mysql_)
            mysql_close(mysql_);
    }
    MySqlConnection(const MySqlConnection&) = delete;
    MySqlConnection& operator=(const MySqlConnection&) = delete;

    bool connected() const { return connected_; }
    QString errorText() const {
        return mysql_ ? QString::fromUtf8(mysql_error(mysql_)) : QStringLiteral("mysql_init");
    }
    bool run(const QString& sql) {
        const QByteArray text = sql.toUtf8();
        return mysql_real_query(mysql_, text.constData(), text.size()) == 0;
    }
    // The first column of the first row of the last query's result.
    QString firstValue() {
        MYSQL_RES* rows = mysql_store_result(mysql_);
        if (!rows)
            return QString();
        QString value;
        if (MYSQL_ROW row = mysql_fetch_row(rows); row && row[0])
            value = QString::fromUtf8(row[0]);
        mysql_free_result(rows);
        return value;
    }

private:
    MYSQL* mysql_;
    bool connected_ = false;
};

QString mySqlQuoted(const QString& table) {
    return QLatin1Char('`') + table + QLatin1Char('`');
}

QString mySqlConnectionFailed(const MySqlConnection& connection) {
    return QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\n") + connection.errorText();
}

} // namespace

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
    MySqlConnection connection(settings);
    if (!connection.connected())
        return mySqlConnectionFailed(connection);
    if (!connection.run(QStringLiteral("SELECT count(*) as AnzahlDS FROM ") + mySqlQuoted(settings.table) +
                        QLatin1Char(';')))
        return QStringLiteral("Verbindungseinstellungen in Ordnung, aber Verbindung zur Tabelle ") +
               settings.table + QStringLiteral(" fehlgeschlagen:\n\n") + connection.errorText();
    const QString count = connection.firstValue();
    return QStringLiteral("Verbindungseinstellungen in Ordnung, Verbindung zur Tabelle ") + settings.table +
           QStringLiteral(" ebenfalls OK (") + count + QStringLiteral(" Datensätze in der Tabelle)!");
}

QString DropTable(const Settings& settings) {
    if (!IsValidTableName(settings.table))
        return InvalidTableNameMessage(settings.table);
    MySqlConnection connection(settings);
    if (!connection.connected())
        return mySqlConnectionFailed(connection);
    constexpr int kYes = 6;
    if (Globales::AskYesNo(QStringLiteral("Wollen Sie die Tabelle '") + settings.table +
                           QStringLiteral("' wirklich vom Datenbankserver löschen?")) != kYes)
        return QString();
    if (!connection.run(QStringLiteral("DROP TABLE ") + mySqlQuoted(settings.table) + QLatin1Char(';')))
        return QStringLiteral("Tabelle ") + settings.table +
               QStringLiteral(" konnte nicht gelöscht werden:\n\n") + connection.errorText();
    return QStringLiteral("Tabelle wurde gelöscht und wird bei der nächsten Datenübertragung neu erstellt!");
}

} // namespace MySqlCheck
