#pragma once

#include <QString>
#include <functional>

// The options dialog's test of the e-mail server: connect, greet with EHLO,
// switch to TLS when the server offers STARTTLS, log in when asked to, say
// QUIT. The settings are those shown in the dialog, saved or not.
namespace SmtpCheck {

struct Settings {
    QString server;
    int port = 25;
    int timeoutMs = 60000; // for each reply
    QString senderAddress; // the EHLO name is its part after the first "@"
    bool login = false;
    QString user;
    QString password;
    QString caFile; // certificates trusted besides the system's (empty: the system's only)
};

struct Result {
    bool ok = false;
    QString message;    // "SMTP Verbindung OK!" or "SMTP Verbindung nicht OK!"
    QString detail;     // why it failed, empty when it did not
    QString serverText; // the server's replies, as they arrived
};

// The name the greeting gives: the sender address after its first "@", the
// whole address when it has none.
QString GreetingName(const QString& senderAddress);

// Runs the test; onReply gets each reply of the server as it arrives.
Result Run(const Settings& settings, const std::function<void(const QString&)>& onReply = {});

} // namespace SmtpCheck
