/*
 * Tests an FTP login and a folder with two transfers over one session. Run() first requests the
 * server's root URL, which shows whether connection and login work, and returns early if they do
 * not. The second transfer changes to the configured folder and sends PWD afterwards; the path in
 * the server's answer is then compared with the setting. Each step adds one message for the user,
 * and libcurl's reason for a failure goes to detail.
 */
#include "core/settings/FtpCheck.h"

#include "core/settings/CurlSession.h"

#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>

namespace FtpCheck {
namespace {

QByteArray ftpServerUrl(const Settings& settings) {
    return QStringLiteral("ftp://%1:%2/").arg(settings.server.trimmed()).arg(settings.port).toUtf8();
}

// An absolute folder as a URL path: its segments encoded, the leading "/"
// as %2F so that the server changes to it from the root.
QByteArray ftpFolderUrl(const Settings& settings) {
    // Empty segments are dropped and each one ends in "/", which marks the URL as a folder:
    // "/Archiv//2024 A" gives "%2FArchiv/2024%20A/" behind the server part.
    QByteArray path;
    for (const QString& segment : settings.path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(segment) + '/';
    return ftpServerUrl(settings) + (settings.path.startsWith(QLatin1Char('/')) ? "%2F" : "") + path;
}

// The folder of the last "257" reply to PWD.
QString ftpLastCurrentFolder(const QString& replies) {
    // A quote inside the folder name arrives doubled, so the pattern accepts pairs and the loop
    // below halves them: 257 "/a""b" yields /a"b. Of several 257 replies the last one wins.
    static const QRegularExpression pwd(QStringLiteral("^257 \"((?:[^\"]|\"\")*)\""),
                                        QRegularExpression::MultilineOption);
    QString folder;
    for (auto match = pwd.globalMatch(replies); match.hasNext();)
        folder = match.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return folder;
}

void ftpPrepare(CurlSession& session, const Settings& settings) {
    FtpClient::PrepareLogin(session, settings);
    CURL* curl = session.handle();
    // Limits each transfer as a whole, at three times the connection timeout: 20 seconds there
    // allow 60 here.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(settings.timeoutSeconds) * 3);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
}

} // namespace

QString ComparablePath(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

Result Run(const Settings& settings) {
    Result result;
    const QString server = settings.server;
    CurlSession session;
    if (session.valid()) {
        ftpPrepare(session, settings);
        curl_easy_setopt(session.handle(), CURLOPT_URL, session.keep(ftpServerUrl(settings)));
        const int code = session.perform();
        result.connected = code == CURLE_OK;
        if (!result.connected)
            result.detail = session.errorText();
    }
    if (!result.connected) {
        result.messages << QStringLiteral("Verbindung zu ") + server +
                               QStringLiteral(
                                   "  konnte nicht hergestellt werden! Überprüfen Sie die angegebenen "
                                   "Daten und die Verfügbarkeit des Servers.");
        return result;
    }
    result.messages << QStringLiteral("Verbindung zu ") + server + QStringLiteral("  erfolgreich!");

    // Change to the folder, then ask where the server stands.
    static const char* const askFolder = "PWD";
    curl_slist* afterwards = curl_slist_append(nullptr, askFolder);
    curl_easy_setopt(session.handle(), CURLOPT_URL, session.keep(ftpFolderUrl(settings)));
    // The command is sent after the folder change, so its answer names the folder that was
    // reached.
    curl_easy_setopt(session.handle(), CURLOPT_POSTQUOTE, afterwards);
    // Replies of the first transfer may hold a 257 line of their own; only the text from this
    // offset on counts for the folder.
    const int repliesBefore = int(session.replies().size());
    const int code = session.perform();
    // libcurl keeps the pointer to the list and does not copy it, so the option is cleared before
    // the list is freed.
    curl_easy_setopt(session.handle(), CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(afterwards);
    if (code != CURLE_OK)
        result.detail = session.errorText();
    const QString current = ftpLastCurrentFolder(session.replies().mid(repliesBefore));
    // The comparison is exact, including upper and lower case. A trailing "/" in the setting is
    // ignored, so "/Archiv/" matches the reply "/Archiv".
    result.pathFound = code == CURLE_OK && !current.isEmpty() && current == ComparablePath(settings.path);
    result.messages << QStringLiteral("Der Pfad '") + settings.path +
                           (result.pathFound ? QStringLiteral("' ist am Server vorhanden!")
                                             : QStringLiteral("' ist am Server NICHT vorhanden!"));
    session.close();
    return result;
}

} // namespace FtpCheck
