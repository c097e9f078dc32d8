#include "testsupport/LoopbackMariaDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <mysql.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Looks in the system folders first, since /usr/sbin is often not in an ordinary user's PATH, and
// only then in PATH. An empty result makes the later process start fail.
QString program(const QString& name) {
    const QString found =
        QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// The servers refuse to run as root unless told whom to run as.
QStringList runAsOwnUser() {
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

// Asks the process to end and gives it 20 seconds to shut down in order, then kills it and waits 5
// more. False means it was still not seen to finish.
bool stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return true;
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        return process.waitForFinished(5000);
    }
    return true;
}

} // namespace

// The order matters: the server needs the installed data folder, and the test data needs a server
// that answers.
LoopbackMariaDb::LoopbackMariaDb(const QStringList& serverOptions) : serverOptions_(serverOptions) {
    ok_ = install() && startServer() && prepareData();
}

LoopbackMariaDb::~LoopbackMariaDb() {
    // Done before the members are destroyed, so the server is stopped while its folder still
    // exists.
    stopProcess(server_);
}

// Each server keeps its temporary tables in a folder of its own: in the shared
// /tmp two servers of parallel tests collide on the same temporary file names.
QString LoopbackMariaDb::tmpDirArgument() const {
    return QStringLiteral("--tmpdir=") + dir_.filePath("tmp");
}

bool LoopbackMariaDb::install() {
    // The folder has to exist before the installer runs, as both it and the server get it as
    // --tmpdir.
    if (!QDir().mkpath(dir_.filePath("tmp"))) {
        error_ = QStringLiteral("cannot create ") + dir_.filePath("tmp");
        return false;
    }
    QProcess installer;
    installer.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults must be the first option, and keeps the machine's own configuration files out.
    // The "normal" method lets root log in with an empty password, which adminConnection relies
    // on.
    installer.start(program(QStringLiteral("mariadb-install-db")),
                    QStringList{QStringLiteral("--no-defaults"),
                                QStringLiteral("--datadir=") + dir_.filePath("data"), tmpDirArgument(),
                                QStringLiteral("--auth-root-authentication-method=normal"),
                                QStringLiteral("--skip-test-db")} +
                        runAsOwnUser());
    // waitForFinished also returns false when the program could not be started; errorString then
    // gives the reason, and the output's last 2000 bytes help with a failed run.
    if (!installer.waitForFinished(120000) || installer.exitCode() != 0) {
        error_ = QStringLiteral("mariadb-install-db: ") + installer.errorString() + QLatin1Char(' ') +
                 QString::fromUtf8(installer.readAll().right(2000));
        return false;
    }
    return true;
}

bool LoopbackMariaDb::startServer() {
    // A port of our own: port 0 would make the server take 3306.
    port_ = UnusedLoopbackPort();
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // The caller's options follow the fixed ones, so a setting repeated there takes the later
    // value. A --port among them would no longer match what port() returns.
    server_.start(
        program(QStringLiteral("mariadbd")),
        QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dir_.filePath("data"),
                    tmpDirArgument(), QStringLiteral("--socket=") + dir_.filePath("sock"),
                    QStringLiteral("--port=%1").arg(port_), QStringLiteral("--bind-address=127.0.0.1"),
                    QStringLiteral("--pid-file=") + dir_.filePath("pid"),
                    QStringLiteral("--log-error=") + dir_.filePath("error.log"),
                    QStringLiteral("--skip-log-bin")} +
            serverOptions_ + runAsOwnUser());
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("mariadbd: ") + server_.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // A started process does not accept connections yet, so a small query is tried every 200 ms
    // until it succeeds, for about a minute at most.
    while (waited.elapsed() < 60000 && server_.state() == QProcess::Running) {
        if (exec(QStringLiteral("SELECT 1")))
            return true;
        QThread::msleep(200);
    }
    // exec leaves error_ alone when it cannot connect, so the end of the server's own log has to
    // supply the reason.
    QFile log(dir_.filePath("error.log"));
    log.open(QIODevice::ReadOnly);
    error_ = QStringLiteral("mariadbd did not answer: ") + QString::fromUtf8(log.readAll().right(2000));
    return false;
}

bool LoopbackMariaDb::prepareData() {
    // User, database and table come before the statements that use them. Each string holds one
    // statement, because the connection is opened without the multi-statement flag.
    const char* statements[] = {
        "CREATE USER 'ruvol'@'127.0.0.1' IDENTIFIED BY 'geheim'",
        "CREATE DATABASE termine",
        "CREATE TABLE termine.tblTermine (ID INT PRIMARY KEY, Termin DATE)",
        "INSERT INTO termine.tblTermine VALUES (1, '2026-12-01'), (2, '2026-12-02'), (3, '2026-12-03')",
        "GRANT ALL ON termine.* TO 'ruvol'@'127.0.0.1'",
    };
    for (const char* sql : statements)
        if (!exec(QString::fromUtf8(sql)))
            return false;
    return true;
}

namespace {

// The administrator's connection over the server's socket.
MYSQL* adminConnection(const QString& socket) {
    MYSQL* mysql = mysql_init(nullptr);
    const unsigned int timeout = 5;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray path = socket.toUtf8();
    // A null result still leaves the handle allocated, so it is closed here; on success the caller
    // must close it.
    if (!mysql_real_connect(mysql, "localhost", "root", "", nullptr, 0, path.constData(), 0)) {
        mysql_close(mysql);
        return nullptr;
    }
    return mysql;
}

} // namespace

bool LoopbackMariaDb::exec(const QString& sql) {
    MYSQL* mysql = adminConnection(dir_.filePath("sock"));
    if (!mysql)
        return false;
    const QByteArray text = sql.toUtf8();
    const bool ok = mysql_real_query(mysql, text.constData(), text.size()) == 0;
    // The message is read before the next client call and before the close, either of which could
    // lose it.
    if (!ok)
        error_ = QString::fromUtf8(mysql_error(mysql));
    // A query's result set has to be fetched and freed even though nobody reads it; statements
    // such as INSERT have none, and the pointer is null.
    if (MYSQL_RES* rows = mysql_store_result(mysql))
        mysql_free_result(rows);
    mysql_close(mysql);
    return ok;
}

QString LoopbackMariaDb::value(const QString& sql) {
    MYSQL* mysql = adminConnection(dir_.filePath("sock"));
    if (!mysql)
        return QString();
    QString result;
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql, text.constData(), text.size()) == 0) {
        if (MYSQL_RES* rows = mysql_store_result(mysql)) {
            // row[0] is null for an SQL NULL. That, a result without rows and a failed query all
            // give the same null QString.
            if (MYSQL_ROW row = mysql_fetch_row(rows); row && row[0])
                result = QString::fromUtf8(row[0]);
            mysql_free_result(rows);
        }
    }
    mysql_close(mysql);
    return result;
}

int UnusedLoopbackPort() {
    // The port the system hands out for 127.0.0.1, free again once closed.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return 0;
    // The port stays zero in the address, which makes bind pick a free one; getsockname then reads
    // back which. If either call fails, the function returns 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}
