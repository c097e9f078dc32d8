#pragma once

#include "core/settings/MySqlCheck.h"

#include <QString>
#include <optional>

struct st_mysql;

// One connection to the MySQL server of the appointment export, closed with
// its owner; the options dialog's tests and the export connect through it.
// Names, addresses and the password leave the office over it, so whenever
// the connection is encrypted the server must prove who it is: a certificate
// the named authority (a PEM file, or a folder of them) or, when none is
// named, one the system trusts vouches for, made out to the server name as
// configured. A server that offers TLS and cannot prove itself is not
// reached at all. A server that offers no TLS is reached without it only
// where the firm asked for nothing else ("nur TLS" off, no certificate
// named); the connection then says it is not encrypted. Text goes over as
// utf8mb4 whatever the server's default is.
class MySqlServerConnection {
public:
    explicit MySqlServerConnection(const MySqlCheck::Settings& settings);
    ~MySqlServerConnection();
    MySqlServerConnection(const MySqlServerConnection&) = delete;
    MySqlServerConnection& operator=(const MySqlServerConnection&) = delete;

    bool connected() const { return connected_; }
    // Whether what goes over the connection is encrypted (with a proven
    // server); false for the unencrypted connection a firm allowed.
    bool encrypted() const { return connected_ && encrypted_; }
    // Why the connection failed or the last statement was refused, naming
    // the server where its certificate or missing TLS is the reason.
    QString errorText() const;
    unsigned int errorNumber() const;
    st_mysql* handle() const { return mysql_; }

    // Runs a statement and drops any result.
    bool run(const QString& sql);
    // The first value of a query (empty for Null); nullopt on an error.
    std::optional<QString> value(const QString& sql);

private:
    bool plainAllowed() const { return !settings_.nurTls && settings_.zertifikat.isEmpty(); }
    // Connects anew: with TLS and the server proven, or without TLS.
    bool open(bool tls);
    bool setUpTls();
    // Whether the server's greeting of the last attempt offered TLS (known
    // also when the attempt failed).
    bool serverOffersTls() const;
    void close();

    MySqlCheck::Settings settings_;
    st_mysql* mysql_ = nullptr;
    bool connected_ = false;
    bool encrypted_ = false;
    bool plainRefused_ = false;
    bool missingAuthority_ = false;
    // The server offers TLS but could not prove itself: the library's reason.
    QString unproven_;
};
