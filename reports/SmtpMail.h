#pragma once

#include <QString>

// Sends a mail with one attached file through an SMTP server (STARTTLS when
// the server offers it, login when the settings ask for it).
class SmtpMail {
public:
    struct Settings {
        QString server;
        int port = 25;
        QString senderAddress;
        QString senderName;
        QString replyTo;
        bool login = false;
        QString user;
        QString password;
    };

    // The settings "SMTPServerAdress", "SMTPServerPort", "SMTPSenderAddress",
    // "SMTPSenderName", "SMTPSenderReply", and with the check box
    // "SMTPServerAnmeldungNotwendig" "SMTPServerUser" and the password
    // "SMTPServerPassword" from the password store.
    static Settings FromSettings();

    // False and a readable message in *error when the mail was not accepted.
    static bool Send(const Settings& settings, const QString& to, const QString& subject, const QString& body,
                     const QString& attachmentPath, QString* error = nullptr);
};
