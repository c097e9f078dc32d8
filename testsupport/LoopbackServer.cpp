/*
 * Runs a server script as a child process and waits for the line that names its port, so a
 * constructed object is either ready for connections or carries an error text. The FTP server
 * first has openssl write a key and a certificate into its temporary folder, then hands both paths
 * to the script; without a certificate no script is started. All of it blocks the calling thread.
 */
#include "testsupport/LoopbackServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Found beside this source file through __FILE__, so the source tree must still be there at run
// time.
QString serverScript(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("servers/") + name);
}

// Debian's python3 first: its packages hold the server modules.
QString python() {
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

} // namespace

LoopbackScript::LoopbackScript(const QString& script, const QStringList& arguments) {
    // Keeps stderr out of the lines searched for READY, and whole for the error text.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(python(), QStringList{serverScript(script)} + arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = script + QStringLiteral(": ") + process_.errorString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        // Lines already buffered are asked for first, since they need not raise readyRead again.
        // The short wait lets the loop notice a script that has ended.
        if (process_.canReadLine() || process_.waitForReadyRead(200)) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String("READY "))) {
                    // "READY " is six characters, so "READY 2121" gives 2121. Text that is no
                    // number gives 0, which ok() counts as not started.
                    port_ = line.mid(6).toInt();
                    return;
                }
            }
        }
        if (process_.state() == QProcess::NotRunning)
            break;
    }
    error_ = script + QStringLiteral(" did not start: ") + QString::fromUtf8(process_.readAllStandardError());
}

LoopbackScript::~LoopbackScript() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // The script is first asked to end and has 20 seconds for it; only then is it killed. The last
    // wait collects the child before process_ is destroyed.
    process_.closeWriteChannel();
    process_.terminate();
    if (!process_.waitForFinished(20000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool MakeLoopbackCertificate(const QString& folder, QString* error) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("openssl"), {QStringLiteral("/usr/bin")});
    openssl.start(program.isEmpty() ? QStringLiteral("openssl") : program,
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   QDir(folder).filePath("key.pem"), QStringLiteral("-out"),
                   QDir(folder).filePath("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // A program that could not be started also ends up here: errorString() covers that case, and
    // the merged output holds openssl's own messages.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl: ") + openssl.errorString() + QLatin1Char(' ') +
                 QString::fromUtf8(openssl.readAll());
        return false;
    }
    return true;
}

LoopbackFtpServer::LoopbackFtpServer(const QString& home, const QString& user, const QString& password) {
    if (!MakeLoopbackCertificate(folder_.path(), &error_))
        return;
    server_ = std::make_unique<LoopbackScript>(
        QStringLiteral("ftp_server.py"),
        QStringList{home, user, password, certificateFile(), folder_.filePath(QStringLiteral("key.pem"))});
}
