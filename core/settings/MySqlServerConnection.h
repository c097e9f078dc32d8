#pragma once

#include "core/settings/MySqlCheck.h"

#include <QString>
#include <optional>

struct st_mysql;

// One connection to the MySQL server of the appointment export, closed with
// its owner; the options dialog's tests and the export connect through it.
// Names, addresses and the password leave the office over it, so where the
// firm asks for TLS ("nur TLS") or names the certificate of its server the
// connection is encrypted and the server must prove who it is: a
// certificate the named authority (a PEM file, or a folder of them) or,
// when none is named, one the system trusts vouches for, made out to the
// server name as configured. Otherwise TLS is used whenever the server
// offers it. Text goes over as utf8mb4 whatever the server's default is.
class MySqlServerConnection {
public:
    explicit MySqlServerConnection(const MySqlCheck::Settings& settings);
    ~MySqlServerConnection();
    MySqlServerConnection(const MySqlServerConnection&) = delete;
    MySqlServerConnection& operator=(const MySqlServerConnection&) = delete;

    bool connected() const { return connected_; }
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
    bool verified() const { return settings_.nurTls || !settings_.zertifikat.isEmpty(); }
    bool setUpTls();

    MySqlCheck::Settings settings_;
    st_mysql* mysql_ = nullptr;
    bool connected_ = false;
    bool plainRefused_ = false;
    bool missingAuthority_ = false;
};
