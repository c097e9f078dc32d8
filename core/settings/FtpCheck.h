#pragma once

#include "core/settings/FtpClient.h"

#include <QStringList>

// The options dialog's test of the FTP server for customer invoices: log in,
// change to the invoice folder and compare the server's current folder with
// it. The settings are those shown in the dialog.
namespace FtpCheck {

// The login as the upload uses it (TLS unless plain FTP is allowed).
struct Settings : FtpClient::Settings {
    QString path; // "&Absoluter Pfad für Kunden- Rechnungen"
};

struct Result {
    bool connected = false;
    bool pathFound = false;
    // The messages to show, in order: the connection's, then the folder's.
    QStringList messages;
    QString detail; // libcurl's reason when something failed
};

Result Run(const Settings& settings);

// The folder's path without its last character when that is "/".
QString ComparablePath(const QString& path);

} // namespace FtpCheck
