#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A server the tests and benchmarks talk to, started on 127.0.0.1 by
// themselves and stopped when its owner ends: a Python script of
// testsupport/servers run with Debian's python3, which prints
// "READY <port>". A server that cannot start leaves ok() false and says why
// in error(); the tests then fail.
class LoopbackScript {
public:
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

// Writes a self-signed certificate for 127.0.0.1 (cert.pem, key.pem) into the folder.
bool MakeLoopbackCertificate(const QString& folder, QString* error);

// An FTP server with explicit TLS required for login and data, serving the
// folder `home` to one user who may read, write, make folders and delete.
// Its certificate (for 127.0.0.1 only) is made for it and lies in
// certificateFile().
class LoopbackFtpServer {
public:
    LoopbackFtpServer(const QString& home, const QString& user, const QString& password);

    bool ok() const { return server_ && server_->ok(); }
    int port() const { return server_ ? server_->port() : 0; }
    QString error() const { return server_ ? server_->error() : error_; }
    QString certificateFile() const { return folder_.filePath(QStringLiteral("cert.pem")); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<LoopbackScript> server_;
    QString error_;
};
