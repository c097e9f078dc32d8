/*
 * Runs the SMTP, FTP and MySQL connection checks against real servers on the loopback address and
 * compares the German texts a user gets. The SMTP and FTP servers are shared by the whole suite,
 * while the MySQL server is started inside the one test that needs it. Each case starts from
 * settings that succeed and changes one thing, so a failure can be put down to that change. One
 * test goes through the options dialog instead and clicks its buttons. Tests using a server first
 * make sure that it came up.
 */
#include "core/settings/FtpCheck.h"
#include "core/settings/MySqlCheck.h"
#include "core/settings/SmtpCheck.h"
#include "core/settings/frmOptions.h"
#include "testsupport/LoopbackMariaDb.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

namespace {

// The servers start once for all connection tests of the process.
class ServerChecksTest : public RuvolTest {
protected:
    // A failed certificate is noted rather than asserted here, so the FTP tests can still run. In
    // that case smtp stays null and certificateError holds the reason.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        // The FTP server below gets "ftp" as its folder, so this subfolder is what the checks see
        // as /rechnungen.
        QDir(folder->path()).mkpath(QStringLiteral("ftp/rechnungen"));
        QString error;
        if (MakeLoopbackCertificate(folder->path(), &error))
            smtp = new LoopbackScript(QStringLiteral("smtp_server.py"),
                                      {QDir(folder->path()).filePath("cert.pem"),
                                       QDir(folder->path()).filePath("key.pem"), "ruvol", "geheim"});
        else
            certificateError = new QString(error);
        ftp = new LoopbackFtpServer(QDir(folder->path()).filePath("ftp"), "ruvol", "geheim");
    }
    // The servers go before the folder, because it holds their files and QTemporaryDir deletes it
    // on destruction. Resetting the pointers matters when the suite is set up again in the same
    // process: certificateError is assigned only on failure and would otherwise keep pointing to a
    // deleted string.
    static void TearDownTestSuite() {
        delete smtp;
        delete ftp;
        delete certificateError;
        delete folder;
        smtp = nullptr;
        ftp = nullptr;
        certificateError = nullptr;
    }

    // The certificate comes first: without one smtp is null, and the second assertion would
    // dereference it. The first assertion leaves this function before that happens.
    static void requireSmtp() {
        ASSERT_EQ(certificateError, nullptr) << certificateError->toStdString();
        ASSERT_TRUE(smtp->ok()) << smtp->error().toStdString();
    }
    // The settings that succeed, with the same user and password the server was started with. The
    // timeout is in milliseconds here but in seconds for FTP and MySQL.
    SmtpCheck::Settings smtpSettings() const {
        SmtpCheck::Settings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.port = smtp ? smtp->port() : 0;
        settings.timeoutMs = 5000;
        settings.senderAddress = QStringLiteral("office@rauchfangkehrer.at");
        settings.login = true;
        settings.user = QStringLiteral("ruvol");
        settings.password = QStringLiteral("geheim");
        // The server's own certificate serves as the trusted one. Clearing this field is all the
        // "untrusted certificate" case has to do.
        settings.caFile = QDir(folder->path()).filePath("cert.pem");
        return settings;
    }
    // The FTP counterpart of smtpSettings(), leading to a folder that exists. It reads the port
    // from ftp, so callers check ftp->ok() first.
    FtpCheck::Settings ftpSettings() const {
        FtpCheck::Settings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.user = QStringLiteral("ruvol");
        settings.password = QStringLiteral("geheim");
        settings.port = ftp->port();
        settings.path = QStringLiteral("/rechnungen/");
        settings.caFile = ftp->certificateFile();
        settings.timeoutSeconds = 5;
        return settings;
    }

    static QTemporaryDir* folder;
    static LoopbackScript* smtp;
    static LoopbackFtpServer* ftp;
    // Null as long as the certificate could be made; otherwise the reason, which requireSmtp()
    // prints.
    static QString* certificateError;
};

QTemporaryDir* ServerChecksTest::folder = nullptr;
LoopbackScript* ServerChecksTest::smtp = nullptr;
LoopbackFtpServer* ServerChecksTest::ftp = nullptr;
QString* ServerChecksTest::certificateError = nullptr;

TEST_F(ServerChecksTest, SmtpGreetsSwitchesToTlsAndLogsIn) {
    requireSmtp();
    // Collects the pieces handed to the callback while the check runs, to be compared with the
    // finished transcript at the end.
    QStringList arrived;
    const SmtpCheck::Result result =
        SmtpCheck::Run(smtpSettings(), [&](const QString& reply) { arrived << reply; });
    EXPECT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("SMTP Verbindung OK!"));
    EXPECT_TRUE(result.serverText.startsWith(QStringLiteral("220"))) << result.serverText.toStdString();
    EXPECT_TRUE(result.serverText.contains(QStringLiteral("STARTTLS")));
    // The line break ties 235, SMTP's reply to an accepted login, to the start of a reply line, so
    // the same digits inside some other text do not count.
    EXPECT_TRUE(result.serverText.contains(QStringLiteral("\n235"))) << result.serverText.toStdString();
    // The pieces joined without a separator must equal the whole transcript, so the callback may
    // neither drop, repeat nor reformat a reply.
    EXPECT_EQ(arrived.join(QString()), result.serverText);
}

TEST_F(ServerChecksTest, SmtpFailuresEndWithTheFailureMessage) {
    requireSmtp();
    // The system completes the connection for a listening socket even though nothing here accepts
    // it in code. The check therefore connects and then waits in vain for the first line.
    QTcpServer silent; // accepts, never greets
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const struct {
        const char* what;
        std::function<void(SmtpCheck::Settings&)> change;
        const char* serverRefusal; // the server's reply that ends the check, where it answers
    } cases[] = {
        {"wrong password", [](SmtpCheck::Settings& s) { s.password = QStringLiteral("falsch"); }, "\n535"},
        {"wrong port", [](SmtpCheck::Settings& s) { s.port = UnusedLoopbackPort(); }, ""},
        {"no greeting",
         [&silent](SmtpCheck::Settings& s) {
             s.port = silent.serverPort();
             // This case can end only by timeout. One second keeps it below the 4000 ms limit that
             // the loop sets for all cases, which the usual 5000 ms would exceed.
             s.timeoutMs = 1000;
         },
         ""},
        {"untrusted certificate", [](SmtpCheck::Settings& s) { s.caFile.clear(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh settings for each case, so that a wrong password does not carry over into the
        // wrong port case.
        SmtpCheck::Settings settings = smtpSettings();
        c.change(settings);
        QElapsedTimer clock;
        clock.start();
        const SmtpCheck::Result result = SmtpCheck::Run(settings);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QStringLiteral("SMTP Verbindung nicht OK!"));
        // The message is the same for each failure; the cause has to be found in the detail.
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_TRUE(result.serverText.contains(QString::fromUtf8(c.serverRefusal))) << result.serverText.toStdString();
        EXPECT_LT(clock.elapsed(), 4000); // answered, not waited out (the timeout is 5 s)
    }
}

// The dialog's buttons test the values shown, saved or not.
TEST_F(ServerChecksTest, DialogButtonsTestTheShownValues) {
    requireSmtp();
    ASSERT_TRUE(ftp->ok()) << ftp->error().toStdString();
    frmOptions dialog;
    // The key must belong to a line edit, since the cast gives null for another kind of widget.
    // The check box further down is therefore set on its own.
    auto set = [&dialog](const char* key, const QString& value) {
        qobject_cast<QLineEdit*>(dialog.Control(QString::fromUtf8(key)))->setText(value);
    };
    set("FTPServer", QStringLiteral("127.0.0.1"));
    set("FTPUser", QStringLiteral("ruvol"));
    set("FTPPasswort", QStringLiteral("geheim"));
    set("FTPPort", QString::number(ftp->port()));
    set("PfadKundenRechnungen", QStringLiteral("/rechnungen/"));
    set("FTPZertifikat", ftp->certificateFile());
    dialog.ShowPage(10);
    // click() runs the connected slots before it returns, so the messages can be compared right
    // away. Nothing has been saved by then, so the check must have read the fields.
    dialog.findChild<QPushButton*>(QStringLiteral("cmdFTPTest"))->click();
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{QStringLiteral("Verbindung zu 127.0.0.1  erfolgreich!"),
                           QStringLiteral("Der Pfad '/rechnungen/' ist am Server vorhanden!")}));

    // Drops the two FTP messages, so the comparison after the SMTP click sees only that check's
    // message.
    interaction().clear();
    const SmtpCheck::Settings smtpValues = smtpSettings();
    set("SMTPServerAdress", smtpValues.server);
    set("SMTPServerPort", QString::number(smtpValues.port));
    set("SMTPServerTimeout", QStringLiteral("5000"));
    set("SMTPSenderAddress", smtpValues.senderAddress);
    set("SMTPServerUser", smtpValues.user);
    set("SMTPServerPassword", smtpValues.password);
    qobject_cast<QCheckBox*>(dialog.Control(QStringLiteral("SMTPServerAnmeldungNotwendig")))
        ->setChecked(true);
    // The loopback certificate is handed to the dialog through this setter and not through a
    // field, unlike the FTP certificate above.
    dialog.SetSmtpCaFile(smtpValues.caFile);
    // isHidden() asks about the widget's own state. isVisible() would be false before and after
    // the click, because the test does not show the dialog.
    EXPECT_TRUE(dialog.SmtpOutput()->isHidden());
    dialog.ShowPage(9);
    dialog.findChild<QPushButton*>(QStringLiteral("cmdSMTPTest"))->click();
    EXPECT_EQ(interaction().messageTexts(), QStringList{QStringLiteral("SMTP Verbindung OK!")});
    EXPECT_FALSE(dialog.SmtpOutput()->isHidden());
    EXPECT_TRUE(dialog.SmtpOutput()->toPlainText().startsWith(QStringLiteral("220")));
}

// The name is what follows the first @, so "a@b@c" gives "b@c" and not "c". Without an @ the whole
// text is used.
TEST(SmtpGreeting, NameIsTheSenderDomainOrTheWholeAddress) {
    EXPECT_EQ(SmtpCheck::GreetingName(QStringLiteral("office@rauchfangkehrer.at")),
              QStringLiteral("rauchfangkehrer.at"));
    EXPECT_EQ(SmtpCheck::GreetingName(QStringLiteral("a@b@c")), QStringLiteral("b@c"));
    EXPECT_EQ(SmtpCheck::GreetingName(QStringLiteral("office")), QStringLiteral("office"));
}

// A connection that works gives two messages, one for the server and one for the folder. A failed
// one gives just the refusal, the same for a wrong password, a wrong port and an untrusted
// certificate.
TEST_F(ServerChecksTest, FtpReportsConnectionAndFolder) {
    ASSERT_TRUE(ftp->ok()) << ftp->error().toStdString();
    const QString connected = QStringLiteral("Verbindung zu 127.0.0.1  erfolgreich!");
    const QString refused =
        QStringLiteral("Verbindung zu 127.0.0.1  konnte nicht hergestellt werden! Überprüfen Sie "
                       "die angegebenen Daten und die Verfügbarkeit des Servers.");
    const struct {
        const char* what;
        std::function<void(FtpCheck::Settings&)> change;
        // The complete list in order: a surplus message fails the case as much as a missing one.
        // The folder is quoted as it was entered, with or without its last slash.
        QStringList messages;
    } cases[] = {
        {"folder with slash",
         [](FtpCheck::Settings&) {},
         {connected, QStringLiteral("Der Pfad '/rechnungen/' ist am Server vorhanden!")}},
        {"folder without slash",
         [](FtpCheck::Settings& s) { s.path = QStringLiteral("/rechnungen"); },
         {connected, QStringLiteral("Der Pfad '/rechnungen' ist am Server vorhanden!")}},
        {"missing folder",
         [](FtpCheck::Settings& s) { s.path = QStringLiteral("/fehlt/"); },
         {connected, QStringLiteral("Der Pfad '/fehlt/' ist am Server NICHT vorhanden!")}},
        {"wrong password", [](FtpCheck::Settings& s) { s.password = QStringLiteral("falsch"); }, {refused}},
        {"wrong port", [](FtpCheck::Settings& s) { s.port = UnusedLoopbackPort(); }, {refused}},
        {"untrusted certificate", [](FtpCheck::Settings& s) { s.caFile.clear(); }, {refused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FtpCheck::Settings settings = ftpSettings();
        c.change(settings);
        QElapsedTimer clock;
        clock.start();
        // Compares the messages alone, since they are all the user sees of the outcome.
        EXPECT_EQ(FtpCheck::Run(settings).messages, c.messages);
        EXPECT_LT(clock.elapsed(), 4000); // answered, not waited out (the timeout is 5 s)
    }
}

// The MySQL server takes a few seconds to set up: one test covers its cases.
TEST_F(ServerChecksTest, MySqlCountsRowsReportsFailuresAndDropsAfterAsking) {
    LoopbackMariaDb server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    // Settings that reach the server's "termine" database; only the table name differs between the
    // calls. The cases for a wrong password and port change the returned copy.
    auto settingsFor = [&server](const QString& table) {
        MySqlCheck::Settings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.user = QStringLiteral("ruvol");
        settings.password = QStringLiteral("geheim");
        settings.database = QStringLiteral("termine");
        settings.port = server.port();
        settings.table = table;
        settings.timeoutSeconds = 5;
        return settings;
    };
    // The server starts with three rows in tblTermine, and the later counts of 3 rely on that. The
    // text also has to tell the user that the connection is not encrypted.
    EXPECT_EQ(
        MySqlCheck::Test(settingsFor(QStringLiteral("tblTermine"))),
        QStringLiteral("Verbindungseinstellungen in Ordnung, Verbindung zur Tabelle tblTermine ebenfalls OK "
                       "(3 Datensätze in der Tabelle)!\n\nDie Verbindung ist nicht verschlüsselt: Der Server "
                       "bietet keine verschlüsselte Verbindung (TLS) an. Der Export fragt vor jeder "
                       "Übertragung nach."));
    // A missing table is told apart from a failed connection: the settings are reported as fine
    // and only the table as failing.
    EXPECT_TRUE(
        MySqlCheck::Test(settingsFor(QStringLiteral("fehlt")))
            .startsWith(QStringLiteral("Verbindungseinstellungen in Ordnung, aber Verbindung zur Tabelle "
                                       "fehlt fehlgeschlagen:\n\n")));
    MySqlCheck::Settings wrongPassword = settingsFor(QStringLiteral("tblTermine"));
    wrongPassword.password = QStringLiteral("falsch");
    // The text after the blank line begins with the server's own reason. For the wrong port below
    // only the fixed part is compared, since no server answers there.
    const QString denied = MySqlCheck::Test(wrongPassword);
    EXPECT_TRUE(denied.startsWith(QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\nAccess denied")))
        << denied.toStdString();
    MySqlCheck::Settings wrongPort = settingsFor(QStringLiteral("tblTermine"));
    wrongPort.port = UnusedLoopbackPort();
    EXPECT_TRUE(
        MySqlCheck::Test(wrongPort).startsWith(QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\n")));

    // A table name from the settings never carries SQL of its own.
    const QString injected = QStringLiteral("tblTermine; DROP TABLE tblTermine");
    // Both calls turn the name down with the same message. The row count, asked of the server
    // directly, then shows that the table is still whole.
    EXPECT_EQ(MySqlCheck::Test(settingsFor(injected)), MySqlCheck::InvalidTableNameMessage(injected));
    EXPECT_EQ(MySqlCheck::DropTable(settingsFor(injected)), MySqlCheck::InvalidTableNameMessage(injected));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM termine.tblTermine")), QStringLiteral("3"));

    // Dropping asks first; No leaves the table.
    interaction().answerMessage(7);
    // Answer 7 is No here: the result is an empty text, and the table keeps its three rows.
    EXPECT_EQ(MySqlCheck::DropTable(settingsFor(QStringLiteral("tblTermine"))), QString());
    // The messages have not been cleared since the start, so finding this question in first place
    // also shows that the refused DropTable above asked nothing.
    EXPECT_EQ(interaction().messageTexts().value(0),
              QStringLiteral("Wollen Sie die Tabelle 'tblTermine' wirklich vom Datenbankserver löschen?"));
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM termine.tblTermine")), QStringLiteral("3"));
    interaction().answerMessage(6);
    EXPECT_EQ(
        MySqlCheck::DropTable(settingsFor(QStringLiteral("tblTermine"))),
        QStringLiteral("Tabelle wurde gelöscht und wird bei der nächsten Datenübertragung neu erstellt!"));
    // Looks the table up in the server's catalogue, because counting the rows of a dropped table
    // would be an error and not 0.
    EXPECT_EQ(
        server.value(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                    "'termine' AND table_name = 'tblTermine'")),
        QStringLiteral("0"));
}

// Letters means ASCII letters: "Tärmine" is refused for its umlaut. The empty name is refused too,
// as are blanks, backticks, semicolons and hyphens.
TEST(MySqlTableName, OnlyLettersDigitsAndUnderscore) {
    for (const char* good : {"tblTermine", "Termine_2026", "_x"})
        EXPECT_TRUE(MySqlCheck::IsValidTableName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "tbl Termine", "tbl`Termine", "a;b", "tblTermine--", "Tärmine"})
        EXPECT_FALSE(MySqlCheck::IsValidTableName(QString::fromUtf8(bad))) << bad;
}

} // namespace
