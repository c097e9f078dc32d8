/*
 * Downloads one file with libcurl, blocking the caller until the transfer ends. The bytes go
 * through downloadWrite into a QSaveFile, which keeps them in a temporary file, while
 * downloadProgress lets the caller watch or abort. Both callbacks share one DownloadTransfer on
 * the stack of fetch. Only a commit after a successful transfer puts the file under its target
 * name.
 */
#include "shell/UpdateDownload.h"

#include <QSaveFile>
#include <curl/curl.h>

namespace {

struct DownloadTransfer {
    QSaveFile* out = nullptr;
    const UpdateDownload::Progress* progress = nullptr;
    bool writeFailed = false;
};

// libcurl takes any return value other than the number of bytes offered as an error and ends the
// transfer. The flag lets fetch tell a disk failure from a network one.
size_t downloadWrite(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<DownloadTransfer*>(user);
    const qint64 bytes = qint64(size * count);
    if (transfer->out->write(data, bytes) != bytes) {
        transfer->writeFailed = true;
        return 0;
    }
    return size * count;
}

// Any nonzero result makes libcurl abort. An empty std::function is skipped, since calling it
// would throw; the transfer then simply runs on.
int downloadProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<DownloadTransfer*>(user);
    if (transfer->progress && *transfer->progress && !(*transfer->progress)(qint64(received), qint64(total)))
        return 1;
    return 0;
}

void curlReady() {
    // The static runs the global setup once per process, before the first easy handle is made.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(ready);
}

} // namespace

namespace UpdateDownload {

bool fetch(const QString& url, const QString& targetFile, const Progress& progress, QString* error,
           int connectSeconds, int totalSeconds) {
    curlReady();
    QSaveFile out(targetFile);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (error)
            *error = QStringLiteral("libcurl");
        return false;
    }
    DownloadTransfer transfer{&out, &progress};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // Limits the schemes for the first address and, in the next line, for redirects, so a redirect
    // cannot lead to a local file.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Without this an HTTP answer of 400 or above would count as success and its error page would
    // be saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectSeconds));
    // A server that stops sending ends the transfer instead of hanging.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit above: less than 1 byte per second for 30 seconds ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    // ... and one that trickles a byte now and then is cut off in the end.
    if (totalSeconds > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(totalSeconds));
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    // Keeps libcurl from using signals for its timeouts, which is unsuited to a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, downloadWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, downloadProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress is off by default in libcurl; without this line downloadProgress is not called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || transfer.writeFailed) {
        // Drops the temporary file, so a file already at the target stays as it was.
        out.cancelWriting();
        if (error)
            *error = transfer.writeFailed
                         ? out.errorString()
                         : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace UpdateDownload
