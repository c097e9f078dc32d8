#pragma once

#include "testsupport/LoopbackServer.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A MariaDB server as a user process in a temporary data folder, with the
// user "ruvol" (password "geheim") and the database "termine" holding the
// table "tblTermine" with three rows.
class LoopbackMariaDb {
public:
    // `serverOptions` go to the server as they stand, e.g. the TLS files
    // "--ssl-cert=…", "--ssl-key=…".
    explicit LoopbackMariaDb(const QStringList& serverOptions = {});
    ~LoopbackMariaDb();

    bool ok() const { return ok_; }
    int port() const { return port_; }
    const QString& error() const { return error_; }
    // Runs statements as the server's administrator; false on an error.
    bool exec(const QString& sql);
    // The first value of a query run as the administrator; empty on an error.
    QString value(const QString& sql);

private:
    QString tmpDirArgument() const;
    bool install();
    bool startServer();
    bool prepareData();

    QTemporaryDir dir_;
    QStringList serverOptions_;
    QProcess server_;
    int port_ = 0;
    bool ok_ = false;
    QString error_;
};

// A port on 127.0.0.1 that nothing listens on.
int UnusedLoopbackPort();
