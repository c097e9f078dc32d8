#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

typedef void CURL;
typedef void CURLM;

// One libcurl handle for the options dialog's server tests. A transfer runs
// on the user-interface thread and lets the window system process its
// messages while it waits, so the dialog stays responsive. What the server
// sends back (its reply lines) is collected and handed to the listener as it
// arrives; what the program sends is not kept, since it carries the login.
class CurlSession {
public:
    CurlSession();
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    CURL* handle() const { return curl_; }
    bool valid() const { return curl_ != nullptr; }

    // Runs one transfer; the libcurl result code (0 when it succeeded).
    int perform();
    // Ends the handle now (FTP and SMTP say goodbye on the way).
    void close();

    // The server's reply lines so far.
    const QString& replies() const { return replies_; }
    void clearReplies() { replies_.clear(); }
    std::function<void(const QString& text)> onReply;

    // libcurl's text of the last error.
    QString errorText() const;

    // Keeps a text alive for as long as libcurl may read it.
    const char* keep(const QByteArray& text);

private:
    static int debugCallback(CURL*, int type, char* data, size_t size, void* self);

    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr; // keeps the connection between transfers
    QString replies_;
    QList<QByteArray> kept_;
    char errorBuffer_[256] = {};
    int lastCode_ = 0;
};
