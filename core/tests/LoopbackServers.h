#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Servers the connection tests talk to, started on 127.0.0.1 by the tests
// themselves and stopped when their owner ends. A server that cannot start
// leaves ok() false and says why in error(); the tests then fail.
class LoopbackScript {
public:
    // Runs core/tests/servers/<script> with Debian's python3 and waits for
    // its line "READY <port>".
    LoopbackScript(const QString& script, const QStringList& arguments);
    ~LoopbackScript();

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    const QString& error() const { return error_; }

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};

// A MariaDB server as a user process in a temporary data folder, with the
// user "ruvol" (password "geheim") and the database "termine" holding the
// table "tblTermine" with three rows.
class LoopbackMariaDb {
public:
    LoopbackMariaDb();
    ~LoopbackMariaDb();

    bool ok() const { return ok_; }
    int port() const { return port_; }
    const QString& error() const { return error_; }
    // Runs statements as the server's administrator; false on an error.
    bool exec(const QString& sql);
    // The first value of a query run as the administrator; empty on an error.
    QString value(const QString& sql);

private:
    bool install();
    bool startServer();
    bool prepareData();

    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
    bool ok_ = false;
    QString error_;
};

// A port on 127.0.0.1 that nothing listens on.
int UnusedLoopbackPort();
// Writes a self-signed certificate for 127.0.0.1 (cert.pem, key.pem) into the folder.
bool MakeLoopbackCertificate(const QString& folder, QString* error);
