/*
 * Runs libcurl transfers to their end on the calling thread while Qt events go on being handled.
 * perform() drives the one easy handle through a multi handle, whose connection stays open for the
 * next call, and the debug callback gathers the server's header lines in replies_ meanwhile. After
 * close() the session cannot be used again: perform() then returns an error code.
 */
#include "core/settings/CurlSession.h"

#include <QCoreApplication>
#include <curl/curl.h>

namespace {

size_t curlSessionDiscard(char*, size_t size, size_t count, void*) {
    return size * count;
}

} // namespace

CurlSession::CurlSession() : curl_(curl_easy_init()), multi_(curl_multi_init()) {
    if (!curl_ || !multi_) {
        close();
        return;
    }
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlSession::debugCallback);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
    // libcurl calls the debug function only in verbose mode; without it replies_ would stay empty.
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &curlSessionDiscard);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
}

CurlSession::~CurlSession() {
    close();
}

void CurlSession::close() {
    // The multi handle holds the open connection: ending it says goodbye.
    if (multi_)
        curl_multi_cleanup(multi_);
    if (curl_)
        curl_easy_cleanup(curl_);
    multi_ = nullptr;
    curl_ = nullptr;
}

const char* CurlSession::keep(const QByteArray& text) {
    // Growing the list moves the QByteArray objects but not their text buffers, so pointers handed
    // out earlier stay valid.
    kept_.append(text);
    return kept_.last().constData();
}

int CurlSession::debugCallback(CURL*, int type, char* data, size_t size, void* self) {
    auto* session = static_cast<CurlSession*>(self);
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString text = QString::fromUtf8(data, qsizetype(size));
    session->replies_ += text;
    if (session->onReply)
        session->onReply(text);
    return 0;
}

int CurlSession::perform() {
    errorBuffer_[0] = '\0';
    if (!curl_)
        return int(CURLE_FAILED_INIT);
    CURLM* multi = multi_;
    curl_multi_add_handle(multi, curl_);
    int running = 1;
    CURLMcode state = CURLM_OK;
    while (running && state == CURLM_OK) {
        state = curl_multi_perform(multi, &running);
        if (running && state == CURLM_OK)
            state = curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        // Slots can run here in the middle of a transfer. The poll above waits 50 ms at the
        // longest, so events are not held up when the server is silent.
        QCoreApplication::processEvents();
    }
    CURLcode result = state == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int queued = 0;
    // CURLE_OK above is provisional: a failed transfer also ends the loop normally, and its real
    // code comes with the DONE message.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    curl_multi_remove_handle(multi, curl_);
    lastCode_ = int(result);
    return lastCode_;
}

QString CurlSession::errorText() const {
    if (errorBuffer_[0] != '\0')
        return QString::fromUtf8(errorBuffer_);
    return QString::fromUtf8(curl_easy_strerror(CURLcode(lastCode_)));
}
