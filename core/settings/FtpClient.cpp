/*
 * Carries out FTP operations as single libcurl requests over one kept session. The public
 * operations check the names, build a URL from folder_ and absolute_, and pass through run(),
 * which sets the options for the kind of transfer, performs it and turns a failure into lastError_
 * and a log entry. The current folder is thus state of this object and is sent anew with each
 * request. connect() has to succeed first; until then run() refuses every request.
 */
#include "core/settings/FtpClient.h"

#include "core/settings/CurlSession.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/clsOption.h"
#include "core/ui/clsLogging.h"
#include "core/util/FileNames.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace {

// Where a transfer's bytes go, and how many it may bring.
struct FtpSink {
    // Bytes go to the file when there is one, otherwise to memory.
    QFile* file = nullptr;
    QByteArray* memory = nullptr;
    qint64* received = nullptr;
    qint64 limit = 0; // 0: none
    bool* tooLarge = nullptr;
};

size_t ftpReceive(char* data, size_t size, size_t count, void* target) {
    const size_t bytes = size * count;
    auto* sink = static_cast<FtpSink*>(target);
    *sink->received += qint64(bytes);
    // The count already includes the block at hand, which is not stored when it passes the limit:
    // with a limit of 1000, 900 bytes received and a block of 200, the transfer ends at 1100.
    // Exactly 1000 bytes are still accepted.
    if (sink->limit > 0 && *sink->received > sink->limit) {
        *sink->tooLarge = true;
        return 0; // ends the transfer
    }
    // Returning fewer bytes than were delivered makes libcurl stop with a write error, so a full
    // disk ends the download here.
    if (sink->file)
        return sink->file->write(data, qint64(bytes)) == qint64(bytes) ? bytes : 0;
    sink->memory->append(data, qsizetype(bytes));
    return bytes;
}

size_t ftpSend(char* buffer, size_t size, size_t count, void* source) {
    const qint64 read = static_cast<QFile*>(source)->read(buffer, qint64(size * count));
    // A read of 0 bytes tells libcurl that the file is at its end; a read error has to abort
    // instead, or a cut-off file would look complete.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// A host name or address as the settings give it; empty when it would
// change what the address means (a path, a login, a port of its own).
QString ftpHost(const QString& server) {
    const QString host = server.trimmed();
    for (const QChar c : host)
        if (c.isSpace() || QStringLiteral("/@?#\\").contains(c))
            return QString();
    return host;
}

} // namespace

FtpClient::FtpClient(Settings settings) : settings_(std::move(settings)) {}

FtpClient::~FtpClient() {
    disconnect();
}

FtpClient::Settings FtpClient::FromSettings() {
    const clsOption option;
    Settings settings;
    settings.server = option.TextBoxRegistryValue(QStringLiteral("FTPServer"), QStringLiteral("localhost"));
    settings.user = option.TextBoxRegistryValue(QStringLiteral("FTPUser"), QStringLiteral("anonymous"));
    bool ok = false;
    const int port =
        option.TextBoxRegistryValue(QStringLiteral("FTPPort"), QStringLiteral("21")).trimmed().toInt(&ok);
    // Text that is no number, or a number outside 1 to 65535, falls back to 21: "abc" and "70000"
    // both give 21, while " 2121 " is trimmed and used.
    settings.port = ok && port > 0 && port < 65536 ? port : 21;
    settings.password = Globales::StoredPassword(QStringLiteral("FTPPasswort"));
    settings.allowPlain = option.CheckBoxRegistryValue(QStringLiteral("FTPUnverschluesselt"), 0) == 1;
    settings.caFile = option.TextBoxRegistryValue(QStringLiteral("FTPZertifikat"), QString()).trimmed();
    return settings;
}

void FtpClient::PrepareLogin(CurlSession& session, const Settings& settings) {
    CURL* curl = session.handle();
    curl_easy_setopt(curl, CURLOPT_USERNAME, session.keep(settings.user.toUtf8()));
    curl_easy_setopt(curl, CURLOPT_PASSWORD, session.keep(settings.password.toUtf8()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeoutSeconds));
    // Explicit TLS for the commands and the data; the certificate must be
    // valid for the server's name.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(settings.allowPlain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, session.keep(QFile::encodeName(settings.caFile)));
    // Sends the whole folder path in one CWD command rather than one for each segment.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
}

bool FtpClient::IsLoggableReply(const QString& line) {
    // 230 logged in, 331/332 user accepted, 530 login refused.
    static const QStringList login{QStringLiteral("230"), QStringLiteral("331"), QStringLiteral("332"),
                                   QStringLiteral("530")};
    // Comparing the first three characters also catches the "230-" form that begins a multi-line
    // reply. The line must not start with blanks, which is why connect() trims it before asking.
    return !login.contains(line.left(3));
}

void FtpClient::logReplies(const QString& heading, int severity) {
    QStringList lines;
    for (const QString& line : session_->replies().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (IsLoggableReply(line))
            lines << line.trimmed();
    // The replies are cleared once logged, so the next entry does not repeat them. session_ must
    // exist here, so connect() drops a failed session only after run() has logged.
    session_->clearReplies();
    clsLogging().LogEvent(heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n')), severity);
}

QByteArray FtpClient::folderUrl(const QStringList& folder) const {
    QByteArray url = "ftp://" + QUrl::toAce(settings_.server.trimmed()) + ':' +
                     QByteArray::number(settings_.port) + '/';
    // The encoded slash makes the path start at the server's root. The segments "a b" and "c" give
    // ".../%2Fa%20b/c/" when absolute and ".../a%20b/c/" below the login folder.
    if (absolute_)
        url += "%2F";
    for (const QString& segment : folder)
        url += QUrl::toPercentEncoding(segment) + '/';
    return url;
}

bool FtpClient::connect() {
    disconnect();
    lastError_.clear();
    // Checked before any session is made, because the server text becomes part of every URL.
    if (ftpHost(settings_.server).isEmpty()) {
        lastError_ = QStringLiteral("Ungültiger FTP-Server \"%1\".").arg(settings_.server);
        return false;
    }
    session_ = std::make_unique<CurlSession>();
    if (!session_->valid()) {
        lastError_ = QStringLiteral("libcurl konnte nicht gestartet werden.");
        session_.reset();
        return false;
    }
    PrepareLogin(*session_, settings_);
    // The listener is looked at once, here: one set after connect() is not called until the next
    // connect().
    if (onReply)
        session_->onReply = [this](const QString& text) {
            for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!line.trimmed().isEmpty() && IsLoggableReply(line.trimmed()))
                    onReply(line.trimmed());
        };
    // A transfer that stalls or crawls ends instead of holding up the run.
    curl_easy_setopt(session_->handle(), CURLOPT_LOW_SPEED_LIMIT,
                     std::max(settings_.slowestBytesPerSecond, 1L));
    curl_easy_setopt(session_->handle(), CURLOPT_LOW_SPEED_TIME, long(settings_.timeoutSeconds));
    // 0 means no limit on the whole transfer, also for libcurl; negative settings are raised to 0.
    curl_easy_setopt(session_->handle(), CURLOPT_TIMEOUT, long(std::max(settings_.transferSeconds, 0)));
    // This option works on a size the server announces beforehand. When none is announced, the
    // running count in ftpReceive() enforces the same limit.
    if (settings_.maxDownloadBytes > 0)
        curl_easy_setopt(session_->handle(), CURLOPT_MAXFILESIZE_LARGE,
                         curl_off_t(settings_.maxDownloadBytes));
    folder_.clear();
    absolute_ = false;
    connected_ = true; // run() needs the session; taken back on a failure
    // A request for the login folder without any data is enough to open the connection and log in.
    connected_ = run(folderUrl(folder_), Transfer::None);
    if (!connected_) {
        session_.reset();
        return false;
    }
    logReplies(QStringLiteral("FTP-Server %1:%2").arg(settings_.server).arg(settings_.port),
               clsLogging::Information);
    return true;
}

void FtpClient::disconnect() {
    if (session_)
        session_->close();
    session_.reset();
    // folder_ and lastError_ are left as they are; connect() resets both.
    connected_ = false;
}

bool FtpClient::refuseBadName(const QString& name) {
    // A name goes into a command line of its own: no line break may start
    // another command, no separator may reach into another folder.
    bool bad = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
    for (const QChar c : name)
        bad = bad || c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/');
    if (bad)
        lastError_ = QStringLiteral("Ungültiger Name \"%1\" auf dem FTP-Server.").arg(name);
    return bad;
}

bool FtpClient::run(const QByteArray& url, Transfer transfer, const char* command) {
    if (!connected_ || !session_) {
        lastError_ = QStringLiteral("Keine Verbindung zum FTP-Server.");
        return false;
    }
    CURL* curl = session_->handle();
    // libcurl copies the URL, so a temporary passed by the caller is sufficient.
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // The handle keeps its options between requests, so all three switches are set each time;
    // otherwise an upload would leave its mode to the next request.
    curl_easy_setopt(curl, CURLOPT_NOBODY, long(transfer == Transfer::None));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, long(transfer == Transfer::Upload));
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, long(transfer == Transfer::List));
    receivedBytes_ = 0;
    tooLarge_ = false;
    FtpSink sink{.file = transfer == Transfer::Download ? file_ : nullptr,
                 .memory = &received_,
                 .received = &receivedBytes_,
                 .limit = transfer == Transfer::Download ? settings_.maxDownloadBytes : 0,
                 .tooLarge = &tooLarge_};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ftpReceive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (transfer == Transfer::Upload) {
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ftpSend);
        curl_easy_setopt(curl, CURLOPT_READDATA, file_);
        // The size is taken from file_, so upload() must have opened the file before it calls
        // run().
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file_->size()));
    }
    // The command runs after the change to the URL's folder, so the name in it is relative to that
    // folder.
    curl_slist* commands = command ? curl_slist_append(nullptr, command) : nullptr;
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, commands);
    received_.clear();
    // Clearing here limits a failure's log entry to the replies of this request.
    session_->clearReplies();
    const int code = session_->perform();
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    // The sink lives on this function's stack, so the handle must not keep pointing to it.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    // lastError_ is not cleared on success and may still hold an older text; it is meaningful only
    // after a false result.
    if (code == CURLE_OK)
        return true;
    // libcurl opens the connection again for the next request when this one
    // broke it, so one failure does not end a long run of uploads.
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED)
        lastError_ = QStringLiteral("Die Datei auf dem FTP-Server ist größer als %1 und wurde nicht geladen.")
                         .arg(Globales::FormatFileSize(double(settings_.maxDownloadBytes)));
    else if (code == CURLE_OPERATION_TIMEDOUT)
        lastError_ =
            QStringLiteral("Der FTP-Server antwortet zu langsam; die Übertragung wurde abgebrochen (%1).")
                .arg(session_->errorText());
    else
        lastError_ = session_->errorText();
    logReplies(QStringLiteral("FTP-Server: ") + lastError_, clsLogging::Warning);
    return false;
}

bool FtpClient::runOnName(const char* verb, const QString& name) {
    if (refuseBadName(name))
        return false;
    // The parentheses matter: verb + ' ' alone would add a number to a pointer instead of joining
    // text. With "MKD" and "2024" the command is "MKD 2024".
    const QByteArray command = verb + (' ' + name.toUtf8());
    return run(folderUrl(folder_), Transfer::None, command.constData());
}

bool FtpClient::makeFolder(const QString& name) {
    return runOnName("MKD", name);
}

bool FtpClient::changeFolder(const QString& path) {
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // Works on a copy, so folder_ stays as it was if a segment is refused or the server rejects
    // the folder. With "a" current, "b/c" leads to "a/b/c" and "/b" to "/b".
    QStringList folder = absolute ? QStringList() : folder_;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (refuseBadName(segment))
            return false;
        folder << segment;
    }
    const bool wasAbsolute = absolute_;
    // folderUrl() reads absolute_, so it has to be set before the request and put back if that
    // fails. A relative path below an absolute folder stays absolute.
    absolute_ = absolute || absolute_;
    if (!run(folderUrl(folder), Transfer::None)) {
        absolute_ = wasAbsolute;
        return false;
    }
    folder_ = folder;
    return true;
}

void FtpClient::changeToLoginFolder() {
    // Nothing is sent: the next request builds its URL without segments and so lands in the login
    // folder.
    folder_.clear();
    absolute_ = false;
}

QString FtpClient::currentFolder() const {
    const QString path = folder_.join(QLatin1Char('/'));
    return absolute_ ? QLatin1Char('/') + path : path;
}

bool FtpClient::upload(const QString& localFile, const QString& name) {
    if (refuseBadName(name))
        return false;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(localFile);
        return false;
    }
    // run() and ftpSend() use the local QFile through file_, which is valid only during this one
    // request.
    file_ = &file;
    const bool sent = run(folderUrl(folder_) + QUrl::toPercentEncoding(name), Transfer::Upload);
    file_ = nullptr;
    return sent;
}

bool FtpClient::storeInFolder(const QString& base, const QString& folder, const QString& localFile,
                              const QString& name) {
    // Starting from the login folder makes a relative base mean the same on each call; otherwise a
    // second call would look for it below the folder of the first.
    changeToLoginFolder();
    if (!changeFolder(base))
        return false;
    // The result is ignored because a folder that already exists is refused as well. The
    // changeFolder() that follows decides whether the folder can be used.
    makeFolder(folder); // there already after the first file
    return changeFolder(folder) && upload(localFile, name);
}

std::optional<QStringList> FtpClient::list() {
    if (!run(folderUrl(folder_), Transfer::List))
        return std::nullopt;
    QStringList names;
    // Lines end in CR LF, and trimming takes off the CR: "a.pdf\r\nb.pdf\r\n" splits into three
    // pieces, of which the empty last one is skipped.
    for (const QByteArray& line : received_.split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    received_.clear();
    return names;
}

bool FtpClient::download(const QString& name, const QString& localFile) {
    if (refuseBadName(name))
        return false;
    QFile file(localFile);
    // Opening truncates, so an existing local file loses its content even if the transfer then
    // fails. A refused name returns earlier and leaves that file untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError_ = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(localFile);
        return false;
    }
    file_ = &file;
    const bool received = run(folderUrl(folder_) + QUrl::toPercentEncoding(name), Transfer::Download);
    file_ = nullptr;
    file.close();
    if (!received)
        file.remove();
    return received;
}

bool FtpClient::remove(const QString& name) {
    return runOnName("DELE", name);
}
