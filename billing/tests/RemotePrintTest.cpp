/*
 * Sends invoices from a firm to a print service through a loopback FTP server, with
 * RemotePrintExchange playing both sides. Sending packs data and firm rows into an encrypted
 * archive, asks, uploads, and marks the invoices once the upload has succeeded. The server pass
 * fetches archives with a valid name, asks, prints through a callback, and deletes what is done
 * with. The server and its folder are shared by the suite, so resetServer empties the folder and
 * rewrites the settings. Some tests start this test program again as a second workstation.
 */
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputSelection.h"
#include "billing/RemotePrintArchive.h"
#include "billing/RemotePrintExchange.h"
#include "billing/RemotePrintNames.h"
#include "billing/frmFakturaAusgabe.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/RowsetXml.h"
#include "core/db/clsDatabase.h"
#include "core/settings/PasswordStore.h"
#include "core/ui/Interaction.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/RemotePrintInvoices.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/SecondProcess.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace {

const QString kExchangeUser = QStringLiteral("druck");
const QString kExchangePassword = QStringLiteral("74mqT26bnW8");

// A file that cannot be opened gives the same empty array as an empty file, so two equal results
// say something just when one file is known to exist.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sending firm and the print service's server on loopback (TLS required).
class RemotePrint : public LedgerFixture {
protected:
    static void SetUpTestSuite() {
        home = new QTemporaryDir;
        // The server serves the folder, so the folder is created first and, in the teardown,
        // removed last.
        server = new LoopbackFtpServer(home->path(), kExchangeUser, kExchangePassword);
    }
    static void TearDownTestSuite() {
        delete server;
        delete home;
        server = nullptr;
        home = nullptr;
    }
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so a server that did not
        // start is reported with its own error.
        ASSERT_TRUE(server->ok()) << server->error().toStdString();
        resetServer();
        // The firm table may hold a row already; it is updated then, so that the name in the print
        // question is the expected one and FS does not gain a second row.
        if (scalar("SELECT Count(*) FROM FS").toInt() == 0)
            exec("INSERT INTO FS (Firmenkopf1) VALUES ('Rauchfangkehrer Bintu')");
        else
            exec("UPDATE FS SET Firmenkopf1 = 'Rauchfangkehrer Bintu'");
        anna = addCustomer("1001", "Huber", {{"Vorname", "Anna"}, {"Rechnungsformular", 1}});
        bert = addCustomer("1002", "Maier", {{"Rechnungsformular", 1}});
        // The callbacks collect into members, so tests can read the last progress label and search
        // the log after the call.
        exchange.progress = [this](const QString& label, int) { labels << label; };
        exchange.log = [this](const QString& line) { logLines << line; };
    }
    // An empty server folder and the exchange settings pointing at it.
    void resetServer() {
        // Tests compare the complete folder listing, so archives of an earlier test or case must
        // be gone.
        for (const QString& name : QDir(home->path()).entryList(QDir::Files))
            QFile::remove(QDir(home->path()).filePath(name));
        const QString text = QStringLiteral("Options\\TextBox_Values");
        // Written anew at each reset because some cases replace the server or the certificate. The
        // port is known once the server runs.
        Registry::setValue(text, "FerndruckServer", "127.0.0.1");
        Registry::setValue(text, "FerndruckPort", QString::number(server->port()));
        Registry::setValue(text, "FerndruckUser", kExchangeUser);
        Registry::setValue(text, "FerndruckZertifikat", server->certificateFile());
    }

    // Adds a head row and its lines and returns the row's ID, not the invoice number. The gross
    // amount is split at 20 %: 120.00 gives 100.00 net and 20.00 tax. Lines share the gross
    // evenly, 60.00 each for two; with zero lines the loop does not run and nothing is divided.
    qint64 invoice(long customer, qint64 number, int lines, double gross, bool printed = false) {
        const qint64 id = addRow("RG", "ID",
                                 {{"RGRechNr", number},
                                  {"RGRechDatum", QDate(2026, 3, 2)},
                                  {"RGKundenNr", qint64(customer)},
                                  {"RGUnterKundenNr", 0},
                                  {"RGReihenfolge", 0},
                                  {"RGAusgegeben", printed},
                                  {"RGBankbeleg", false},
                                  {"RGLetztesDruckformat", 1},
                                  {"RGBruttoEUR", gross},
                                  {"RGNettoEUR", gross / 1.2},
                                  {"RGMwStEUR", gross - gross / 1.2},
                                  {"RGRueckGutEUR", 0.0}})
                              .toLongLong();
        for (int line = 1; line <= lines; ++line)
            addRow("RGDetail", "ID_RGDetail",
                   {{"IDRG", id},
                    {"RGDET_Zeile", line},
                    {"RGDET_LNR", "1000"},
                    {"RGDET_Preislistetext", QString::fromUtf8("Kehrung Küche %1").arg(line)},
                    {"RGDET_Betrag", gross / lines}});
        return id;
    }

    static QString selection() {
        InvoiceOutputSelection s;
        s.kind = InvoiceOutputKinds::RemotePrint;
        s.byFormMark = false;
        return *s.Where();
    }
    // The output window reads the form registry: an empty one.
    bool seedFormRegistry() {
        // Opening for writing creates the file or cuts it to zero length, which is all that is
        // needed.
        QFile seed(env.file("Formulare.txt"));
        return seed.open(QIODevice::WriteOnly);
    }
    static QStringList serverFiles() { return QDir(home->path()).entryList(QDir::Files, QDir::Name); }

    // "printed/format/print date" of an invoice.
    QString marks(qint64 id) {
        // A sent invoice reads "A/1/D", an untouched one "-/1/-". "A/1/-" is one created as
        // printed, whose missing date shows that no sending has marked it.
        const RecordsetPtr row = db->GetConnection().Execute(
            QStringLiteral("SELECT RGAusgegeben, RGLetztesDruckformat, RGDruckdatum FROM RG WHERE ID = %1")
                .arg(id));
        return QStringLiteral("%1/%2/%3")
            .arg(row->Value(0).toInt() != 0 ? "A" : "-")
            .arg(row->Value(1).toInt())
            .arg(row->Value(2).isNull() ? "-" : "D");
    }

    // An archive of the sending firm's current invoices put on the server
    // under the name of its stamp; the data or the firm file may be left out.
    QString putArchive(const QString& stamp, bool withData = true, bool withFirm = true,
                       const QString& password = kExchangePassword) {
        QTemporaryDir work;
        QStringList files;
        // The QFile closes at the end of the lambda, so the rows are completely on disk before
        // Pack reads the file.
        const auto write = [&](const QString& name, const QString& sql) {
            QFile file(work.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            RecordsetPtr rows = db->GetConnection().OpenForwardOnly(sql);
            RowsetXml::Write(*rows, QString(), file);
            files << file.fileName();
        };
        // The statement comes from the exchange class itself, so the columns match what its print
        // pass expects. The rows are those that selection() finds at the moment of the call.
        if (withData)
            write(RemotePrintNames::DataFile(stamp), RemotePrintExchange::InvoiceStatement(selection()));
        if (withFirm)
            write(RemotePrintNames::FirmFile(stamp), QStringLiteral("SELECT * FROM FS;"));
        const QString name = RemotePrintNames::ArchiveFile(stamp);
        EXPECT_EQ(RemotePrintArchive::Pack(QDir(home->path()).filePath(name), files, password).code, 0);
        return name;
    }

    long anna = 0, bert = 0;
    RemotePrintExchange exchange;
    QStringList labels, logLines;
    static QTemporaryDir* home;
    static LoopbackFtpServer* server;
};

QTemporaryDir* RemotePrint::home = nullptr;
LoopbackFtpServer* RemotePrint::server = nullptr;

// Two accepted forms of a stamp, one ending in 32 hexadecimal digits and one in eight. By name A
// sorts before B.
const QString kStampA = QStringLiteral("20261213_100000_0123456789ABCDEF0123456789ABCDEF");
const QString kStampB = QStringLiteral("20261213_100500_00000000");

} // namespace

TEST_F(RemotePrint, StampAndArchiveNames) {
    // Both stamps are taken at the same fixed clock time, so just the last part can differ.
    const QString first = RemotePrintNames::NewStamp(Clock::now());
    const QString second = RemotePrintNames::NewStamp(Clock::now());
    EXPECT_TRUE(QRegularExpression("^20261213_100000_[0-9A-F]{32}$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_NE(first, second) << "two sendings in one second differ by their GUID";
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(Globales::NewGuidString()).hasMatch());
    EXPECT_EQ(RemotePrintNames::DataFile(kStampB), "rgdaten_20261213_100500_00000000.xml");
    EXPECT_EQ(RemotePrintNames::FirmFile(kStampB), "firmenst_20261213_100500_00000000.xml");
    // The archive name has a blank after the underscore that the two file names lack;
    // StampOfArchive insists on it.
    EXPECT_EQ(RemotePrintNames::ArchiveFile(kStampB), "rgdaten_ 20261213_100500_00000000.zip");

    // Names taken apart rather than built. A name counts when the whole of it fits: lower-case
    // digits, a 33rd digit, month 13, a further extension or a path part give no stamp.
    const struct {
        QString name;
        std::optional<QString> stamp;
    } names[] = {
        {"rgdaten_ " + kStampA + ".zip", kStampA},
        {"rgdaten_ " + kStampB + ".zip", kStampB},
        {"rgdaten_" + kStampA + ".zip", std::nullopt}, // without the blank
        {"rgdaten_x.zip", std::nullopt},
        {"rgdaten_ " + kStampA.toLower() + ".zip", std::nullopt},
        {"rgdaten_ 20261313_100000_00000000.zip", std::nullopt}, // no such month
        {"../x.zip", std::nullopt},
        {"rgdaten_ ../" + kStampB + ".zip", std::nullopt},
        {"ordner/rgdaten_ " + kStampB + ".zip", std::nullopt},
        {"rgdaten_ " + kStampA + "0.zip", std::nullopt}, // overlong
        {"rgdaten_ " + kStampA + ".zip.exe", std::nullopt},
    };
    for (const auto& n : names)
        EXPECT_EQ(RemotePrintNames::StampOfArchive(n.name), n.stamp) << n.name.toStdString();
}

TEST_F(RemotePrint, SendingUploadsTheArchiveAndMarksExactlyTheSentInvoices) {
    const qint64 first = invoice(anna, 10, 2, 120.0);
    const qint64 second = invoice(bert, 11, 1, 30.0);
    const qint64 printedBefore = invoice(anna, 12, 1, 50.0, true);
    // The answer is queued in advance, because the question comes up inside FerndruckSenden
    // between packing and upload.
    interaction().answerMessage(MsgResult::Yes);

    const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(db->GetConnection(), selection());

    ASSERT_TRUE(sent.uploaded) << interaction().messageTexts().join(" | ").toStdString();
    EXPECT_EQ(sent.marked, (QList<qint64>{first, second}));
    EXPECT_EQ(marks(first), "A/1/D");
    EXPECT_EQ(marks(second), "A/1/D");
    // Its date is still empty, so the sending did not touch an invoice outside the selection.
    EXPECT_EQ(marks(printedBefore), "A/1/-");
    const QString archiveName = QFileInfo(sent.archive).fileName();
    EXPECT_TRUE(archiveName.startsWith("rgdaten_ 20261213_100000_"));
    EXPECT_EQ(serverFiles(), QStringList{archiveName});
    // The local archive is still there after the upload and equals the server's copy byte for
    // byte.
    EXPECT_EQ(fileBytes(QDir(home->path()).filePath(archiveName)), fileBytes(sent.archive));
    // Both files at the top of the archive, each deflated and AES-256 encrypted.
    zip_t* zip = zip_open(QFile::encodeName(sent.archive).constData(), ZIP_RDONLY, nullptr);
    ASSERT_NE(zip, nullptr);
    QStringList entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(zip, zip_uint64_t(i), 0, &stat), 0);
        entries << QString::fromUtf8(stat.name);
        EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    }
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(zip);
    // The order inside the archive is not fixed by the test; sorted, "firmenst_" comes before
    // "rgdaten_".
    entries.sort();
    const QString question = interaction().messageTexts().value(0);
    EXPECT_TRUE(question.startsWith("Die Datei '" + QDir::toNativeSeparators(sent.archive) + "' ("))
        << question.toStdString();
    EXPECT_TRUE(question.contains(" KB) wurde erfolgreich erstellt. Soll die Datei jetzt an den Server"));
    EXPECT_EQ(labels.last(), "Fertig!");
    EXPECT_FALSE(logLines.filter("Transfer abgeschlossen: " + archiveName).isEmpty());

    // The data file: the join's qualified names, one row per invoice line.
    const QString stamp = *RemotePrintNames::StampOfArchive(archiveName);
    QFile data(env.file(RemotePrintNames::DataFile(stamp)));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const std::optional<RowsetXml::Table> table = RowsetXml::Read(data);
    ASSERT_TRUE(table);
    QStringList columns;
    for (const RowsetXml::Column& c : table->columns)
        columns << c.name;
    // Three tables of the join have an ID column, so these names need their table in front to stay
    // apart.
    for (const char* name :
         {"RG.ID", "DS.ID", "DSUnter.ID", "DS.KNR", "DS.Vorname", "RGBruttoEUR", "RGDET_Zeile"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) << name;
    // Two lines of the first invoice and one of the second; the invoice printed before adds no
    // row.
    EXPECT_EQ(table->rows.size(), 3);
    EXPECT_TRUE(QFile::exists(env.file(RemotePrintNames::FirmFile(stamp))));
    EXPECT_EQ(entries, (QStringList{RemotePrintNames::FirmFile(stamp), RemotePrintNames::DataFile(stamp)}));
}

// Whatever keeps the archive from the server marks nothing.
TEST_F(RemotePrint, SendingThatDoesNotReachTheServerMarksNothing) {
    // A certificate that is well formed but is not the server's, so the TLS check has to refuse
    // the connection.
    QTemporaryDir otherCertificate;
    QString error;
    ASSERT_TRUE(MakeLoopbackCertificate(otherCertificate.path(), &error)) << error.toStdString();
    const QString text = QStringLiteral("Options\\TextBox_Values");
    // "asked" tells whether the upload question comes up: without a server the sending gives up
    // before it, so no answer is queued for that case.
    const struct {
        const char* name;
        std::function<void()> setup;
        bool asked;
        int answer;
        const char* message; // the last message shown
    } cases[] = {
        {"declined", [] {}, true, MsgResult::No, nullptr},
        {"wrong password", [] { Globales::StorePassword("FerndruckPasswort", "falsch"); }, true,
         MsgResult::Yes, "Es konnte keine FTP-Serververbindung hergestellt werden."},
        {"wrong certificate",
         [&] {
             Registry::setValue(text, "FerndruckZertifikat",
                                QDir(otherCertificate.path()).filePath("cert.pem"));
         },
         true, MsgResult::Yes, "Es konnte keine FTP-Serververbindung hergestellt werden."},
        {"no server set", [&] { Registry::setValue(text, "FerndruckServer", ""); }, false, 0,
         "sind kein Server oder kein Benutzer eingetragen"},
    };
    const qint64 id = invoice(anna, 10, 1, 80.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetServer();
        interaction().clear();
        labels.clear();
        // Runs after resetServer, which would otherwise write the correct settings over those of
        // the case.
        c.setup();
        if (c.asked)
            interaction().answerMessage(c.answer);
        const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(db->GetConnection(), selection());
        EXPECT_FALSE(sent.uploaded);
        EXPECT_TRUE(sent.marked.isEmpty());
        // Nothing gets marked, so the same invoice is still selectable for the next case.
        EXPECT_EQ(marks(id), "-/1/-");
        EXPECT_TRUE(serverFiles().isEmpty());
        const QStringList messages = interaction().messageTexts();
        if (c.message)
            EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.message)))
                << messages.join(" | ").toStdString();
        else
            EXPECT_EQ(labels.last(), "Ausgabe abgebrochen. Daten wurden NICHT übertragen!");
        // resetServer leaves the stored password alone, so it is taken back here before the next
        // case.
        Globales::StorePassword("FerndruckPasswort", QString());
    }
}

// The service prints one invoice per header row with that row's lines: a
// collective invoice whose objects carry lines of their own (with a
// separate header, or a head with services of its own) is never sent, in
// part or whole, and both the question and the last label name it to be
// printed in the office. A selection of nothing else sends nothing.
TEST_F(RemotePrint, CollectiveInvoicesStayHomeWholeAndAreNamed) {
    // Adds an object's row to a collective invoice: it repeats the head's number and customer and
    // differs by its own RGUnterKundenNr and a RGReihenfolge above 0.
    const auto member = [&](qint64 header, long customer, int lines, double gross) {
        const RecordsetPtr row = db->GetConnection().Execute(
            QStringLiteral("SELECT RGRechNr, RGKundenNr FROM RG WHERE ID = %1").arg(header));
        const qint64 id = addRow("RG", "ID",
                                 {{"RGRechNr", row->Value(0)},
                                  {"RGRechDatum", QDate(2026, 3, 2)},
                                  {"RGKundenNr", row->Value(1)},
                                  {"RGUnterKundenNr", qint64(customer)},
                                  {"RGReihenfolge", 100 + lines},
                                  {"RGAusgegeben", false},
                                  {"RGLetztesDruckformat", 1},
                                  {"RGBruttoEUR", gross}})
                              .toLongLong();
        for (int line = 1; line <= lines; ++line)
            addRow("RGDetail", "ID_RGDetail",
                   {{"IDRG", id},
                    {"RGDET_Zeile", line},
                    {"RGDET_LNR", "1000"},
                    {"RGDET_Betrag", gross / lines}});
        return id;
    };
    const long carl = addCustomer("1003", "Berger", {{"Rechnungsformular", 1}});
    const qint64 single = invoice(anna, 10, 2, 120.0);
    // A head without lines of its own; its 151.01 is the sum of the two members, 100.00 and 51.01.
    const qint64 separate = invoice(bert, 20, 0, 151.01);
    const QList<qint64> separateRows{separate, member(separate, anna, 1, 100.0),
                                     member(separate, carl, 2, 51.01)};
    // Here the head has a line itself besides the member's.
    const qint64 withServices = invoice(carl, 21, 1, 80.0);
    const QList<qint64> withServicesRows{withServices, member(withServices, bert, 1, 30.0)};
    const QString named = QString::fromUtf8("nicht übertragen, bitte im Büro drucken: Rechnung 20, 21");

    interaction().answerMessage(MsgResult::Yes);
    const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(db->GetConnection(), selection());
    ASSERT_TRUE(sent.uploaded) << interaction().messageTexts().join(" | ").toStdString();
    EXPECT_EQ(sent.marked, QList<qint64>{single});
    // leftOut holds invoice numbers, while marked holds row IDs.
    EXPECT_EQ(sent.leftOut, (QList<qint64>{20, 21}));
    for (const qint64 id : separateRows + withServicesRows)
        EXPECT_EQ(marks(id), "-/1/-") << id;
    EXPECT_TRUE(interaction().messageTexts().value(0).contains(named))
        << interaction().messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(labels.last().contains(named)) << labels.last().toStdString();
    // The data file holds the single invoice's two lines, nothing of the others.
    QFile data(env.file(
        RemotePrintNames::DataFile(*RemotePrintNames::StampOfArchive(QFileInfo(sent.archive).fileName()))));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const std::optional<RowsetXml::Table> table = RowsetXml::Read(data);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows.size(), 2);

    // The count says what the next sending would send: nothing, and it
    // names the collective invoices left home.
    ASSERT_TRUE(seedFormRegistry());
    // The single invoice is marked as printed by now, so what remains are the two collective
    // invoices, which the window does not count as sendable.
    frmFakturaAusgabe window;
    window.optAusgabe[InvoiceOutputKinds::RemotePrint]->setChecked(true);
    window.chkOption[4]->setChecked(false);
    interaction().clear();
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.\r\n"
                                            "Sammelrechnungen ") +
                          named + "."});

    resetServer();
    interaction().clear();
    // The range 20 to 21 covers the collective invoices alone. No answer is queued, because with
    // nothing to send the upload question does not come up.
    InvoiceOutputSelection onlyCollective;
    onlyCollective.kind = InvoiceOutputKinds::RemotePrint;
    onlyCollective.byFormMark = false;
    onlyCollective.byNumber = true;
    onlyCollective.numberFrom = "20";
    onlyCollective.numberTo = "21";
    const RemotePrintExchange::Sent none =
        exchange.FerndruckSenden(db->GetConnection(), *onlyCollective.Where());
    EXPECT_FALSE(none.uploaded);
    EXPECT_EQ(none.leftOut, (QList<qint64>{20, 21}));
    EXPECT_TRUE(serverFiles().isEmpty());
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Es wurden keine Daten übertragen. Sammelrechnungen ") + named + "."});
}

// One pass over the server for each case; what is left there afterwards.
TEST_F(RemotePrint, ServerPassRemovesAnArchiveOnlyOnceItIsDoneWith) {
    invoice(anna, 10, 2, 120.0);
    invoice(bert, 11, 1, 30.0);
    const QString good = RemotePrintNames::ArchiveFile(kStampA);
    const QString second = RemotePrintNames::ArchiveFile(kStampB);
    // None of these names gives a stamp, so the pass must neither print nor delete them.
    const QStringList strangers{"rgdaten_x.zip", "rgdaten_" + kStampB + ".zip", "liesmich.txt"};
    // "left" is the folder's expected content. A printed archive goes, and so does one lacking a
    // file; one that was declined, failed to print or could not be decrypted stays for a later
    // pass. In design mode the pass ends after the first print and deletes nothing, so both
    // archives remain after one question.
    const struct {
        const char* name;
        std::function<void()> put;
        QList<int> answers;
        qint32 printResult;
        bool design;
        int prints;
        QStringList left;
        const char* message; // a message shown, besides the question
    } cases[] = {
        {"printed", [&] { putArchive(kStampA); }, {MsgResult::Yes}, 0, false, 1, {}, nullptr},
        {"declined", [&] { putArchive(kStampA); }, {MsgResult::No}, 0, false, 0, {good}, nullptr},
        {"print failed", [&] { putArchive(kStampA); }, {MsgResult::Yes}, -99, false, 1, {good}, nullptr},
        {"firm file missing",
         [&] { putArchive(kStampA, true, false); },
         {},
         0,
         false,
         0,
         {},
         "Firmenstamm-Datei "},
        {"data file missing", [&] { putArchive(kStampA, false, true); }, {}, 0, false, 0, {}, "Daten-Datei "},
        {"other password", [&] { putArchive(kStampA, true, true, "anders"); }, {}, 0, false, 0, {good}, ""},
        {"design mode",
         [&] {
             putArchive(kStampA);
             putArchive(kStampB);
         },
         {MsgResult::Yes},
         0,
         true,
         1,
         {good, second},
         nullptr},
        {"other names",
         [&] {
             // The content is a good archive under each foreign name, so the name alone decides.
             // putArchive writes the properly named one each time, and it is removed after the
             // loop.
             for (const QString& name : strangers)
                 QFile::copy(QDir(home->path()).filePath(putArchive(kStampA)),
                             QDir(home->path()).filePath(name));
             QFile::remove(QDir(home->path()).filePath(good));
         },
         {},
         0,
         false,
         0,
         strangers,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetServer();
        interaction().clear();
        c.put();
        for (int answer : c.answers)
            interaction().answerMessage(answer);
        int prints = 0;
        bool designSeen = false;
        int switches = 0;
        // Set again in each round, since it refers to counters that live for one round.
        exchange.print = [&](Recordset&, Recordset&, bool& design, clsLLVariablen& items) {
            ++prints;
            designSeen = design;
            switches = items.Count();
            return c.printResult;
        };
        // Passed by reference, hence a local copy of the constant case value.
        bool design = c.design;
        // True for declined and failed prints as well: the result speaks of the pass, not of the
        // single archive.
        EXPECT_TRUE(exchange.FerndruckServerPruefen(design));
        EXPECT_EQ(prints, c.prints);
        if (prints > 0) {
            EXPECT_EQ(designSeen, c.design);
            EXPECT_EQ(switches, 14);
        }
        QStringList left = c.left;
        left.sort();
        EXPECT_EQ(serverFiles(), left);
        const QStringList messages = interaction().messageTexts();
        // The question counts invoices, not rows: the data file has three rows, one per line, yet
        // it names 2 invoices, and 120.00 and 30.00 make 150,00.
        if (!c.answers.isEmpty()) {
            EXPECT_EQ(messages.value(0),
                      QString::fromUtf8("Es sollen 2 Rechnungen für 'Rauchfangkehrer Bintu' "
                                        "gedruckt werden. Gesamtbetrag EUR 150,00. OK?"));
        }
        // Without an expected message the question is the single one allowed, so an unexpected
        // report fails the case.
        if (c.message)
            EXPECT_FALSE(messages.filter(QString::fromUtf8(c.message)).isEmpty())
                << messages.join(" | ").toStdString();
        else
            EXPECT_EQ(messages.size(), c.answers.size()) << messages.join(" | ").toStdString();
    }
    // Looked at after the loop, as the cases do not empty the quarantine folder: at least one
    // archive taken by the passes was set aside there under its own name.
    EXPECT_TRUE(QFile::exists(QDir(RemotePrintExchange::QuarantineFolder()).filePath(good)));
}

// The user may look at the question and the preview for longer than the
// server waits for a command: the archive must still leave the server.
TEST_F(RemotePrint, ArchiveLeavesTheServerAfterALongPrint) {
    invoice(anna, 10, 2, 120.0);
    putArchive(kStampA);
    FtpClient::Settings account = RemotePrintExchange::AccountFromSettings();
    // The print below takes 2.5 seconds against this limit of one second, so a connection held
    // open across it may have run out.
    account.timeoutSeconds = 1;
    exchange.account = [account] { return account; };
    exchange.print = [](Recordset&, Recordset&, bool&, clsLLVariablen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return 0;
    };
    interaction().answerMessage(MsgResult::Yes);
    bool design = false;
    EXPECT_TRUE(exchange.FerndruckServerPruefen(design))
        << interaction().messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(serverFiles().isEmpty());
}

// The question before the print walks the data file once; the print then
// reads it once more for its rows, its progress needing no further pass.
TEST_F(RemotePrint, ThePrintIsHandedTheRowCountOfTheQuestionsPass) {
    // Two and three lines make the five rows expected below.
    invoice(anna, 10, 2, 120.0);
    invoice(bert, 11, 3, 30.0);
    putArchive(kStampA);
    interaction().answerMessage(MsgResult::Yes);
    // -1 remains when the print callback is not called, which no row count can equal.
    int rows = -1;
    QString firstLine;
    exchange.print = [&](Recordset& invoices, Recordset&, bool&, clsLLVariablen&) {
        // The row is read before the file is deleted; RecordCount afterwards can no longer go back
        // to the path and has to use the count it was given.
        firstLine = invoices.Value(QStringLiteral("RGDET_Preislistetext")).toString();
        // Read from the open file: the path is no longer needed.
        QFile::remove(invoices.Source());
        rows = invoices.RecordCount();
        return 0;
    };
    bool design = false;
    EXPECT_TRUE(exchange.FerndruckServerPruefen(design))
        << interaction().messageTexts().join(" | ").toStdString();
    EXPECT_EQ(rows, 5);
    EXPECT_FALSE(firstLine.isEmpty());
}

TEST_F(RemotePrint, EmptySendingAsksForNoInvoices) {
    // There are no invoices, so the data file has no rows, and the archive is still offered. The
    // total then reads "EUR 0", without the two decimals of the other totals.
    putArchive(kStampB);
    interaction().answerMessage(MsgResult::No);
    bool design = false;
    EXPECT_TRUE(exchange.FerndruckServerPruefen(design));
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Es sollen 0 Rechnungen für 'Rauchfangkehrer Bintu' gedruckt werden. "
                                "Gesamtbetrag EUR 0. OK?"));
}

// Two windows on one machine: the sending firm outputs kind 10, the print
// service polls with "F9FTP", prints to the preview and writes the overview.
TEST_F(RemotePrint, OutputKindTenAndPollingWindowWorkTogether) {
    const qint64 id = invoice(anna, 10, 2, 120.0);
    // The report form has to lie in ListenFTP below the fixture's folder before the service
    // prints.
    QDir(env.folder()).mkpath("ListenFTP");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUVOL_FORMS_DIR "/ListenFTP/RechnungFTP_Bintu.lst"),
                            env.file("ListenFTP/RechnungFTP_Bintu.lst")));

    ASSERT_TRUE(seedFormRegistry());
    frmFakturaAusgabe sender;
    sender.optAusgabe[InvoiceOutputKinds::RemotePrint]->setChecked(true);
    sender.chkOption[4]->setChecked(false);
    interaction().answerMessage(MsgResult::Yes);
    sender.press("F4");
    EXPECT_EQ(marks(id), "A/1/D") << interaction().messageTexts().join(" | ").toStdString();
    ASSERT_EQ(serverFiles().size(), 1);
    EXPECT_TRUE(sender.txtRSSFeed->toPlainText().startsWith("FTP-Log:"));

    // The second window shares database, settings and server with the first. F9FTP switches its
    // polling on and, triggered again at the end, off.
    frmFakturaAusgabe service;
    EXPECT_FALSE(service.TimerFTPCheck->isActive());
    service.button("F9FTP")->trigger();
    EXPECT_TRUE(service.TimerFTPCheck->isActive());
    // The timer ticks every 10 seconds, while passes over the server are further apart; a tick in
    // between starts no pass.
    EXPECT_EQ(service.TimerFTPCheck->interval(), 10000);
    EXPECT_FALSE(service.txtRSSFeed->isHidden());

    interaction().answerMessage(MsgResult::Yes);
    // Dialogs are answered in the order queued: first the print options, then the preview. A
    // different dialog in first place is rejected.
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        if (options)
            options->setMedium("PRV");
        return int(options ? QDialog::Accepted : QDialog::Rejected);
    });
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the preview
    // The tick is called directly, so the test does not wait for the timer.
    service.TimerFTPCheckTick();
    EXPECT_TRUE(serverFiles().isEmpty()) << interaction().messageTexts().join(" | ").toStdString();
    // The overview's name derives from the clock, which still stands at the time of the print.
    EXPECT_TRUE(QFile::exists(env.file(RemotePrintInvoices::Overview::FileNameFor(Clock::now()))));
    EXPECT_TRUE(service.TimerFTPCheck->isActive());

    // The next pass comes once more than 15 minutes have gone by.
    const auto passes = [&service] {
        // Each pass writes one such line to the log.
        return int(service.txtRSSFeed->toPlainText().count("Letzter Check: "));
    };
    EXPECT_EQ(passes(), 1);
    // Exactly 900 seconds are not enough; the one second added below brings the next pass, at
    // 10:15:01.
    Clock::fix(Clock::now().addSecs(15 * 60));
    service.TimerFTPCheckTick();
    EXPECT_EQ(passes(), 1);
    Clock::fix(Clock::now().addSecs(1));
    service.TimerFTPCheckTick();
    EXPECT_EQ(passes(), 2);
    EXPECT_TRUE(service.txtRSSFeed->toPlainText().contains("Letzter Check: 13.12.2026 10:15:01"));

    service.button("F9FTP")->trigger();
    EXPECT_FALSE(service.TimerFTPCheck->isActive());
    EXPECT_TRUE(service.txtRSSFeed->isHidden());
}

// ---------------------------------------------------------------- two workstations, kills, hostile servers

namespace {

// Set for the child process by SecondProcess::start; without it SecondWorkstationSends skips
// itself in a normal run.
const char* const kSendingWorkstation = "RUVOL_SENDING_WORKSTATION";

QStringList serverNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Runs only as the second workstation of the tests below, on the first
// one's database and server: "send" sends the selection; "kill" does too
// from the first one's program folder and dies right after the upload.
TEST_F(RemotePrint, SecondWorkstationSends) {
    const QStringList arguments = qEnvironmentVariable(kSendingWorkstation).split('|');
    // Six fields joined by '|': database, port, certificate, selection, program folder, mode. An
    // unset variable splits into one empty field and leads to the skip.
    if (arguments.size() != 6)
        GTEST_SKIP() << "runs only as the second workstation of the remote-print tests";
    const QString database = arguments[0], mode = arguments[5];
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", database);
    // This process has started a server of its own and stored its port and certificate, so both
    // are replaced by those of the first workstation.
    FtpClient::Settings account = RemotePrintExchange::AccountFromSettings();
    account.port = arguments[1].toInt();
    account.caFile = arguments[2];
    exchange.account = [account] { return account; };
    clsDatabase shared(database);
    if (mode == "kill") {
        // Working from the first workstation's folder makes the sending count as that one's, so it
        // can complete it afterwards.
        Globales::SetAppPath(arguments[4]);
        // SIGKILL cannot be caught: no destructor runs and no rollback is issued, so the database
        // keeps what was committed by then.
        exchange.afterUpload = [] { ::kill(::getpid(), SIGKILL); };
        interaction().answerMessage(MsgResult::Yes);
        exchange.FerndruckSenden(shared.GetConnection(), arguments[3]);
        ADD_FAILURE() << "alive after the upload";
        return;
    }
    const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(shared.GetConnection(), arguments[3]);
    // An empty archive path means that nothing was packed; the message below is the single one, so
    // no question came up either.
    EXPECT_TRUE(sent.archive.isEmpty());
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Es gibt keine Rechnungen zu senden: Die gewählten Rechnungen werden "
                                      "gerade von einem anderen Arbeitsplatz gesendet. Es wurden keine Daten "
                                      "übertragen.")});
}

TEST_F(RemotePrint, TwoWorkstationsSendingAtOnceSendOneArchive) {
    const qint64 first = invoice(anna, 10, 2, 120.0);
    const qint64 second = invoice(bert, 11, 1, 30.0);
    // While this workstation asks whether to upload, the other one sends the
    // same selection.
    interaction().answerMessageWith([this](const QString&) {
        // The child runs to its end while the question is still open, so the first sending is
        // certain to be in progress.
        QProcess other;
        SecondProcess::start(other, kSendingWorkstation,
                             QStringList{db->FileName(), QString::number(server->port()),
                                         server->certificateFile(), selection(), env.folder(), "send"}
                                 .join('|'),
                             "RemotePrint.SecondWorkstationSends");
        EXPECT_TRUE(SecondProcess::passed(other));
        return int(MsgResult::Yes);
    });
    const RemotePrintExchange::Sent sent = exchange.FerndruckSenden(db->GetConnection(), selection());
    EXPECT_TRUE(sent.uploaded);
    EXPECT_EQ(sent.marked, (QList<qint64>{first, second}));
    EXPECT_EQ(serverFiles().size(), 1);
    EXPECT_EQ(marks(first), "A/1/D");
    // No row stays in FerndruckRechnung once the sending is through.
    EXPECT_EQ(scalar("SELECT Count(*) FROM FerndruckRechnung").toInt(), 0);
}

// Killed between the upload and the marking, a sending is completed by the
// next one of this workstation: by itself when its archive is on the
// server, after asking when the print service took it already. It is never
// packed a second time.
TEST_F(RemotePrint, ASendingKilledAfterItsUploadIsCompletedNotSentAgain) {
    const struct {
        const char* what;
        bool fetchedMeanwhile; // the print service took the archive already
    } cases[] = {{"archive still on the server", false}, {"archive fetched by the print service", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetServer();
        interaction().clear();
        // Lines go before their heads. After the first case the invoice is marked, so the second
        // needs a fresh one.
        exec("DELETE FROM RGDetail");
        exec("DELETE FROM RG");
        const qint64 id = invoice(anna, 10, 1, 80.0);
        QProcess killed;
        SecondProcess::start(killed, kSendingWorkstation,
                             QStringList{db->FileName(), QString::number(server->port()),
                                         server->certificateFile(), selection(), env.folder(), "kill"}
                                 .join('|'),
                             "RemotePrint.SecondWorkstationSends");
        ASSERT_TRUE(killed.waitForStarted());
        ASSERT_TRUE(killed.waitForFinished(60000));
        // Qt reports a process ended by a signal as CrashExit; a child that skipped or failed its
        // test would exit normally.
        EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAll().toStdString();
        ASSERT_EQ(serverFiles().size(), 1);
        const QString archive = serverFiles().first();
        // Uploaded but not marked: the state the next sending has to recognise.
        EXPECT_EQ(marks(id), "-/1/-");
        if (c.fetchedMeanwhile) {
            // Deleting the file plays the print service that has fetched it.
            QFile::remove(QDir(home->path()).filePath(archive));
            interaction().answerMessage(MsgResult::No); // finish it as sent
        }

        const RemotePrintExchange::Sent again = exchange.FerndruckSenden(db->GetConnection(), selection());
        // No new archive is made. The old sending is completed first and marks the invoice, after
        // which the selection is empty, hence the message below.
        EXPECT_TRUE(again.archive.isEmpty());
        EXPECT_EQ(marks(id), "A/1/D");
        EXPECT_EQ(serverFiles(), c.fetchedMeanwhile ? QStringList{} : QStringList{archive});
        const QStringList messages = interaction().messageTexts();
        EXPECT_EQ(messages.last(), "Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.");
        // The question about the missing archive comes on top when it is gone from the server.
        EXPECT_EQ(messages.size(), c.fetchedMeanwhile ? 2 : 1) << messages.join(" | ").toStdString();
        EXPECT_EQ(scalar("SELECT Count(*) FROM Ferndrucksendung WHERE Abgeschlossen = False").toInt(), 0);
    }
}

// A server that crawls or sends far more than an archive is cut off with a
// message that says so; the archive stays on the server.
TEST_F(RemotePrint, ASlowOrOversizedArchiveIsRefusedWithItsReason) {
    invoice(anna, 10, 2, 120.0);
    // The slow server gets a folder and a copy of its own, while the original stays for the size
    // case.
    QTemporaryDir slowHome;
    const QString archive = RemotePrintNames::ArchiveFile(kStampA);
    ASSERT_TRUE(QFile::copy(QDir(home->path()).filePath(putArchive(kStampA)),
                            QDir(slowHome.path()).filePath(archive)));
    LoopbackScript slow(QStringLiteral("ftp_server.py"), {slowHome.path(), kExchangeUser, kExchangePassword,
                                                          QStringLiteral("--send-limit=64")});
    ASSERT_TRUE(slow.ok()) << slow.error().toStdString();

    // "folder" is a reference bound to the temporary that path() returns; initialised in braces
    // like this, the temporary lives as long as the array.
    const struct {
        const char* what;
        std::function<FtpClient::Settings()> account;
        const QString& folder;
        const char* message;
    } cases[] = {
        {"too slow",
         [&slow] {
             FtpClient::Settings account = RemotePrintExchange::AccountFromSettings();
             account.port = slow.port();
             // The script runs here without TLS, so the client has to be allowed a plain
             // connection.
             account.allowPlain = true;
             account.timeoutSeconds = 1;
             return account;
         },
         slowHome.path(), "Der FTP-Server antwortet zu langsam; die Übertragung wurde abgebrochen"},
        {"too large",
         [] {
             FtpClient::Settings account = RemotePrintExchange::AccountFromSettings();
             // An archive is larger than this, so the limit takes effect although the server
             // behaves normally.
             account.maxDownloadBytes = 100;
             return account;
         },
         home->path(), "Die Datei auf dem FTP-Server ist größer als 100 Byte und wurde nicht geladen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        interaction().clear();
        exchange.account = c.account;
        QElapsedTimer took;
        took.start();
        bool design = false;
        // False here: a transfer that breaks off fails the pass, unlike an archive that arrives
        // and is then refused.
        EXPECT_FALSE(exchange.FerndruckServerPruefen(design));
        // A bound for the wait, so a server that keeps trickling data cannot hold the pass
        // indefinitely.
        EXPECT_LT(took.elapsed(), 15000);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith(QString::fromUtf8(c.message)))
            << interaction().messageTexts().first().toStdString();
        EXPECT_EQ(serverNames(c.folder), QStringList{archive});
    }
}
