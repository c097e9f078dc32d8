/*
 * Runs the program update from end to end against temporary folders and real servers on loopback.
 * UpdatePublisher writes packages and a signed list into a folder, LoopbackServer offers that
 * folder, and the registry settings for server and key lead the program there. The fixture lays
 * out an old program whose date and content show whether something was replaced. Other tests cover
 * the choice of the newest version from a list, the check at the start with a silent or very slow
 * server, and the update from a removable drive.
 */
#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "core/tools/RemovableDrives.h"
#include "core/tools/ZipArchive.h"
#include "shell/ProgramUpdate.h"
#include "shell/StartTrace.h"
#include "shell/UpdateSignature.h"
#include "shell/VersionList.h"
#include "shell/frmInternetUpdate.h"
#include "shell/frmMain.h"
#include "shell/frmUpdate.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>

namespace {

// Creates missing folders and replaces earlier content. The assertion leaves this helper alone,
// not the test that called it, which goes on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A missing file gives a marker text, so a comparison tells it apart from an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

// Opened for reading and writing because the time is set on an open file and the content must
// stay. Noon keeps the day clear of its borders.
void setChanged(const QString& path, const QDate& day) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

// A file server on loopback, started by the test with python3: HTTP
// (the standard library's http.server) or FTP (pyftpdlib, anonymous).
class LoopbackServer {
public:
    // Each script binds to port 0, so the system picks a free port, and prints that port as its
    // first line. The constructor waits for this line, so the server is already bound when a test
    // builds its address.
    LoopbackServer(const QString& kind, const QString& folder) {
        const QString http =
            QStringLiteral("import functools,http.server,sys\n"
                           "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
                           "h.log_message=lambda *a:None\n"
                           "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),h)\n"
                           "print(s.server_address[1],flush=True)\n"
                           "s.serve_forever()\n");
        const QString ftp = QStringLiteral("import sys,logging\n"
                                           "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                           "from pyftpdlib.handlers import FTPHandler\n"
                                           "from pyftpdlib.servers import FTPServer\n"
                                           "logging.disable(logging.CRITICAL)\n"
                                           "a=DummyAuthorizer(); a.add_anonymous(sys.argv[1])\n"
                                           "FTPHandler.authorizer=a\n"
                                           "s=FTPServer(('127.0.0.1',0),FTPHandler)\n"
                                           "print(s.address[1],flush=True)\n"
                                           "s.serve_forever()\n");
        // A server that answers with a large file and then sends one byte a
        // second.
        const QString trickle = QStringLiteral(
            "import socket,threading,time\n"
            "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(8)\n"
            "print(s.getsockname()[1],flush=True)\n"
            "def serve(c):\n"
            "  try:\n"
            "    c.recv(4096)\n"
            "    c.sendall(b'HTTP/1.1 200 OK\\r\\nContent-Length: 100000\\r\\n\\r\\n')\n"
            "    while True:\n"
            "      c.sendall(b'x'); time.sleep(1)\n"
            "  except Exception: pass\n"
            "while True:\n"
            "  c,_=s.accept(); threading.Thread(target=serve,args=(c,),daemon=True).start()\n");
        // The system's interpreter, which has the Debian packages.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        // With -c the script is passed as text and the folder arrives as sys.argv[1]; the
        // trickling server does not use it. Any kind other than ftp and trickle gives the HTTP
        // server.
        process_.start(python, {QStringLiteral("-u"), QStringLiteral("-c"),
                                kind == QLatin1String("ftp")       ? ftp
                                : kind == QLatin1String("trickle") ? trickle
                                                                   : http,
                                folder});
        // If no line comes within 15 seconds, or the script fails, the port stays 0 and the error
        // output is kept. Tests have to check port() before using the server.
        if (process_.waitForReadyRead(15000))
            port_ = process_.readLine().trimmed().toInt();
        if (port_ == 0)
            error_ = QString::fromUtf8(process_.readAllStandardError());
    }
    ~LoopbackServer() {
        // The scripts loop for ever, so they are killed. Waiting for the end makes sure the port
        // is no longer served when the destructor returns, which the test of a server that does
        // not answer relies on.
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }
    QString error() const { return error_; }

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};

// The maker's side: a key pair, the package files and the signed list.
class UpdatePublisher {
public:
    // sodium_init() returns 1 when the library is already initialised, as with the second
    // publisher, so anything from 0 up is good. Each publisher has a key pair of its own.
    UpdatePublisher() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey_, secretKey_);
    }
    QByteArray publicKeyHex() const {
        return QByteArray(reinterpret_cast<const char*>(publicKey_), sizeof publicKey_).toHex();
    }
    // Adds a package file and its line with the file's digest.
    void addPackage(const QString& folder, const QString& name, const QString& version, const QString& date,
                    const QString& fileName, const QByteArray& content) {
        // Written first, since the digest in the line is computed from the file on disk.
        writeFile(folder + '/' + fileName, content);
        // The version brings its own separators: "7;2;0" gives NAME;7;2;0;date;file;digest, seven
        // fields in all.
        list_ += (name + ';' + version + ';' + date + ';' + fileName + ';' +
                  UpdateSignature::sha256OfFile(folder + '/' + fileName) + QStringLiteral("\r\n"))
                     .toUtf8();
    }
    // Takes a line as it is, without a file behind it, for entries that are not meant to be
    // downloaded.
    void addLine(const QString& line) { list_ += (line + QStringLiteral("\r\n")).toUtf8(); }
    void publish(const QString& folder) const {
        // The signature covers the exact bytes of the list, so all lines have to be added before
        // this call; a later one needs publishing again.
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(list_.constData()),
                             static_cast<unsigned long long>(list_.size()), secretKey_);
        writeFile(folder + QStringLiteral("/download.txt"), list_);
        // Stored as raw bytes, unlike the public key, which is handed out as hex.
        writeFile(folder + QStringLiteral("/download.txt.sig"),
                  QByteArray(reinterpret_cast<const char*>(signature), sizeof signature));
    }

private:
    unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
    // Grows with each added line and is never emptied, so a new release needs a new publisher.
    QByteArray list_;
};

// Builds a zip with the program at its root and a form under forms/, and returns its bytes. The
// texts differ from the old program's, so a test can tell which one is installed.
QByteArray programPackage(const QString& folder) {
    writeFile(folder + "/inhalt/Ruvol7100", "neues Programm");
    writeFile(folder + "/inhalt/forms/Neu.lst", "neues Formular");
    const QString zip = folder + "/paket.zip";
    EXPECT_EQ(ZipArchive::create(zip, {{folder + "/inhalt/Ruvol7100", "Ruvol7100"},
                                       {folder + "/inhalt/forms/Neu.lst", "forms/Neu.lst"}})
                  .code,
              ZipArchive::Done);
    return readFile(zip);
}

// Each test starts with an old program dated 1.11.2026, a month before the published release of
// 1.12.2026.
class UpdateTest : public RuvolTest {
protected:
    void SetUp() override {
        // The program folder lies one level down, so that the staging folder
        // beside it stays inside the test's folder.
        program = env.file("Ruvol");
        QDir().mkpath(program);
        Globales::SetAppPath(program);
        writeFile(program + "/Ruvol7100", "altes Programm");
        setChanged(program + "/Ruvol7100", QDate(2026, 11, 1));
        // Counts the requests to end the program instead of ending the test process. The routine
        // is static and refers to this fixture, so TearDown has to clear it.
        frmInternetUpdate::setEndProgram([this] { ++ended; });
    }
    void TearDown() override { frmInternetUpdate::setEndProgram({}); }

    // Publishes version 7.2.0 (program and German resources) beside an older
    // 7.1.5 line into `folder`.
    void publishRelease(const QString& folder) {
        // No file alt.zip exists and the digest is a dummy; the line is there to be passed over in
        // favour of 7.2.0.
        publisher.addLine("RUVOL7100;7;1;5;1.6.2026;alt.zip;00");
        // The zip is put together in a separate folder, so its parts do not lie among the
        // published files.
        publisher.addPackage(folder, "RUVOL7100", "7;2;0", "1.12.2026", "ruvol7100-7.2.0.zip",
                             programPackage(server.path()));
        publisher.addPackage(folder, "RESSOURCE DATEI DEUTSCH", "7;2;0", "1.12.2026", "ressource.dll",
                             "neue Texte");
        publisher.publish(folder);
        // The program checks the list against this key, so it must be set anew for each publisher.
        Registry::setValue("Optionen", "UpdateSchluessel", QString::fromLatin1(publisher.publicKeyHex()));
    }
    void useServer(const QString& address) { Registry::setValue("Optionen", "UpdateServer", address); }

    QString program;
    QTemporaryDir server;
    UpdatePublisher publisher;
    int ended = 0;
};

TEST_F(UpdateTest, SignedReleaseIsDownloadedAndInstalledOverHttpAndFtp) {
    for (const QString kind : {"http", "ftp"}) {
        SCOPED_TRACE(kind.toStdString());
        QTemporaryDir root;
        const QString folder = root.path() + "/html/download";
        // A fresh publisher empties the list; otherwise the second round would publish the lines
        // of the first as well.
        UpdatePublisher release;
        publisher = release;
        publishRelease(folder);
        LoopbackServer loopback(kind, root.path());
        ASSERT_NE(loopback.port(), 0)
            << "the " << kind.toStdString() << " server did not start: " << loopback.error().toStdString();
        useServer(QStringLiteral("%1://127.0.0.1:%2/html/download/").arg(kind).arg(loopback.port()));
        // The first round has installed this file. Without removing it, the check for the new
        // texts could pass in the second round with nothing downloaded.
        QFile::remove(program + "/ressource.dll");
        ended = 0;

        frmInternetUpdate window;
        window.loadList();
        // Three lines are published and two are shown, because the 7.1.5 line is not of the newest
        // version.
        ASSERT_EQ(window.List1()->count(), 2) << interaction().messageTexts().join('|').toStdString();
        EXPECT_EQ(window.List1()->item(0)->text(), "RUVOL7100: ruvol7100-7.2.0.zip (Stand 1.12.2026)");
        EXPECT_EQ(window.List1()->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(window.List1()->item(1)->checkState(), Qt::Checked);
        // Has to be prepared before startDownload(), which asks its question during the call.
        interaction().answerMessage(MsgResult::Yes);
        window.startDownload();

        // The resource file is put in place by the download itself, while the program waits in the
        // staging folder for CompletePendingSwap().
        EXPECT_EQ(readFile(program + "/ressource.dll"), "neue Texte");
        EXPECT_FALSE(QFile::exists(program + "/Download/ressource.dll"));
        EXPECT_NE(window.lblReceive()->text(), "0,0 KB");
        EXPECT_EQ(ended, 1);
        // The new program goes in once the program has ended.
        EXPECT_EQ(readFile(program + "/Ruvol7100"), "altes Programm");
        // Called here by the test, as the counted end of the program leaves the process running.
        ASSERT_TRUE(ProgramUpdate::CompletePendingSwap());
        EXPECT_EQ(readFile(program + "/Ruvol7100"), "neues Programm");
        EXPECT_EQ(readFile(program + "/forms/Neu.lst"), "neues Formular");
        EXPECT_FALSE(QFileInfo::exists(ProgramUpdate::StagingFolder()));
        // Puts the old program and its date back, so the FTP round starts like the HTTP round.
        writeFile(program + "/Ruvol7100", "altes Programm");
        setChanged(program + "/Ruvol7100", QDate(2026, 11, 1));
    }
}

// One bit is changed in one of the three published files per round. A changed list or signature
// stops the window at loading; a changed package shows up after its download, by its digest.
TEST_F(UpdateTest, AChangedByteInPackageListOrSignatureIsRefused) {
    enum Tamper { Package, List, Signature };
    for (const Tamper tamper : {Package, List, Signature}) {
        SCOPED_TRACE(int(tamper));
        QTemporaryDir root;
        UpdatePublisher release;
        publisher = release;
        publishRelease(root.path());
        const QString changed = root.path() + (tamper == Package ? "/ressource.dll"
                                               : tamper == List  ? "/download.txt"
                                                                 : "/download.txt.sig");
        QByteArray bytes = readFile(changed);
        // Flips the lowest bit of the middle byte and keeps the length, so a check of the size
        // would not notice. In "neue Texte", ten bytes long, byte 5 turns from T into U.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        writeFile(changed, bytes);
        LoopbackServer loopback("http", root.path());
        ASSERT_NE(loopback.port(), 0) << loopback.error().toStdString();
        useServer(QStringLiteral("http://127.0.0.1:%1/").arg(loopback.port()));
        // An old file dated before the release, so that each round can show it was left alone.
        writeFile(program + "/ressource.dll", "alte Texte");
        setChanged(program + "/ressource.dll", QDate(2026, 11, 1));
        interaction().clear();

        frmInternetUpdate window;
        window.loadList();
        if (tamper == Package) {
            ASSERT_EQ(window.List1()->count(), 2);
            // Leaves the changed resource file as the one download, so the single message must be
            // about it.
            window.List1()->item(0)->setCheckState(Qt::Unchecked);
            window.startDownload();
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            EXPECT_TRUE(interaction().messageTexts().first().contains("ressource.dll"));
            EXPECT_FALSE(QFile::exists(program + "/Download/ressource.dll"));
        } else {
            // With the list not accepted, nothing is offered and no list file stays in the
            // download folder.
            EXPECT_EQ(window.List1()->count(), 0);
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            EXPECT_TRUE(interaction().messageTexts().first().contains("keine gültige Signatur"));
            EXPECT_FALSE(QFile::exists(program + "/Download/download.txt"));
        }
        EXPECT_EQ(readFile(program + "/ressource.dll"), "alte Texte");
    }
}

// The newest version is that of the highest program line, whose name may be in small letters:
// 2.3.1 beats 2.2.30, as the parts are compared as numbers from left to right. All lines with that
// version are shown, in list order.
TEST(VersionListTest, NewestVersionLinesAndBadLines) {
    const struct {
        const char* list;
        const char* shown; // file names of the newest version's lines
        // The last case has four: a version part "x", the date 31.2.2026, a file name leading out
        // of the folder, and a line without fields. The blank line does not count, and 1.9.9
        // remains as the newest good version.
        int badLines;
    } cases[] = {
        {"RUVOL7100;2;2;30;1.1.2026;a.exe\nRESSOURCE DATEI DEUTSCH;2;2;30;1.1.2026;r1.dll\n"
         "RUVOL7100;2;3;1;1.2.2026;b.exe\nRESSOURCE DATEI DEUTSCH;2;3;1;1.2.2026;r2.dll\n",
         "b.exe,r2.dll", 0},
        // Without a program line the highest of all lines counts.
        {"EDIFACT CREMUL;1;0;0;1.1.2026;c1.dll\nEDIFACT DIRDEB;1;2;0;1.1.2026;d.dll\n", "d.dll", 0},
        // The program line's version wins over a higher line of another package.
        {"ruvol7100;2;0;0;1.1.2026;p.exe\nEDIFACT CREMUL;3;0;0;1.1.2026;c.dll\n", "p.exe", 0},
        {"RUVOL7100;2;x;0;1.1.2026;a.exe\nRUVOL7100;2;0;0;31.2.2026;b.exe\nRUVOL7100;2;0;0;1.1.2026;../c\n"
         "kaputt\n\nRUVOL7100;1;9;9;1.1.2026;ok.exe\n",
         "ok.exe", 4},
    };
    for (const auto& c : cases) {
        const VersionList list = VersionList::parse(c.list);
        QStringList shown;
        for (const VersionLine& line : list.newestVersionLines())
            shown.append(line.fileName);
        EXPECT_EQ(shown.join(','), QString::fromUtf8(c.shown)) << c.list;
        EXPECT_EQ(list.badLines().size(), c.badLines) << c.list;
    }
}

TEST_F(UpdateTest, StartupCheckAsksOnlyForANewerProgram) {
    QTemporaryDir root;
    publishRelease(root.path());
    LoopbackServer loopback("http", root.path());
    ASSERT_NE(loopback.port(), 0) << loopback.error().toStdString();
    StartTrace trace;
    ASSERT_TRUE(trace.open(env.file("startlog.log")));
    const struct {
        QDate programChanged;
        bool asked;
    } cases[] = {{QDate(2026, 11, 1), true}, {QDate(2026, 12, 2), false}};
    useServer(QStringLiteral("http://127.0.0.1:%1/").arg(loopback.port()));
    for (const auto& c : cases) {
        interaction().clear();
        setChanged(program + "/Ruvol7100", c.programChanged);
        // Prepared just for the case that asks, so no unused answer is left over for the next one.
        if (c.asked)
            interaction().answerMessage(MsgResult::No);
        // False in both cases, once because the answer is No and once because there is nothing
        // newer.
        EXPECT_FALSE(ProgramUpdate::StartupCheck(trace));
        EXPECT_EQ(interaction().messageTexts().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(interaction().messageTexts().first().startsWith("Es ist eine aktuellere Version"));
        }
    }

    // An update server that does not answer: no message, and no hang.
    int port = 0;
    {
        // Started to get a port that was free a moment ago; at the end of the block the server is
        // gone and connections to that port find no one.
        LoopbackServer gone("http", root.path());
        port = gone.port();
    }
    ASSERT_NE(port, 0);
    useServer(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    interaction().clear();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ProgramUpdate::StartupCheck(trace));
    // Bounds the whole call, in milliseconds, so a long wait for the missing server fails the
    // test.
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// The server promises 100000 bytes and sends one a second, which would take over 27 hours. Data
// keeps coming, so a limit on silence alone would not end the transfer; a limit on the total time
// is needed.
TEST_F(UpdateTest, AnUpdateServerThatTricklesHoldsNeitherTheStartNorTheCheckForLong) {
    env.installCompanyDatabase();
    LoopbackServer trickling("trickle", QString());
    ASSERT_NE(trickling.port(), 0) << trickling.error().toStdString();
    useServer(QStringLiteral("http://127.0.0.1:%1/").arg(trickling.port()));

    QElapsedTimer timer;
    timer.start();
    // Runs the fetch directly and waits for it, to measure its own limit apart from the main
    // window.
    const ProgramUpdate::StartupResult result =
        ProgramUpdate::FetchForStartup(ProgramUpdate::startupRequest());
    EXPECT_FALSE(result.fetched);
    // Two seconds on top of the limit allow for setting up and ending the transfer.
    EXPECT_LT(timer.elapsed(), (ProgramUpdate::StartupCheckSeconds + 2) * 1000);

    // The start does not wait for it: the main window is loaded while the
    // server still trickles, and the check ends on its own later.
    frmMain main([] { return FirmFacts{}; });
    main.setExitRoutine([] {});
    ASSERT_TRUE(main.Initialize());
    timer.restart();
    main.Load();
    // Loading takes less time than the check's limit, so it cannot have waited for the check to
    // run out.
    EXPECT_LT(timer.elapsed(), ProgramUpdate::StartupCheckSeconds * 1000);
    QFile trace(StartTrace::defaultPath());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray lines = trace.readAll();
    EXPECT_TRUE(lines.contains("MDIForm.Load fertig!"));
    // The loading is traced as finished while no line about the update server is there yet, so the
    // check is still open at this point.
    EXPECT_FALSE(lines.contains("Update-Server"));
    // Keeps the event loop running until a second past the limit, so the check can end and would
    // have had time to show a message.
    QTest::qWait((ProgramUpdate::StartupCheckSeconds + 1) * 1000);
    EXPECT_TRUE(interaction().requests().isEmpty()) << interaction().messageTexts().join('|').toStdString();
}

// Two windows work on the same medium: the first is cancelled at its question and must leave
// everything as it was, the second runs to the end.
TEST_F(UpdateTest, UpdateFromADriveAsksBeforeReplacingAndStopsOnCancel) {
    env.installCompanyDatabase();
    QTemporaryDir medium;
    writeFile(env.file("paket/Ruvol7100"), "neu");
    writeFile(env.file("paket/forms/Neu.lst"), "neu");
    ASSERT_EQ(ZipArchive::create(medium.path() + "/update.zip",
                                 {{env.file("paket/Ruvol7100"), "Ruvol7100"},
                                  {env.file("paket/forms/Neu.lst"), "forms/Neu.lst"}})
                  .code,
              ZipArchive::Done);
    const QString root = medium.path();
    // The temporary folder plays the drive. The source is static, so it is set back below before
    // the last checks.
    RemovableDrives::setSource([root] { return QList<RemovableDrive>{{root, QString(), true}}; });
    {
        frmUpdate window;
        ASSERT_TRUE(window.usable());
        // Ticking the box makes the window ask before it replaces the existing program; the second
        // window leaves it as it is and has no answer prepared.
        window.chkOverwrite()->setChecked(true);
        interaction().answerMessage(MsgResult::Cancel);
        window.clickOK();
        EXPECT_TRUE(interaction().messageTexts().first().endsWith(
            "' ersetzen? Bei einem Update wird empfohlen, dass Sie diese Frage mit 'Ja' beantworten!"));
        // isVisibleTo() asks whether the button would show if its window did, as the window itself
        // is never shown here.
        EXPECT_TRUE(window.cmdOK()->isVisibleTo(&window));
        // Cancelling stops the whole update: the form, which would replace nothing, is not copied
        // either.
        EXPECT_FALSE(QFile::exists(program + "/forms/Neu.lst"));
        EXPECT_EQ(readFile(program + "/Ruvol7100"), "altes Programm");
    }
    interaction().clear();
    {
        frmUpdate window;
        window.clickOK();
        EXPECT_TRUE(window.cmdFertig()->isVisibleTo(&window));
        EXPECT_EQ(window.lblDateifortschritt()->text(), "Fertig!");
    }
    RemovableDrives::setSource({});
    // Both files carry the same text "neu", in contrast to "altes Programm", which the cancelled
    // run left in place.
    EXPECT_EQ(readFile(program + "/Ruvol7100"), "neu");
    EXPECT_EQ(readFile(program + "/forms/Neu.lst"), "neu");
}

} // namespace
