#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CurlSession;
class QFile;

// A client of one FTP server over one connection, kept open from connect()
// until the object ends: the invoice output uploads thousands of PDF files
// through it. The login is protected by explicit TLS (AUTH TLS) with the
// server's certificate and host name checked; plain FTP only when the
// settings allow it. Folders and files are named relative to the current
// folder, which starts at the login folder.
//
// The server's replies of the connection and of every failed operation go
// to the program log, without the replies to the login (they may name the
// user); what the program sends is never logged.
class FtpClient {
public:
    struct Settings {
        QString server;
        int port = 21;
        QString user;
        QString password;
        bool allowPlain = false; // no TLS at all; the password travels in clear
        QString caFile;          // certificates trusted for the server; empty: the system's
        int timeoutSeconds = 20;
        // A transfer ends when it stays below this many bytes a second for
        // timeoutSeconds, or when it takes longer than transferSeconds
        // (0: no such limit); a download ends once it passes
        // maxDownloadBytes (0: no limit). lastError() says which.
        long slowestBytesPerSecond = 1;
        int transferSeconds = 0;
        qint64 maxDownloadBytes = 0;
    };

    explicit FtpClient(Settings settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // The settings "FTPServer", "FTPUser", "FTPPort", "FTPUnverschluesselt",
    // "FTPZertifikat" and the password "FTPPasswort" from the password store.
    static Settings FromSettings();

    // Logs in; false (and lastError()) when the server cannot be reached, the
    // TLS checks fail or the login is refused.
    bool connect();
    bool isConnected() const { return connected_; }
    // Says goodbye and closes the connection.
    void disconnect();

    // Creates a folder in the current one.
    bool makeFolder(const QString& name);
    // Changes to a folder: absolute from the root when it starts with "/",
    // else below the current folder. The current folder stays on a failure.
    bool changeFolder(const QString& path);
    // Back to the folder the server put the login in (no request).
    void changeToLoginFolder();
    // The current folder as given to changeFolder ("" for the login folder).
    QString currentFolder() const;
    // Stores a local file under `name` in the current folder (replacing one).
    bool upload(const QString& localFile, const QString& name);
    // Stores a local file under `name` in the folder `folder` below `base`
    // (absolute, or below the login folder), making that folder when it is
    // missing; the current folder is then that folder.
    bool storeInFolder(const QString& base, const QString& folder, const QString& localFile,
                       const QString& name);
    // The names in the current folder; nullopt on a failure.
    std::optional<QStringList> list();
    // Fetches `name` of the current folder into a local file; nothing is
    // left behind when the transfer fails.
    bool download(const QString& name, const QString& localFile);
    bool remove(const QString& name);

    // Why the last operation failed.
    const QString& lastError() const { return lastError_; }

    // Told each reply line of the server as it arrives, without the replies
    // to the login; set before connect().
    std::function<void(const QString& line)> onReply;

    // Sets the login and security options of a libcurl handle; shared with the
    // options dialog's check, so that both talk to the server alike.
    static void PrepareLogin(CurlSession& session, const Settings& settings);
    // Whether a server's reply line may be logged: not the replies to the login.
    static bool IsLoggableReply(const QString& line);

private:
    enum class Transfer { None, Upload, Download, List };
    // Runs one request on the connection; false with lastError() set.
    bool run(const QByteArray& url, Transfer transfer, const char* command = nullptr);
    // Sends "<verb> <name>" in the current folder.
    bool runOnName(const char* verb, const QString& name);
    QByteArray folderUrl(const QStringList& folder) const;
    bool refuseBadName(const QString& name);
    void logReplies(const QString& heading, int severity);

    Settings settings_;
    std::unique_ptr<CurlSession> session_;
    QStringList folder_; // segments below the root or the login folder
    bool absolute_ = false;
    bool connected_ = false;
    QString lastError_;
    // What a transfer reads or writes.
    QFile* file_ = nullptr;
    QByteArray received_;
    qint64 receivedBytes_ = 0;
    bool tooLarge_ = false;
};
