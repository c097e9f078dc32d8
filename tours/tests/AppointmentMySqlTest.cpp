/*
 * Runs the appointment export against MariaDB servers on loopback and checks three things: the
 * returned count, the questions the user is asked, and the rows left on the server. A case first
 * stores customers and appointments through the fixture, queues its answers in the order the
 * questions come, calls run(), and then reads the table through the server helper, not through the
 * export. A common base holds the selection and the target; the classes on top of it differ in the
 * server they use: a plain one, one with TLS, or one started by another process. A server lives as
 * long as its suite, so table contents and settings outlast a case unless they are reset.
 */
#include "core/db/clsDatabase.h"
#include "testsupport/LoopbackMariaDb.h"
#include "testsupport/SecondProcess.h"
#include "tours/AppointmentExport.h"
#include "tours/tests/support/TourFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The export of the year 2025 to the table "tblWeb" of a MariaDB server.
class AppointmentExportFixture : public TourFixture {
protected:
    // Queues the answers and runs the export, returning its result: the number of rows
    // transferred, or -1 when the run was declined, refused, cancelled or failed. The list may be
    // empty when a case has queued its answers beforehand. The closing report needs no answer of
    // its own here: two answers go with three messages in the first case.
    long run(std::initializer_list<int> answers) {
        for (int answer : answers)
            interaction().answerMessage(answer);
        clsDatabase database;
        PlanPrintStatements::Selection selection;
        // The year is fixed, so an appointment dated 2024 serves the cases as a row that must stay
        // behind.
        selection.jahr = 2025;
        // Without this filter customers count whether or not they are marked to receive the sweep
        // plan.
        selection.nurKehrplan = false;
        return AppointmentExport::ExportTermineMySQL(database.GetConnection(), selection, target);
    }
    // Adds a planned service of its own on each call, with one month entry under it. The month is
    // taken from the date, so 1 September 2025 is filed under month 9 and the two cannot disagree.
    void appointment(qint64 customer, const QDateTime& datum) {
        const qint64 soll = addPlanned(customer, "1010");
        addPlannedMonth(soll, datum.date().month(), "K", {{"Datum", datum}});
    }

    // The port is missing here because it is known only once a server runs; SetUp or the
    // workstation case fills it in. GoogleTest builds a new fixture object for each case, so a
    // changed user, port or TLS setting does not reach the next one.
    AppointmentExport::MySqlTarget target{{.server = "127.0.0.1",
                                           .user = "ruvol",
                                           .password = "geheim",
                                           .database = "termine",
                                           .table = "tblWeb",
                                           .timeoutSeconds = 10}};
};

// The export against a real MariaDB server on loopback: one server for all
// cases, the table dropped before each.
class AppointmentMySqlTest : public AppointmentExportFixture {
protected:
    static void SetUpTestSuite() { server_ = new LoopbackMariaDb; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the case body from running, so a server that did not
        // start shows up with its own error text and not as a series of failed expectations.
        ASSERT_TRUE(server_->ok()) << server_->error().toStdString();
        // With the table gone, the first run of a case asks two questions: whether personal data
        // may be sent, and whether the table is to be created.
        ASSERT_TRUE(server_->exec("DROP TABLE IF EXISTS termine.tblWeb"));
        target.connection.port = server_->port();
    }
    // Folds the whole table into one string, ordered by date, so that one comparison covers count,
    // content and order. CONCAT_WS leaves out null values together with their separator; IFNULL
    // gives a missing phone number a dash so that the columns after it keep their place. Rows with
    // equal dates have no defined order among themselves.
    QString rows() {
        return server_->value("SELECT GROUP_CONCAT(CONCAT_WS('|', KundenNr, NAME1, IFNULL(TEL, '-'), CODE2, "
                              "Datum) ORDER BY Datum SEPARATOR ' / ') FROM termine.tblWeb");
    }

    static LoopbackMariaDb* server_;
};

LoopbackMariaDb* AppointmentMySqlTest::server_ = nullptr;

TEST_F(AppointmentMySqlTest, CreatesFillsAndEmptiesAfterAsking) {
    // The apostrophe, the backslash and the umlaut each break a different careless step: quoting,
    // escaping and the character set of the connection. Code2a and Code2c fill the first and third
    // place of the ten in CODE2, and the empty places become dashes: "A-C-------".
    const qint64 c = addCustomer("100", {{"Name1", "O'Brien \\ Söhne"},
                                         {"TEL", "0662 1"},
                                         {"Code2a", "A"},
                                         {"Code2c", "C"},
                                         {"STR", "Weg"},
                                         {"PLZ", "5020"},
                                         {"ORT", "Salzburg"}});
    appointment(c, QDateTime(QDate(2025, 3, 10), QTime(8, 30)));
    appointment(c, QDateTime(QDate(2025, 9, 1), QTime(0, 0)));
    appointment(c, QDateTime(QDate(2024, 9, 1), QTime(0, 0))); // another year

    // A missing table: created after the question, then filled.
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), 2);
    const QStringList asked = interaction().messageTexts();
    // The indexes below need three entries, so a shorter list has to end the case here.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[0].startsWith("Es werden 2 Termine mit Namen")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("Telefonnummern und E-Mail-Adressen")) << asked[0].toStdString();
    // The server offers no TLS, and the firm asked for nothing else: the
    // question says so before anything is sent.
    EXPECT_TRUE(asked[0].contains("Achtung: Die Verbindung ist nicht verschlüsselt"))
        << asked[0].toStdString();
    EXPECT_EQ(asked[1], "Die Tabelle 'tblWeb' existiert nicht am Server.\nSoll die Tabelle angelegt werden?");
    EXPECT_EQ(asked[2], "Es wurden 2 Termine erfolgreich übertragen!");
    const QString sent = "100|O'Brien \\ Söhne|0662 1|A-C-------|2025-03-10 08:30:00 / "
                         "100|O'Brien \\ Söhne|0662 1|A-C-------|2025-09-01 00:00:00";
    EXPECT_EQ(rows(), sent);

    // Rows in the table: emptied only when the user says so.
    interaction().clear();
    // The first answer agrees to sending personal data, the second refuses to empty the table. The
    // run then ends with -1, and the two rows of the first transfer must still be there.
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::No}), -1);
    EXPECT_EQ(interaction().messageTexts().at(1),
              "Verbindung in Ordnung, es befinden sich 2 alte Termine in der "
              "Tabelle!\nSoll die Tabelle jetzt geleert werden?");
    EXPECT_EQ(rows(), sent);
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), 2);
    // The same two rows again, not four: the second transfer replaces the contents and does not
    // append to them.
    EXPECT_EQ(rows(), sent);

    // Declining the personal data sends nothing.
    interaction().clear();
    EXPECT_EQ(run({MsgResult::No}), -1);
    // One message means that neither a question about the table nor a closing report followed the
    // refusal.
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

// The emptying of the table and the inserts have to stand or fall together. One row is transferred
// first; the second run agrees to empty the table and then fails on a later row, and the first row
// must be back afterwards.
TEST_F(AppointmentMySqlTest, AFailedRowLeavesTheTableAsItWas) {
    const qint64 good = addCustomer("100", {{"STR", "Weg"}, {"PLZ", "5020"}, {"ORT", "Salzburg"}});
    appointment(good, QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    ASSERT_EQ(run({MsgResult::Yes, MsgResult::Yes}), 1);
    const QString before = rows();

    // A customer without a street fails on the table's NOT NULL column.
    appointment(addCustomer("200", {{"PLZ", "5020"}, {"ORT", "Salzburg"}}),
                QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
    // Gives the second run another valid appointment. Rows go out by customer number and not by
    // date: 10 March and 1 May of customer 100 come first, and the April date of customer 200 is
    // number 3, as the report has to say. Two good rows thus precede the failing one.
    appointment(good, QDateTime(QDate(2025, 5, 1), QTime(9, 0)));
    interaction().clear();
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), -1);
    const QString report = interaction().messageTexts().last();
    EXPECT_TRUE(report.startsWith("Bei der Übertragung sind Fehler aufgetreten!")) << report.toStdString();
    EXPECT_TRUE(report.contains("Termin 3 (200 ")) << report.toStdString();
    // The report has to name the column that refused the value, so that the user knows which field
    // of the customer to fill in.
    EXPECT_TRUE(report.contains("'STR'")) << report.toStdString();
    EXPECT_EQ(rows(), before);
}

TEST_F(AppointmentMySqlTest, NamesOutsideLatin1ArriveUnchangedInALatin1Database) {
    // Changes the default for tables created from now on. It takes effect because SetUp dropped
    // the table and the export creates it again. The setting is not undone by SetUp, which drops
    // the table and not the database, so it stays for cases that run later on the same server.
    ASSERT_TRUE(server_->exec("ALTER DATABASE termine CHARACTER SET latin1"));
    // Latin1 has no place for "Ł", "Ż" or "ć". The name can arrive intact only if the new table
    // does not take over the character set of the database.
    const qint64 c =
        addCustomer("100", {{"Name1", "Łukasz Żółć"}, {"STR", "Weg"}, {"PLZ", "5020"}, {"ORT", "Salzburg"}});
    appointment(c, QDateTime(QDate(2025, 3, 10), QTime(8, 30)));
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), 1) << interaction().messageTexts().last().toStdString();
    EXPECT_EQ(server_->value("SELECT NAME1 FROM termine.tblWeb"), "Łukasz Żółć");
}

// A big year takes a while: the windows are painted during the run, and the
// progress window's "Abbrechen" takes the whole transfer back.
TEST_F(AppointmentMySqlTest, TheRunLetsTheWindowsPaintAndCanBeCancelled) {
    const qint64 c = addCustomer("100", {{"STR", "Weg"}, {"PLZ", "5020"}, {"ORT", "Salzburg"}});
    appointment(c, QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    appointment(c, QDateTime(QDate(2025, 4, 10), QTime(8, 0)));
    QObject waiting;
    bool painted = false;
    // A timer of zero delay fires when events are next processed. The test runs no event loop
    // itself, so the flag can only turn true if events are handled during the export.
    QTimer::singleShot(0, &waiting, [&painted] { painted = true; });
    // Looks for a progress dialog among the top-level widgets, visible or not. A dialog that is
    // merely hidden is found as well, so it has to be destroyed before the report appears.
    const auto progressShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(window))
                return true;
        return false;
    };
    // Starts as true so that the expectation below also fails when the third message never comes
    // and the callback is not run.
    bool progressBehindReport = true;
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::Yes);
    // The third message is the closing report. Answering it with a function samples the state at
    // the moment the report is up; after run() returns it would be too late to tell.
    interaction().answerMessageWith([&](const QString&) {
        progressBehindReport = progressShown();
        return int(MsgResult::OK);
    });
    // The answers are queued already, hence the empty list.
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(progressBehindReport);
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 2 Termine erfolgreich übertragen!");
    const QString before = rows();

    bool cancelled = false;
    // Fires once, in the first round of event handling during the transfer. The progress window
    // must exist by then; otherwise nothing is cancelled and the flag stays false.
    QTimer::singleShot(0, &waiting, [&cancelled] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window)) {
                progress->cancel();
                cancelled = true;
            }
    });
    interaction().clear();
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), -1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(interaction().messageTexts().last(), "Die Übertragung wurde abgebrochen und zurückgenommen.");
    // The user had agreed to empty the table before cancelling, so the two old rows prove that the
    // emptying was taken back too.
    EXPECT_EQ(rows(), before);
}

TEST_F(AppointmentMySqlTest, ConnectionFailuresAreReported) {
    const struct {
        const char* user;
        bool nurTls;
    } cases[] = {{"niemand", false},
                 {"ruvol", true}}; // wrong user; a server without TLS when TLS is required
    // Both fields are set in each round, so the second case does not inherit the wrong user of the
    // first. One answer is enough: the connection fails before a question about the table can come
    // up.
    for (const auto& c : cases) {
        target.connection.user = c.user;
        target.connection.nurTls = c.nurTls;
        interaction().clear();
        EXPECT_EQ(run({MsgResult::Yes}), -1);
        EXPECT_TRUE(
            interaction().messageTexts().last().startsWith("Verbindungseinstellungen fehlerhaft!!!\n\n"))
            << c.user;
    }
}

// --- A server that must prove who it is ----------------------------------------------------------

// Runs openssl in the folder; false when it fails.
bool openssl(const QString& folder, const QStringList& arguments) {
    // Waits up to 30 seconds. A program that cannot be started, runs too long or crashes gives
    // false; the exit code is looked at last because it means something only after a normal exit.
    // File names in the arguments are relative to the folder.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Shared by authorities and servers: a new elliptic-curve key each time. "-nodes" leaves the key
// file unencrypted, so neither openssl nor the server stops to ask for a passphrase.
const QStringList kNewKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A certification authority of its own: <name>.key and <name>.pem.
bool makeAuthority(const QString& folder, const QString& name) {
    // Issues a self-signed certificate in one step. The extensions mark it as an authority that
    // may sign others; without them a check of the chain may reject the server certificates made
    // from it.
    return openssl(folder,
                   QStringList{"req", "-x509"} + kNewKey +
                       QStringList{"-keyout", name + ".key", "-out", name + ".pem", "-days", "30", "-subj",
                                   "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                   "keyUsage=critical,keyCertSign,cRLSign"});
}

// A server certificate for one host name, signed by the authority.
bool makeServerCertificate(const QString& folder, const QString& name, const QString& authority,
                           const QString& host, const QString& alternativeName) {
    QFile extensions(folder + "/" + name + ".ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write(("subjectAltName=" + alternativeName + "\n").toUtf8());
    // Closing writes the buffered text out before openssl reads the file.
    extensions.close();
    // Makes key and request first and signs second; the signing is skipped when there is no
    // request to sign.
    return openssl(folder, QStringList{"req"} + kNewKey +
                               QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                                           "/CN=" + host}) &&
           openssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey",
                            authority + ".key", "-CAcreateserial", "-out", name + ".pem", "-days", "30",
                            "-extfile", name + ".ext"});
}

// The export against a MariaDB server on loopback that speaks TLS with a
// certificate made here, for 127.0.0.1, by an authority of the test.
class AppointmentTlsTest : public AppointmentExportFixture {
protected:
    // Makes two authorities, "ca" and "fremd", and two server certificates, both signed by "ca".
    // The chain stops at the first step that fails and leaves made_ false; no server is started
    // then. The server is given the fixed names server.pem and server.key, whose contents serve()
    // can exchange.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        const QString f = folder_->path();
        made_ = makeAuthority(f, "ca") && makeAuthority(f, "fremd") &&
                makeServerCertificate(f, "richtig", "ca", "127.0.0.1", "IP:127.0.0.1") &&
                makeServerCertificate(f, "falsch", "ca", "db.example.org", "DNS:db.example.org") &&
                QFile::copy(f + "/richtig.pem", f + "/server.pem") &&
                QFile::copy(f + "/richtig.key", f + "/server.key") &&
                // A folder of authorities as the system keeps them: found by their hashes.
                QDir(f).mkdir("vertraut") && QFile::copy(f + "/ca.pem", f + "/vertraut/ca.pem") &&
                openssl(f, {"rehash", "vertraut"});
        if (made_)
            server_ =
                new LoopbackMariaDb({"--ssl-cert=" + f + "/server.pem", "--ssl-key=" + f + "/server.key"});
    }
    static void TearDownTestSuite() {
        // The server goes before the folder, because its certificate and key files lie in there.
        delete server_;
        server_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        // Has to come first: without certificates server_ is null, and the next line would follow
        // a null pointer.
        ASSERT_TRUE(made_) << "openssl could not make the certificates";
        ASSERT_TRUE(server_->ok()) << server_->error().toStdString();
        target.connection.port = server_->port();
    }
    // The server shows the certificate of that name from now on.
    bool serve(const QString& name) {
        const QString f = folder_->path();
        // QFile::copy does not overwrite, so the old file is removed first. Certificate and key
        // are both exchanged before the flush, since the server loads them as a pair.
        for (const char* suffix : {".pem", ".key"})
            if (!QFile::remove(f + "/server" + suffix) ||
                !QFile::copy(f + "/" + name + suffix, f + "/server" + suffix))
                return false;
        // The running server keeps the certificate it has loaded until this statement makes it
        // read the files again.
        return server_->exec("FLUSH SSL");
    }
    // Builds the name without looking for the file; one case uses that to point to a certificate
    // that does not exist.
    QString path(const char* file) const { return folder_->path() + "/" + file; }

    static QTemporaryDir* folder_;
    static bool made_;
    static LoopbackMariaDb* server_;
};

QTemporaryDir* AppointmentTlsTest::folder_ = nullptr;
bool AppointmentTlsTest::made_ = false;
LoopbackMariaDb* AppointmentTlsTest::server_ = nullptr;

TEST_F(AppointmentTlsTest, OnlyAServerThatProvesItsNameReceivesTheAppointments) {
    appointment(addCustomer("100", {{"STR", "Weg"}, {"PLZ", "5020"}, {"ORT", "Salzburg"}}),
                QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    // Each row pairs a certificate shown by the server with an authority the client is told to
    // trust: a file, a folder, or nothing, which leaves the authorities of the system. A row
    // passes only when the signer is trusted and the name fits, whether or not TLS is demanded.
    const struct {
        const char* name;
        const char* served;
        QString authority;
        bool nurTls, passes;
    } cases[] = {
        {"die richtige Zertifizierungsstelle", "richtig", path("ca.pem"), true, true},
        {"die richtige, ohne 'nur TLS'", "richtig", path("ca.pem"), false, true},
        {"ein Ordner mit ihr", "richtig", path("vertraut"), true, true},
        {"nur die Zertifikate des Systems", "richtig", "", true, false},
        {"eine fremde Zertifizierungsstelle", "richtig", path("fremd.pem"), true, false},
        {"ein anderer Servername", "falsch", path("ca.pem"), true, false},
        {"ein anderer Servername, ohne 'nur TLS'", "falsch", path("ca.pem"), false, false},
        {"eine fehlende Zertifikatsdatei", "richtig", path("fehlt.pem"), true, false},
        // Neither "nur TLS" nor a certificate: the server offers TLS, so it
        // must prove itself to the system's authorities all the same.
        {"ohne Einstellungen, eine Stelle, der das System nicht traut", "richtig", "", false, false},
        {"ohne Einstellungen, ein anderer Servername", "falsch", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(serve(c.served)) << server_->error().toStdString();
        // Starting without the table makes a refused connection provable: if the export had got
        // through, it would have created the table.
        ASSERT_TRUE(server_->exec("DROP TABLE IF EXISTS termine.tblWeb"));
        target.connection.zertifikat = c.authority;
        target.connection.nurTls = c.nurTls;
        // The options dialog's connection test sends the password: it proves
        // the server as the export does.
        const QString tested = MySqlCheck::Test(target.connection);
        EXPECT_EQ(tested.startsWith("Verbindungseinstellungen in Ordnung"), c.passes) << tested.toStdString();
        interaction().clear();
        const long sent = run({MsgResult::Yes, MsgResult::Yes});
        // Yields an empty text when there was no message at all, where last() may not be called on
        // an empty list.
        const QString last = interaction().messageTexts().value(interaction().messageTexts().size() - 1);
        if (c.passes) {
            EXPECT_EQ(sent, 1) << last.toStdString();
            EXPECT_EQ(server_->value("SELECT COUNT(*) FROM termine.tblWeb"), "1");
            EXPECT_FALSE(interaction().messageTexts().first().contains("nicht verschlüsselt"));
        } else {
            EXPECT_EQ(sent, -1);
            EXPECT_TRUE(last.startsWith("Verbindungseinstellungen fehlerhaft!!!\n\n")) << last.toStdString();
            EXPECT_TRUE(last.contains("Server '127.0.0.1'")) << last.toStdString();
            // Asks the catalogue, because counting the rows of a table that does not exist would
            // itself be an error.
            EXPECT_EQ(
                server_->value("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'tblWeb'"),
                "0");
        }
    }
}

// Two workstations started together export the same year into one table:
// one transfers, the other transfers after it (emptying the table after
// asking) or is refused; the table holds the year once.
constexpr char kWorkstationPort[] = "RUVOL_TEST_EXPORT_PORT";
// Serves both sides: the number of appointments each process transfers and the number of rows the
// parent expects afterwards.
constexpr int kWorkstationAppointments = 400;

// A suite of its own, so that the child process does not start a server through
// AppointmentMySqlTest; it uses the server of the parent.
class AppointmentExportWorkstation : public AppointmentExportFixture {};

TEST_F(AppointmentExportWorkstation, ExportsTheYear) {
    // The parent passes the port through this variable. In an ordinary run it is empty and the
    // case is skipped.
    const QString port = qEnvironmentVariable(kWorkstationPort);
    if (port.isEmpty())
        GTEST_SKIP() << "runs only as a workstation started by the test below";
    target.connection.port = port.toInt();
    for (int i = 0; i < kWorkstationAppointments; ++i)
        appointment(addCustomer(QString::number(1000 + i), {{"STR", "Weg"}, {"PLZ", "5020"}, {"ORT", "Salzburg"}}),
                    QDateTime(QDate(2025, 3, 10), QTime(8, 0)));
    // The second Yes agrees to empty the table, should the other workstation have filled it first.
    const long sent = run({MsgResult::Yes, MsgResult::Yes});
    const QString last = interaction().messageTexts().last();
    // Two results are valid: the complete year, or a refusal that names the other workstation. A
    // partial count such as 250 fails.
    if (sent >= 0)
        EXPECT_EQ(sent, kWorkstationAppointments) << last.toStdString();
    else
        EXPECT_TRUE(last.contains("anderer Arbeitsplatz")) << last.toStdString();
}

TEST_F(AppointmentMySqlTest, TwoWorkstationsExportingAtOnceLeaveTheYearOnce) {
    // With no appointments stored the run returns 0 but still creates the table, so neither
    // workstation meets the question about creating it.
    EXPECT_EQ(run({MsgResult::Yes, MsgResult::Yes}), 0); // the empty table made
    // Which process gets ahead is left to chance, so the race is run several times. DELETE empties
    // the table and keeps it in place.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(server_->exec("DELETE FROM termine.tblWeb"));
        // Both processes are started before the first is waited for; waiting in between would put
        // them one after the other.
        QProcess first, second;
        for (QProcess* workstation : {&first, &second})
            SecondProcess::start(*workstation, kWorkstationPort, QString::number(server_->port()),
                                 "AppointmentExportWorkstation.ExportsTheYear");
        EXPECT_TRUE(SecondProcess::passed(first));
        EXPECT_TRUE(SecondProcess::passed(second));
        // 400 rows, not 800, even when both transfers went through: the later one replaces the
        // rows of the earlier.
        EXPECT_EQ(server_->value("SELECT COUNT(*) FROM termine.tblWeb"), QString::number(kWorkstationAppointments));
    }
}

} // namespace

