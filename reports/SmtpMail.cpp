/*
 * Builds one mail from the stored settings and hands it to libcurl in a single blocking transfer.
 * FromSettings() collects server, sender and login; Send() checks them, sets the envelope, then
 * the headers, then the body with its optional attachment, and performs the transfer. Texts that
 * end up in a header pass through headerValue() on the way. CurlCleanup owns what libcurl
 * allocates, so Send() can return at any point.
 */
#include "reports/SmtpMail.h"

#include "core/settings/PasswordStore.h"
#include "core/settings/clsOption.h"

#include <QFile>
#include <QFileInfo>
#include <curl/curl.h>

namespace {

// Header values never carry line breaks: a recipient or subject from a record
// must not add headers of its own.
QByteArray headerValue(const QString& text) {
    QString clean = text;
    // The text "a\r\nb" becomes "a b": the CR is dropped and the LF turns into a space.
    clean.remove('\r').replace('\n', ' ');
    return clean.toUtf8();
}

// Plain ASCII stays readable as it is; any other text becomes one base64 word as a whole, so "für"
// gives "=?UTF-8?B?ZsO8cg==?=".
QByteArray encodedWord(const QString& text) {
    const QByteArray utf8 = headerValue(text);
    bool ascii = true;
    // Where char is signed, bytes from 128 up are negative and would count as ASCII without the
    // cast.
    for (char c : utf8)
        ascii = ascii && uchar(c) < 128;
    return ascii ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QByteArray angleAddress(const QString& address) {
    return '<' + headerValue(address).trimmed() + '>';
}

// libcurl keeps pointers to the lists and the mime tree instead of copying them, so they have to
// live until the transfer is over. The handle is freed last; members still null are accepted by
// the free functions.
struct CurlCleanup {
    CURL* curl;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    ~CurlCleanup() {
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_mime_free(mime);
        curl_easy_cleanup(curl);
    }
};

} // namespace

SmtpMail::Settings SmtpMail::FromSettings() {
    const clsOption options;
    Settings s;
    s.server = options.TextBoxRegistryValue(QStringLiteral("SMTPServerAdress"));
    s.port = options.TextBoxRegistryValue(QStringLiteral("SMTPServerPort"), 25).toInt();
    // Text that is no number converts to 0 and so ends up at port 25 too.
    if (s.port <= 0)
        s.port = 25;
    s.senderAddress = options.TextBoxRegistryValue(QStringLiteral("SMTPSenderAddress"));
    s.senderName = options.TextBoxRegistryValue(QStringLiteral("SMTPSenderName"));
    s.replyTo = options.TextBoxRegistryValue(QStringLiteral("SMTPSenderReply"));
    s.login = options.CheckBoxRegistryValue(QStringLiteral("SMTPServerAnmeldungNotwendig"), 0) == 1;
    // Without login both stay empty and the password store is not asked.
    if (s.login) {
        s.user = options.TextBoxRegistryValue(QStringLiteral("SMTPServerUser"));
        s.password = Globales::StoredPassword(QStringLiteral("SMTPServerPassword"));
    }
    return s;
}

bool SmtpMail::Send(const Settings& settings, const QString& to, const QString& subject, const QString& body,
                    const QString& attachmentPath, QString* error) {
    // Returns false so that each failing check can report and leave in one statement; *error is
    // left untouched on success.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (settings.server.trimmed().isEmpty())
        return fail(QStringLiteral("Es ist kein SMTP-Server eingestellt."));
    if (to.trimmed().isEmpty())
        return fail(QStringLiteral("Es ist keine E-Mail-Adresse des Empfängers vorhanden."));
    CurlCleanup c{curl_easy_init()};
    if (!c.curl)
        return fail(QStringLiteral("Die E-Mail konnte nicht vorbereitet werden."));

    const QByteArray url =
        QStringLiteral("smtp://%1:%2").arg(settings.server.trimmed()).arg(settings.port).toUtf8();
    const QByteArray from = angleAddress(settings.senderAddress);
    const QByteArray rcpt = angleAddress(to);
    curl_easy_setopt(c.curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.curl, CURLOPT_MAIL_FROM, from.constData());
    c.recipients = curl_slist_append(nullptr, rcpt.constData());
    curl_easy_setopt(c.curl, CURLOPT_MAIL_RCPT, c.recipients);
    curl_easy_setopt(c.curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Both limits are in seconds: 120 for the whole transfer including the attachment, 20 of them
    // at most for connecting.
    curl_easy_setopt(c.curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(c.curl, CURLOPT_CONNECTTIMEOUT, 20L);
    const QByteArray user = settings.user.toUtf8(), password = settings.password.toUtf8();
    if (settings.login) {
        curl_easy_setopt(c.curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c.curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray fromHeader =
        "From: " + (settings.senderName.isEmpty() ? QByteArray() : encodedWord(settings.senderName) + ' ') +
        from;
    const QByteArray toHeader = "To: " + rcpt;
    const QByteArray subjectHeader = "Subject: " + encodedWord(subject);
    const QByteArray replyHeader = "Reply-To: " + angleAddress(settings.replyTo);
    for (const QByteArray* h : {&fromHeader, &toHeader, &subjectHeader})
        c.headers = curl_slist_append(c.headers, h->constData());
    // An empty address would give the header "Reply-To: <>", so it is left out.
    if (!settings.replyTo.trimmed().isEmpty())
        c.headers = curl_slist_append(c.headers, replyHeader.constData());
    curl_easy_setopt(c.curl, CURLOPT_HTTPHEADER, c.headers);

    c.mime = curl_mime_init(c.curl);
    curl_mimepart* text = curl_mime_addpart(c.mime);
    const QByteArray bodyText = body.toUtf8();
    curl_mime_data(text, bodyText.constData(), size_t(bodyText.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    if (!attachmentPath.isEmpty()) {
        // Checked here because the result of curl_mime_filedata() is not looked at, and so that
        // the message can name the file.
        if (!QFileInfo(attachmentPath).isFile())
            return fail(QStringLiteral("Die Datei \"%1\" für den Anhang fehlt.").arg(attachmentPath));
        curl_mimepart* file = curl_mime_addpart(c.mime);
        curl_mime_filedata(file, QFile::encodeName(attachmentPath).constData());
        curl_mime_type(file, "application/pdf");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c.curl, CURLOPT_MIMEPOST, c.mime);

    const CURLcode result = curl_easy_perform(c.curl);
    if (result != CURLE_OK)
        return fail(QStringLiteral("Die E-Mail an %1 konnte nicht gesendet werden: %2")
                        .arg(to, QString::fromUtf8(curl_easy_strerror(result))));
    return true;
}
