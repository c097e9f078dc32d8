/*
 * Opens one MySQL connection, with TLS first and without it only under narrow conditions, and runs
 * statements on it. The constructor does all the connecting and records why it failed in
 * missingAuthority_, plainRefused_ or unproven_. errorText() looks at these before it asks the
 * library, so the user reads the cause that mattered. Callers check connected() before they run
 * anything.
 */
#include "core/settings/MySqlServerConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>

// Tries TLS first. Only a TLS error leads further: a wrong password or an unreachable host ends
// here, with the library's own error kept in the handle.
MySqlServerConnection::MySqlServerConnection(const MySqlCheck::Settings& settings) : settings_(settings) {
    if (open(true)) {
        encrypted_ = true;
        return;
    }
    if (missingAuthority_ || !mysql_ || mysql_errno(mysql_) != CR_SSL_CONNECTION_ERROR)
        return;
    // Copied now, because a second open() closes this handle and its error text goes with it.
    const QString refusal = QString::fromUtf8(mysql_error(mysql_));
    if (serverOffersTls()) {
        unproven_ = refusal;
        return;
    }
    if (!plainAllowed()) {
        plainRefused_ = true;
        return;
    }
    // The server offered no TLS in its greeting, which the library keeps
    // after the refused attempt; the plain connection's own greeting is
    // asked once more, so a server that does offer TLS never gets past its
    // proof this way.
    if (open(false) && serverOffersTls()) {
        unproven_ = refusal;
        close();
    }
}

MySqlServerConnection::~MySqlServerConnection() {
    close();
}

void MySqlServerConnection::close() {
    if (mysql_)
        mysql_close(mysql_);
    // Reset so that a second close(), such as the destructor's after the constructor's, does
    // nothing.
    mysql_ = nullptr;
    connected_ = false;
}

// Starts from a fresh handle each time, so no option of an earlier attempt carries over. The
// options have to be set before mysql_real_connect, as they shape the connection being made.
bool MySqlServerConnection::open(bool tls) {
    close();
    mysql_ = mysql_init(nullptr);
    if (!mysql_)
        return false;
    // The same number of seconds limits connecting, each read and each write separately, not their
    // sum.
    const unsigned int timeout = unsigned(settings_.timeoutSeconds);
    mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql_, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
    mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (tls && !setUpTls())
        return false;
    const QByteArray server = settings_.server.trimmed().toUtf8(), user = settings_.user.toUtf8(),
                     password = settings_.password.toUtf8(), database = settings_.database.toUtf8();
    // An empty database name goes over as null, which connects without choosing a default
    // database.
    connected_ = mysql_real_connect(mysql_, server.constData(), user.constData(), password.constData(),
                                    database.isEmpty() ? nullptr : database.constData(),
                                    unsigned(settings_.port), nullptr, 0) != nullptr;
    // Asks for the character set again only if the session did not start with it; a refusal makes
    // the whole connection count as failed.
    if (connected_ && std::strcmp(mysql_character_set_name(mysql_), "utf8mb4") != 0 &&
        mysql_set_character_set(mysql_, "utf8mb4") != 0)
        connected_ = false;
    // Required above; a library that connected without it is not trusted.
    if (connected_ && tls && !mysql_get_ssl_cipher(mysql_))
        connected_ = false;
    return connected_;
}

bool MySqlServerConnection::setUpTls() {
    // Required and proven; a server without TLS refuses the attempt before
    // anything of the login is sent.
    const my_bool on = 1;
    mysql_options(mysql_, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_options(mysql_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (settings_.zertifikat.isEmpty())
        return true; // the system's authorities
    const QFileInfo authority(settings_.zertifikat);
    // Checked before connecting, so a wrong path gives its own message instead of a general TLS
    // error.
    if (!authority.isReadable()) {
        missingAuthority_ = true;
        return false;
    }
    const QByteArray path = QFile::encodeName(authority.absoluteFilePath());
    // A folder and a single file go into different library options, so the kind of path decides
    // which one is set.
    mysql_options(mysql_, authority.isDir() ? MYSQL_OPT_SSL_CAPATH : MYSQL_OPT_SSL_CA, path.constData());
    return true;
}

bool MySqlServerConnection::serverOffersTls() const {
    unsigned long capabilities = 0;
    if (!mysql_ || mariadb_get_infov(mysql_, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities) != 0)
        return true; // unknown: treated as offered, so nothing goes over without TLS
    // The capabilities are a bit mask; the CLIENT_SSL bit is set when the server can switch to
    // TLS.
    return (capabilities & CLIENT_SSL) != 0;
}

// The order matters: the recorded reasons come before the library's text, since unproven_ may be
// set after the handle was closed. Without a handle and without a recorded reason, mysql_init
// itself failed.
QString MySqlServerConnection::errorText() const {
    const QString server = settings_.server.trimmed();
    if (missingAuthority_)
        return QStringLiteral(
                   "Die Zertifikatsdatei '%1' (Einstellung 'mySQLZertifikat') fehlt oder ist nicht "
                   "lesbar. Es wurden keine Daten an den Server '%2' übertragen.")
            .arg(QDir::toNativeSeparators(settings_.zertifikat), server);
    if (plainRefused_)
        return QStringLiteral("Der Server '%1' bietet keine verschlüsselte Verbindung (TLS) an.").arg(server);
    if (!unproven_.isEmpty())
        return QStringLiteral(
                   "Die Verbindung zum Server '%1' wurde abgelehnt: Er konnte sich nicht mit einem "
                   "gültigen Zertifikat für diesen Servernamen ausweisen (unbekannte "
                   "Zertifizierungsstelle, anderer Name im Zertifikat oder keine verschlüsselte "
                   "Verbindung). Es wurden keine Daten übertragen. Das Zertifikat der "
                   "Zertifizierungsstelle Ihres Servers tragen Sie in der Einstellung "
                   "'mySQLZertifikat' ein.\n\n")
                   .arg(server) +
               unproven_;
    return mysql_ ? QString::fromUtf8(mysql_error(mysql_)) : QStringLiteral("mysql_init");
}

unsigned int MySqlServerConnection::errorNumber() const {
    return mysql_ ? mysql_errno(mysql_) : 0;
}

// Needs connected() to be true. A result set is fetched and freed even though nobody reads it,
// because the library refuses the next statement while one is pending.
bool MySqlServerConnection::run(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    const bool ok = mysql_real_query(mysql_, text.constData(), text.size()) == 0;
    if (MYSQL_RES* rows = mysql_store_result(mysql_))
        mysql_free_result(rows);
    return ok;
}

std::optional<QString> MySqlServerConnection::value(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql_, text.constData(), text.size()) != 0)
        return std::nullopt;
    MYSQL_RES* rows = mysql_store_result(mysql_);
    // No result set means an error or a statement that returns no rows by nature; both give
    // nullopt.
    if (!rows)
        return std::nullopt;
    QString result;
    // A query without rows gives the empty text, as Null does. The value is copied before the
    // result is freed, since the row's memory belongs to it.
    if (MYSQL_ROW row = mysql_fetch_row(rows); row && row[0])
        result = QString::fromUtf8(row[0]);
    mysql_free_result(rows);
    return result;
}
