/*
 * Prints invoices and one plain list to PDF files with the upload switched on, then compares what
 * arrives below the loopback server's root with what the print leaves in PDFDateien. The server
 * and its folder live for the whole suite, while the tables, the project file and the settings are
 * made again for each test. Since the server's folder outlives a test, useServer must empty the
 * invoice folder and restore the settings before a result is judged. One test sends several prints
 * through a single clsLLDesign; the other spoils one condition at a time and gives each case an
 * object of its own.
 */
#include "PrintFixture.h"
#include "core/base/Registry.h"
#include "core/settings/PasswordStore.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "testsupport/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

// One small text in a detail band is enough, because the tests compare names and whole files and
// do not read the printed text.
const QByteArray kLines = R"({"format": "ruvol-report", "version": 1, "kind": "list",
  "bands": [{"kind": "detail", "height": 6, "objects": [
    {"type": "text", "x": 0, "y": 0, "w": 100, "h": 5, "expr": "ZeilenArt"}]}]})";

// Invoices printed as PDF files only, uploaded to a TLS server on loopback.
class PdfUploadTest : public PrintTest {
protected:
    // The folder has to exist first, as its path becomes the root the server stores uploads under.
    // The account given here must match the user and password that useServer sets.
    static void SetUpTestSuite() {
        home = new QTemporaryDir;
        server = new LoopbackFtpServer(home->path(), "buero", "geheim");
    }
    // The server goes before the folder it serves, and deleting the QTemporaryDir also removes the
    // uploaded files from disk. The null pointers leave nothing dangling if the suite is set up
    // again in a repeated run.
    static void TearDownTestSuite() {
        delete server;
        delete home;
        server = nullptr;
        home = nullptr;
    }
    // The base class comes first because the invoices refer to its DS customers. A failed ASSERT
    // in here makes gtest skip the test body, so no print runs against a server that did not
    // start.
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_TRUE(server->ok()) << server->error().toStdString();
        // RGKundenNr holds the ID of a DS row, not its KNR. Invoice 42 belongs to ID 3, whose KNR
        // is 1003, and invoice 43 to ID 5 with KNR 1005; the expected folder names follow from
        // this.
        execute({"CREATE TABLE RG (ID AUTOINCREMENT, RGKundenNr LONG, RGRechNr LONG, RGUnterKundenNr LONG)",
                 "CREATE TABLE RGDetail (ID AUTOINCREMENT, IDRG LONG, RGDET_Zeile LONG, RGDET_Gruppe LONG, "
                 "RGDET_LNR TEXT(10), RGDET_LfdNr LONG, RGDET_Bauarttext TEXT(50), RGDET_Alternativtext "
                 "TEXT(50), RGDET_PreislisteText TEXT(50), RGDET_PreislisteTarifText TEXT(50), RGDET_Datum "
                 "DATE, RGDET_Einzelpreis DOUBLE, RGDET_Menge DOUBLE, RGDET_Anzahl DOUBLE, RGDET_Betrag DOUBLE, "
                 "RGDET_Zuschlag DOUBLE, RGDET_Rabatt DOUBLE, RGDET_Haupueberpruefung DOUBLE)",
                 "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (3, 42, 0)",
                 "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr) VALUES (5, 43, 0)"});
        items.Add("InfozeilenDrucken", "F", ReportEngine::ValueType::Boolean, "InfozeilenDrucken", true, false,
                  "InfozeilenDrucken");
        project = writeProject("rechnung.lst", kLines);
        useServer();
    }
    // The server's settings, its invoice folder empty.
    void useServer() {
        // Removing the whole folder also drops customer folders left by an earlier test or case.
        // Without that, the check that a failed upload leaves nothing behind would find old files.
        QDir(home->filePath("rechnungen")).removeRecursively();
        QDir(home->path()).mkpath(QStringLiteral("rechnungen"));
        const QString text = QStringLiteral("Options\\TextBox_Values");
        Registry::setValue(text, "FTPServer", "127.0.0.1");
        // The port is asked from the running server, so the setting follows whatever port it
        // listens on.
        Registry::setValue(text, "FTPPort", QString::number(server->port()));
        Registry::setValue(text, "FTPUser", "buero");
        // The client is given this server's own certificate. The failure test swaps in another one
        // and then gets no connection.
        Registry::setValue(text, "FTPZertifikat", server->certificateFile());
        Registry::setValue(text, "PfadKundenRechnungen", "/rechnungen/");
        ASSERT_TRUE(Globales::StorePassword(QStringLiteral("FTPPasswort"), QStringLiteral("geheim")));
    }

    // The print leaves Preview on (its PDF goes through the preview's
    // pages): the output run turns it off before each invoice.
    qint32 printInvoice(clsLLDesign& print, int number) {
        print.SetPreview(false);
        // The join turns the invoice number into a customer: 42 finds the RG row with RGKundenNr
        // 3, which finds DS.ID 3. The request only points to items, which as a fixture member
        // outlives the call.
        PrintRequest request{.project = project,
                             .sql = QStringLiteral("SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = "
                                                   "DS.ID WHERE RGRechNr = %1")
                                        .arg(number),
                             .dataset = "Rechnung",
                             .variables = &items};
        return print.DruckListe(request);
    }
    // The path is relative to the server's root, so this reads the file as the server stored it.
    static QByteArray uploaded(const QString& path) {
        QFile file(home->filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A file that cannot be opened gives an empty array, which the failure test takes to mean that
    // no PDF was written.
    QByteArray local(const QString& name) const {
        QFile file(QDir(env.file(QStringLiteral("PDFDateien"))).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Counts how often the text occurs in the log, and a log that does not exist counts as 0. A
    // second log entry with the same words for one connection would raise the number.
    int connectionsLogged() const {
        QFile log(env.file(QStringLiteral("Logfile.log")));
        return log.open(QIODevice::ReadOnly)
                   ? int(QString::fromUtf8(log.readAll()).count(QStringLiteral("FTP-Server 127.0.0.1:")))
                   : 0;
    }

    clsLLVariablen items;
    QString project;
    // Static because the suite functions that fill them are static, while gtest builds a new
    // fixture object for each test.
    static QTemporaryDir* home;
    static LoopbackFtpServer* server;
};

QTemporaryDir* PdfUploadTest::home = nullptr;
LoopbackFtpServer* PdfUploadTest::server = nullptr;

} // namespace

// Each invoice goes into its customer's folder under its own name; the
// object's one connection serves all its prints.
TEST_F(PdfUploadTest, InvoicesGoIntoTheCustomersFolderOverOneConnection) {
    clsLLDesign print;
    printToPdfOnly(print);
    print.SetPDFServer(true);
    EXPECT_EQ(printInvoice(print, 42), 0);
    EXPECT_EQ(printInvoice(print, 43), 0);
    EXPECT_EQ(printInvoice(print, 42), 0) << "a reprint replaces the file";
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join("\n").toStdString();

    // The folder is "k" and the customer's KNR, so invoice 42 with RGKundenNr 3 goes to k1003, not
    // k3. entryList sorts by name, which fixes the order of the expected list.
    EXPECT_EQ(QDir(home->filePath("rechnungen")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"k1003", "k1005"}));
    // Invoice 42 was printed twice, yet one file remains, named by the number padded to eight
    // digits.
    EXPECT_EQ(QDir(home->filePath("rechnungen/k1003")).entryList(QDir::Files), QStringList{"rechnung_00000042.pdf"});
    const QByteArray first = uploaded("rechnungen/k1003/rechnung_00000042.pdf");
    EXPECT_TRUE(first.startsWith("%PDF"));
    EXPECT_TRUE(first.contains("/Encrypt")) << "the protected file is uploaded";
    EXPECT_EQ(first, local("rechnung_00000042.pdf"));
    EXPECT_EQ(uploaded("rechnungen/k1005/rechnung_00000043.pdf"), local("rechnung_00000043.pdf"));
    EXPECT_EQ(connectionsLogged(), 1);

    // A list without a document's customer goes into the folder "k".
    PrintRequest list{.project = writeProject("kunden.lst", kLines),
                      .sql = "SELECT * FROM DS WHERE KNR = '1001'",
                      .dataset = "Kunden"};
    print.SetPreview(false);
    EXPECT_EQ(print.DruckListe(list), 0);
    // With no invoice number to use, the file name takes the day and time of the print, which the
    // test environment sets to a known moment.
    EXPECT_EQ(uploaded("rechnungen/k/kunden_20261213_100000.pdf"), local("kunden_20261213_100000.pdf"));
}

// An upload that does not happen is a print that failed: the file stays
// on this computer, the server gets nothing.
TEST_F(PdfUploadTest, AFailedUploadGivesANonZeroResult) {
    QTemporaryDir other;
    QString error;
    // A well-formed certificate that the running server does not use, so the first case fails on
    // the mismatch and not on an unreadable file.
    ASSERT_TRUE(MakeLoopbackCertificate(other.path(), &error)) << error.toStdString();
    const QString text = QStringLiteral("Options\\TextBox_Values");
    const QString notConnected = QStringLiteral("Verbindung zum FTP-Server nicht möglich!");
    const QString notUploaded = QStringLiteral("konnte nicht auf den FTP-Server übertragen werden");
    // fileWritten tells how far the print gets. The certificate and the password fail on
    // connecting, before a PDF exists; the folder and the customer number fail on the transfer,
    // when the local PDF is already there.
    const struct {
        const char* what;
        std::function<void()> change;
        QString message;
        bool fileWritten;
    } cases[] = {
        {"certificate of another server",
         [&] { Registry::setValue(text, "FTPZertifikat", other.filePath(QStringLiteral("cert.pem"))); },
         notConnected, false},
        {"wrong password", [] { Globales::StorePassword(QStringLiteral("FTPPasswort"), QStringLiteral("x")); },
         notConnected, false},
        {"missing invoice folder", [&] { Registry::setValue(text, "PfadKundenRechnungen", "/fehlt/"); },
         notUploaded, true},
        {"customer number that is a path",
         [this] { execute({"UPDATE DS SET KNR = '10/03' WHERE ID = 3"}); }, notUploaded, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must run before change(), which then spoils one thing in otherwise good settings; the
        // other way round it would undo the case.
        useServer();
        interaction().clear();
        // A PDF left by the case before would be taken for one written by this case.
        QDir(env.file(QStringLiteral("PDFDateien"))).removeRecursively();
        c.change();
        // A new object for each case, because an object keeps its connection for later prints and
        // an open one would hide a wrong password or certificate.
        clsLLDesign print;
        printToPdfOnly(print);
        print.SetPDFServer(true);
        EXPECT_NE(printInvoice(print, 42), 0);
        EXPECT_TRUE(interaction().messageTexts().join("\n").contains(c.message))
            << interaction().messageTexts().join("\n").toStdString();
        EXPECT_EQ(!local("rechnung_00000042.pdf").isEmpty(), c.fileWritten);
        // Not even an empty customer folder may be left behind.
        EXPECT_EQ(QDir(home->filePath("rechnungen")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{});
        // useServer resets the settings but not the database, so the customer number changed by
        // the last case is put back here.
        execute({"UPDATE DS SET KNR = '1003' WHERE ID = 3"});
    }
}
