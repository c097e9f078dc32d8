/*
 * Runs FtpClient against two loopback servers, one with TLS and one without, which are started
 * once and shared by all cases, each on its own folder under one temporary directory. Cases that
 * connect start from the same working settings, change what they need and then check results
 * through the client, on the server's disk or in the log. What a case leaves on the server is seen
 * by later ones, so the root of the TLS server must hold nothing but "rechnungen" at the end of a
 * case. The settings case opens no connection and reads only the options and the password store.
 */
#include "core/base/Registry.h"
#include "core/settings/FtpClient.h"
#include "core/settings/PasswordStore.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

// A file that cannot be opened reads as empty, just like an empty file. Comparing two results
// therefore proves something only when one side is known to have content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed on return, so the content is on disk before
// the caller uses the path.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// One TLS server and one plain server for all cases of the process.
class FtpClientTest : public RuvolTest {
protected:
    // The folders are made before the servers that are handed their paths.
    static void SetUpTestSuite() {
        home = new QTemporaryDir;
        QDir(home->path()).mkpath(QStringLiteral("tls/rechnungen"));
        QDir(home->path()).mkpath(QStringLiteral("plain"));
        tls = new LoopbackFtpServer(home->filePath("tls"), "ruvol", "geheim");
        // User and password match the TLS server's, so a login that fails here differs by the
        // missing TLS and not by the account.
        plain = new LoopbackScript(QStringLiteral("ftp_server.py"), {home->filePath("plain"), "ruvol", "geheim"});
    }
    static void TearDownTestSuite() {
        // The servers go first because their folders lie inside home, whose destructor deletes the
        // directory.
        delete tls;
        delete plain;
        delete home;
        tls = nullptr;
        plain = nullptr;
        home = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp skips the case body, so each case reports the server's own
        // error instead of a refused connection.
        ASSERT_TRUE(tls->ok()) << tls->error().toStdString();
        ASSERT_TRUE(plain->ok()) << plain->error().toStdString();
    }

    // Returns a fresh copy at every call, so a case may change its own freely. The port and
    // certificate are read from the running server, which must exist by then.
    static FtpClient::Settings tlsSettings() {
        return {.server = QStringLiteral("127.0.0.1"),
                .port = tls->port(),
                .user = QStringLiteral("ruvol"),
                .password = QStringLiteral("geheim"),
                .caFile = tls->certificateFile(),
                .timeoutSeconds = 5};
    }
    QString logText() const { return QString::fromUtf8(readAll(env.file(QStringLiteral("Logfile.log")))); }

    static QTemporaryDir* home;
    static LoopbackFtpServer* tls;
    static LoopbackScript* plain;
};

QTemporaryDir* FtpClientTest::home = nullptr;
LoopbackFtpServer* FtpClientTest::tls = nullptr;
LoopbackScript* FtpClientTest::plain = nullptr;

} // namespace

TEST_F(FtpClientTest, FoldersAndFilesRoundTripOverOneTlsConnection) {
    const QString local = env.file(QStringLiteral("rechnung.pdf"));
    // 23 bytes repeated 500 times give 11500 bytes.
    ASSERT_TRUE(writeFile(local, QByteArray("%PDF-1.4 Rechnung 1003\n").repeated(500)));

    FtpClient client(tlsSettings());
    ASSERT_TRUE(client.connect()) << client.lastError().toStdString();
    ASSERT_TRUE(client.changeFolder(QStringLiteral("/rechnungen/")));
    EXPECT_TRUE(client.makeFolder(QStringLiteral("k1003")));
    EXPECT_FALSE(client.makeFolder(QStringLiteral("k1003"))) << "exists already";
    ASSERT_TRUE(client.changeFolder(QStringLiteral("k1003")));
    // The absolute path given with a trailing slash and the relative "k1003" join to one path with
    // single slashes.
    EXPECT_EQ(client.currentFolder(), QStringLiteral("/rechnungen/k1003"));
    ASSERT_TRUE(client.upload(local, QStringLiteral("rechnung_00000042.pdf"))) << client.lastError().toStdString();
    // Reads the server's folder directly, so the upload is proved without relying on download.
    EXPECT_EQ(readAll(home->filePath("tls/rechnungen/k1003/rechnung_00000042.pdf")), readAll(local));
    EXPECT_EQ(client.list(), QStringList{QStringLiteral("rechnung_00000042.pdf")});

    const QString fetched = env.file(QStringLiteral("geholt.pdf"));
    ASSERT_TRUE(client.download(QStringLiteral("rechnung_00000042.pdf"), fetched));
    EXPECT_EQ(readAll(fetched), readAll(local));
    // The file fetched above still lies at this path, so the check below also shows that a failed
    // download removes an earlier copy.
    EXPECT_FALSE(client.download(QStringLiteral("fehlt.pdf"), fetched));
    EXPECT_FALSE(QFile::exists(fetched)) << "a failed download leaves no file";

    EXPECT_TRUE(client.remove(QStringLiteral("rechnung_00000042.pdf")));
    EXPECT_EQ(client.list(), QStringList{});
    EXPECT_FALSE(client.changeFolder(QStringLiteral("/fehlt")));
    EXPECT_EQ(client.currentFolder(), QStringLiteral("/rechnungen/k1003")) << "stays after a failed change";
    EXPECT_TRUE(client.changeFolder(QStringLiteral("/")));
    // The emptied k1003 stays inside rechnungen, where a listing of the root does not show it.
    EXPECT_EQ(client.list(), QStringList{QStringLiteral("rechnungen")});
}

TEST_F(FtpClientTest, LoginNeedsTlsWithAValidCertificateForTheHost) {
    // Must outlive the loop below, since one case points caFile into this directory.
    QTemporaryDir other;
    QString error;
    ASSERT_TRUE(MakeLoopbackCertificate(other.path(), &error)) << error.toStdString();
    // The first entry changes nothing and proves that the base settings connect; without it the
    // refusals could have any cause.
    const struct {
        const char* what;
        std::function<void(FtpClient::Settings&)> change;
        bool connects;
    } cases[] = {
        {"trusted certificate", [](FtpClient::Settings&) {}, true},
        {"another certificate",
         [&other](FtpClient::Settings& s) { s.caFile = other.filePath(QStringLiteral("cert.pem")); }, false},
        {"system certificates only", [](FtpClient::Settings& s) { s.caFile.clear(); }, false},
        {"name the certificate is not for", [](FtpClient::Settings& s) { s.server = QStringLiteral("localhost"); },
         false},
        {"wrong password", [](FtpClient::Settings& s) { s.password = QStringLiteral("falsch"); }, false},
        {"server without TLS", [](FtpClient::Settings& s) { s.port = plain->port(); }, false},
        {"server without TLS, plain FTP allowed",
         [](FtpClient::Settings& s) {
             // The same port fails in the entry before, so the success here comes from allowPlain.
             s.port = plain->port();
             s.allowPlain = true;
         },
         true},
        {"host that is an address", [](FtpClient::Settings& s) { s.server = QStringLiteral("u@127.0.0.1/x"); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FtpClient::Settings settings = tlsSettings();
        c.change(settings);
        FtpClient client(settings);
        EXPECT_EQ(client.connect(), c.connects) << client.lastError().toStdString();
        EXPECT_EQ(client.isConnected(), c.connects);
        // An error text is present exactly when the login failed, so callers can rely on it either
        // way.
        EXPECT_EQ(client.lastError().isEmpty(), c.connects);
    }
}

TEST_F(FtpClientTest, NamesThatCouldReachFurtherAreRefused) {
    FtpClient client(tlsSettings());
    ASSERT_TRUE(client.connect());
    const QString local = env.file(QStringLiteral("a.pdf"));
    ASSERT_TRUE(writeFile(local, "x"));
    // A line break would start a second FTP command, a slash or ".." would leave the current
    // folder, and a null name names nothing.
    for (const QString& name : {QStringLiteral("k1\r\nDELE x"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(client.makeFolder(name));
        EXPECT_FALSE(client.upload(local, name));
        EXPECT_FALSE(client.remove(name));
        // Checks the text left by the last of the three calls, remove.
        EXPECT_TRUE(client.lastError().startsWith(QStringLiteral("Ungültiger Name")));
    }
    // Slashes are allowed in a folder path, unlike in a name, but this path climbs above its
    // start.
    EXPECT_FALSE(client.changeFolder(QStringLiteral("a/../..")));
    EXPECT_EQ(client.list(), QStringList{QStringLiteral("rechnungen")}) << "nothing was made or removed";
}

// The log keeps the server's replies but nothing of the login.
TEST_F(FtpClientTest, LogHoldsRepliesWithoutTheLogin) {
    FtpClient ok(tlsSettings());
    ASSERT_TRUE(ok.connect());
    EXPECT_FALSE(ok.changeFolder(QStringLiteral("/fehlt")));
    FtpClient::Settings refused = tlsSettings();
    refused.password = QStringLiteral("falsch");
    // This client is gone at the end of the statement, while the first one is still connected when
    // the log is read.
    EXPECT_FALSE(FtpClient(refused).connect());

    const QString log = logText();
    // These positive checks come first because an empty log would pass all the negative ones
    // below.
    EXPECT_TRUE(log.contains(QStringLiteral("FTP-Server 127.0.0.1:%1").arg(tls->port()))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\n220 "))) << "the greeting";
    EXPECT_TRUE(log.contains(QStringLiteral("\n550 "))) << "the refused folder";
    // 331 asks for the password, 230 accepts the login and 530 refuses it; the leading line break
    // ties each code to the start of a line.
    for (const char* secret : {"geheim", "falsch", "ruvol", "\n230 ", "\n331 ", "\n530 "})
        EXPECT_FALSE(log.contains(QString::fromUtf8(secret))) << secret;
}

TEST_F(FtpClientTest, SettingsComeFromTheOptionsAndThePasswordFromTheStore) {
    const QString text = QStringLiteral("Options\\TextBox_Values");
    FtpClient::Settings defaults = FtpClient::FromSettings();
    EXPECT_EQ(defaults.server, QStringLiteral("localhost"));
    EXPECT_EQ(defaults.user, QStringLiteral("anonymous"));
    EXPECT_EQ(defaults.port, 21);
    EXPECT_FALSE(defaults.allowPlain);

    Registry::setValue(text, "FTPServer", "ftp.rauchfangkehrer.at");
    Registry::setValue(text, "FTPUser", "buero");
    // Starts with digits on purpose: the whole text must be a number, so the result is the default
    // 21 and not 990.
    Registry::setValue(text, "FTPPort", "990x");
    // The blanks around the path must be trimmed off.
    Registry::setValue(text, "FTPZertifikat", " /etc/ftp.pem ");
    Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), "FTPUnverschluesselt", "1");
    ASSERT_TRUE(Globales::StorePassword(QStringLiteral("FTPPasswort"), QStringLiteral("geheim")));
    const FtpClient::Settings settings = FtpClient::FromSettings();
    EXPECT_EQ(settings.server, QStringLiteral("ftp.rauchfangkehrer.at"));
    EXPECT_EQ(settings.user, QStringLiteral("buero"));
    EXPECT_EQ(settings.port, 21) << "a port that is no number";
    EXPECT_EQ(settings.caFile, QStringLiteral("/etc/ftp.pem"));
    EXPECT_TRUE(settings.allowPlain);
    EXPECT_EQ(settings.password, QStringLiteral("geheim"));
    EXPECT_FALSE(Registry::contains(text, QStringLiteral("FTPPasswort")));
}
