/*
 * Tests a mail server by having libcurl run one harmless command over a full SMTP session, and
 * turns the outcome into a Result. Run builds the URL, sets timeouts and login, performs the
 * transfer, closes the session and then collects the server's replies. Success depends on the
 * transfer's return code alone.
 */
#include "core/settings/SmtpCheck.h"

#include "core/settings/CurlSession.h"

#include <QUrl>
#include <cmath>
#include <curl/curl.h>

namespace SmtpCheck {

QString GreetingName(const QString& senderAddress) {
    const int at = senderAddress.indexOf(QLatin1Char('@'));
    return at < 0 ? senderAddress : senderAddress.mid(at + 1);
}

Result Run(const Settings& settings, const std::function<void(const QString&)>& onReply) {
    Result result;
    // Set to failure in advance, so the early return below already carries the right message.
    result.message = QStringLiteral("SMTP Verbindung nicht OK!");
    CurlSession session;
    if (!session.valid())
        return result;
    session.onReply = onReply;
    CURL* curl = session.handle();
    // The greeting's name travels as the URL's path.
    const QString greeting = QString::fromUtf8(QUrl::toPercentEncoding(GreetingName(settings.senderAddress)));
    const QByteArray url = QStringLiteral("smtp://%1:%2/%3")
                               .arg(settings.server.trimmed())
                               .arg(settings.port)
                               .arg(greeting)
                               .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, session.keep(url));
    // TRY goes on without TLS when the server does not offer it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!settings.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, session.keep(settings.caFile.toUtf8()));
    // The reply timeout in whole seconds, as the dialog's field gives it in ms.
    const long seconds = std::max(1L, std::lround(settings.timeoutMs / 1000.0));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    // The limit for the whole session: 60 seconds per reply allow 300 in total.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, seconds * 5); // greeting, EHLO, TLS, AUTH, the command
    if (settings.login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, session.keep(settings.user.toUtf8()));
        curl_easy_setopt(curl, CURLOPT_PASSWORD, session.keep(settings.password.toUtf8()));
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
    }
    // Without sender and recipients the transfer is one command.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const int code = session.perform();
    if (code != CURLE_OK)
        result.detail = session.errorText();
    session.close(); // QUIT
    // Read after closing, so that an answer arriving during QUIT can still be part of the text.
    result.serverText = session.replies();
    result.ok = code == CURLE_OK;
    if (result.ok)
        result.message = QStringLiteral("SMTP Verbindung OK!");
    return result;
}

} // namespace SmtpCheck
