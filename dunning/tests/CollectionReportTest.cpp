// The collection-agency report: the candidates by level and days since the
// last dunning, the report file, and marking only what the file reports.
#include "dunning/CollectionReport.h"

#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/util/TextHelpers.h"
#include "dunning/frmInkassomeldung.h"
#include "dunning/tests/DunningFixture.h"
#include "testsupport/SecondProcess.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Items, letters and letter lines are written straight into the tables instead of by a dunning
// run, so an item can have a level its history does not match. candidateTexts goes through the
// report code, while atCollection reads the Inkasso flag from OP itself, so marking is checked
// independently of the candidate list.
class CollectionReportTest : public DunningFixture {
protected:
    // An item of the given level and open amount with its dunning history:
    // one letter per (level, day).
    qint64 dunnedItem(long customer, qint64 belegNr, const QDate& document, double betrag, double paid,
                      int level, const QList<std::pair<int, QDate>>& history = {}) {
        const qint64 item = addItem(
            customer, "RR", {}, document,
            {{"BelegNr", belegNr}, {"Betrag", betrag}, {"Zahlungsbetrag", paid}, {"Mahnstufe", level}});
        // Each entry of the history gets a letter of its own with a single line, so two items
        // never share a letter. An empty history leaves an item that has a level but no letter,
        // which the report shows as "Keine Mahnhistorie".
        for (const auto& [stufe, day] : history) {
            const qint64 letter =
                addRow("Mahnung", "ID", {{"KundenID", qint64(customer)}, {"ErstellungsDatum", day}})
                    .toLongLong();
            addRow("MahnungDetail", QString(),
                   {{"MahnungID", letter}, {"Zeile", 1}, {"OPID", item}, {"Mahnstufe", stufe}});
        }
        return item;
    }
    QStringList candidateTexts(int level = 3, int days = 14) {
        QStringList texts;
        for (const CollectionReport::Candidate& c :
             CollectionReport::Candidates(db->GetConnection(), level, days))
            texts << c.text;
        return texts;
    }
    QList<qint64> atCollection() {
        QList<qint64> ids;
        // The fixed order lets a test compare the result with a plain list of ids.
        RecordsetPtr rows = db->GetConnection().Execute("SELECT ID FROM OP WHERE Inkasso = True ORDER BY ID");
        for (; !rows->Eof(); rows->MoveNext())
            ids << rows->Value(0).toLongLong();
        return ids;
    }
};

// Only 4001 meets every condition. Each of the other items breaks exactly one of them, so a
// condition lost from the query shows up as an additional text.
TEST_F(CollectionReportTest, CandidatesAreDunnedAboveTheLevelAndLongerAgoThanTheDays) {
    const QDate document(2026, 9, 1);
    // Dunned on 29.11.: fourteen days and ten hours before now.
    const long anna = addCustomer("1000", "Anna", {{"DatumLetzteMahnung", QDate(2026, 11, 29)}});
    const qint64 level4 = dunnedItem(anna, 4001, document, 1234.5, 0, 4);
    // The level must be above the given one: 3 is not above 3, but it is above 2, which brings
    // this item in as the second candidate of the call with level 2 below.
    dunnedItem(anna, 4002, document, 100, 0, 3);
    // Paid in full, 100 of 100, without the settled flag being set here: the open amount of 0 has
    // to keep it out.
    dunnedItem(anna, 4003, document, 100, 100, 5);
    dunnedItem(anna, 4004, document, 100, 0, 5, {});
    // The reverse of 4003: the whole 100 are still open, so the flag alone must exclude the item.
    exec("UPDATE OP SET AusgleichsKZ = True WHERE BelegNr = 4004");
    dunnedItem(anna, 4005, document, 100, 0, 5);
    exec("UPDATE OP SET Inkasso = True WHERE BelegNr = 4005");
    // Bert was dunned thirteen days and ten hours before now. That misses the limit of 14 days but
    // passes 13, so he is the second candidate of the call with 13 days below.
    dunnedItem(addCustomer("2000", "Bert", {{"DatumLetzteMahnung", QDate(2026, 11, 30)}}), 4006, document,
               100, 0, 6);
    // Cora has no date of a last dunning, so even level 6 does not make her item a candidate.
    dunnedItem(addCustomer("3000", "Cora"), 4007, document, 100, 0, 6);

    EXPECT_EQ(candidateTexts(), QStringList{"1000 Anna: \t RR 4001 vom 01.09.2026: EUR 1.234,50"});
    EXPECT_EQ(CollectionReport::Candidates(db->GetConnection(), 3, 14).first().opId, level4);
    EXPECT_EQ(candidateTexts(2, 14).size(), 2);
    EXPECT_EQ(candidateTexts(3, 13).size(), 2);
    // At midnight the fourteen days are not yet exceeded.
    Clock::fix(Clock::wallClock({2026, 12, 13}));
    EXPECT_TRUE(candidateTexts().isEmpty());
}

// The file is compared as a whole, so the order of the blocks, the blank lines and the tabs all
// count. The address comes once for each customer, the contact lines again before Anna's second
// item, and a missing phone, fax or mail leaves no line.
TEST_F(CollectionReportTest, ReportFileListsAddressesContactsItemsAndTotals) {
    const QDate dunned(2026, 11, 1);
    // A one-letter billing name: the customer's own address; TEL2 without TEL.
    const long anna = addCustomer("1000", "Gruber",
                                  {{"Vorname", "Anna"},
                                   {"Str", "Hauptplatz 1"},
                                   {"PLZ", "8010"},
                                   {"Ort", "Graz"},
                                   {"RechName1", "X"},
                                   {"TEL2", "0316 1234"},
                                   {"DatumLetzteMahnung", dunned}});
    // A billing name longer than one letter replaces the customer's own name and address: the
    // report shows the Rech columns and RPLZ, and "Huber" appears only inside RechName2.
    const long bert = addCustomer("2000", "Huber",
                                  {{"Vorname", "Bert"},
                                   {"RechTitel", "Mag."},
                                   {"RechName1", "Hausverwaltung Muster"},
                                   {"RechName2", "z. H. Bert Huber"},
                                   {"RechStr", "Ringstraße 5"},
                                   {"RPLZ", "1010"},
                                   {"RechOrt", "Wien"},
                                   {"TEL", "01 555"},
                                   {"Fax", "01 556"},
                                   {"eMail", "b@huber.at"},
                                   {"DatumLetzteMahnung", dunned}});
    // Cora's one item rounds to 0.00: no total line for her.
    const long cora =
        addCustomer("3000", "Klein",
                    {{"Str", "Gasse 2"}, {"PLZ", "8020"}, {"Ort", "Graz"}, {"DatumLetzteMahnung", dunned}});
    // Given newest first, while the report is expected to list the letters oldest first.
    const QList<std::pair<int, QDate>> twice{{2, {2026, 11, 1}}, {1, {2026, 10, 1}}};
    // Open amounts are Betrag less Zahlungsbetrag: Anna owes 1,234.50 and 100 - 40 = 60.00,
    // together 1,294.50; Bert owes 80.00; Cora's 10.004 - 10 rounds to nothing. The closing line
    // therefore adds up to 1,294.50 + 80.00 = 1,374.50.
    const QList<qint64> items{
        dunnedItem(anna, 4001, {2026, 9, 1}, 1234.5, 0, 4, twice),
        dunnedItem(anna, 4002, {2026, 9, 15}, 100, 40, 4),
        dunnedItem(bert, 4003, {2026, 9, 20}, 80, 0, 5, {{1, {2026, 10, 1}}}),
        dunnedItem(cora, 4004, {2026, 9, 25}, 10.004, 10, 4, {{1, {2026, 10, 1}}}),
    };
    const QString path = env.file("Inkassomeldung.txt");
    // Write gets only the ids and looks up names, amounts and letters through the connection, so
    // the rows must be in the database before this call.
    CollectionReport::Write(db->GetConnection(), items, path);
    const QString expected = QStringLiteral(
        "Kundennummer: 1000\r\nGruber Anna\r\nHauptplatz 1\r\n8010 Graz\r\nTelefon: 0316 1234\r\n"
        "\tBeleg: 4001 vom 01.09.2026\r\n\tOffener Betrag: EUR 1.234,50\r\n"
        "\t\t1. Mahnung am 01.10.2026\r\n\t\t2. Mahnung am 01.11.2026\r\n\r\n"
        "Telefon: 0316 1234\r\n\tBeleg: 4002 vom 15.09.2026\r\n\tOffener Betrag: EUR 60,00\r\n"
        "\t\tKeine Mahnhistorie\r\n\r\n"
        "Gesamt offener Betrag Kunde 1000: EUR 1.294,50\r\n\r\n"
        "Kundennummer: 2000\r\nMag.\r\nHausverwaltung Muster \r\nz. H. Bert Huber\r\nRingstraße 5\r\n1010 "
        "Wien\r\n"
        "Telefon: 01 555\r\nFAX: 01 556\r\neMail: b@huber.at\r\n"
        "\tBeleg: 4003 vom 20.09.2026\r\n\tOffener Betrag: EUR 80,00\r\n\t\t1. Mahnung am 01.10.2026\r\n\r\n"
        "Gesamt offener Betrag Kunde 2000: EUR 80,00\r\n\r\n"
        "Kundennummer: 3000\r\nKlein \r\nGasse 2\r\n8020 Graz\r\n"
        "\tBeleg: 4004 vom 25.09.2026\r\n\tOffener Betrag: EUR 0\r\n\t\t1. Mahnung am 01.10.2026\r\n\r\n"
        "\r\nGesamte Forderungen: EUR 1.374,50\r\n");
    QFile file(path);
    // Opened without text mode, so the line ends arrive as the CR LF pairs that the expected text
    // spells out.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is made on bytes in Windows-1252, where the ß of "Ringstraße" is one byte; a
    // file written in UTF-8 would fail here.
    EXPECT_EQ(file.readAll(), Globales::Windows1252Bytes(expected));
}

// Runs the same window through four outcomes in turn: declined, file not writable, reported,
// nothing selected. The first two must leave the list and its selection as they were, because the
// third builds on them.
TEST_F(CollectionReportTest, WindowReportsAndMarksOnlyTheSelectedItemsOnceTheFileIsWritten) {
    const long anna = addCustomer("1000", "Anna", {{"DatumLetzteMahnung", QDate(2026, 11, 1)}});
    const qint64 first = dunnedItem(anna, 4001, {2026, 9, 1}, 100, 0, 4, {{1, {2026, 10, 1}}});
    const qint64 second = dunnedItem(anna, 4002, {2026, 9, 2}, 200, 0, 4, {{1, {2026, 10, 1}}});
    const qint64 third = dunnedItem(anna, 4003, {2026, 9, 3}, 300, 0, 4, {{1, {2026, 10, 1}}});

    // The window fills its list while it is constructed, so the items have to exist by now. It
    // starts with everything selected.
    frmInkassomeldung window;
    ASSERT_EQ(window.lstInkasso->count(), 3);
    EXPECT_EQ(window.lstInkasso->selectedItems().size(), 3);
    // Takes 4002 out of the selection; the question then has to speak of 2 items, not 3.
    window.lstInkasso->item(1)->setSelected(false);

    // No: no file asked for, nothing marked.
    interaction().answerMessage(7);
    // The answers are set beforehand because this call goes through the question, the file choice
    // and the writing before it returns.
    window.InkassomeldungErstellen();
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Sollen die 2 Offenen Posten zu einer Inkassomeldung verarbeitet werden und die Offenen "
                    "Posten als 'beim Inkassobüro' markiert werden?"});
    EXPECT_TRUE(atCollection().isEmpty());

    // A file that cannot be written marks nothing.
    interaction().clear();
    interaction().answerMessage(6);
    interaction().answerFile(env.file("fehlt/Inkassomeldung.txt"));
    window.InkassomeldungErstellen();
    // The question and one more message after the failed writing.
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(atCollection().isEmpty());

    // Yes: the file is proposed in the documents folder, written, the two
    // items marked, the list filled again and the file opened.
    interaction().clear();
    interaction().answerMessage(6);
    const QString path = env.file("Inkassomeldung.txt");
    interaction().answerFile(path);
    window.InkassomeldungErstellen();
    const auto& requests = interaction().requests();
    // The question, the file choice and the opening of the document. A fourth request would mean
    // that a success shows a message of its own.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].kind, "save");
    // The name carries the date and time of the fixture's clock, 13.12.2026 10:00:00, so this
    // holds only while the clock stands still.
    EXPECT_EQ(CollectionReport::ProposedPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath("Inkassomeldung_20261213_100000.txt"));
    EXPECT_EQ(requests[2].kind, "open document");
    EXPECT_EQ(requests[2].text, path);
    EXPECT_EQ(atCollection(), (QList<qint64>{first, third}));
    // The marked items are no longer candidates, so the refilled list holds just the one left out
    // before. Its row carries the OP id under UserRole.
    ASSERT_EQ(window.lstInkasso->count(), 1);
    EXPECT_EQ(window.lstInkasso->item(0)->data(Qt::UserRole).toLongLong(), second);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray report = file.readAll();
    EXPECT_TRUE(report.contains("Beleg: 4001") && report.contains("Beleg: 4003") &&
                !report.contains("Beleg: 4002"));

    // Nothing selected: nothing happens.
    interaction().clear();
    // The refilled list may come with its item selected, so the selection is cleared explicitly.
    // The call then has to end before the question.
    window.lstInkasso->clearSelection();
    window.InkassomeldungErstellen();
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// ---------------------------------------------------------------- two workstations

const char* const kReportingWorkstation = "RUVOL_REPORTING_WORKSTATION";

// Runs only as the second workstation of the test below: lists the
// candidates, holds still at the question until told to go on, then
// reports them into its own file.
TEST_F(CollectionReportTest, SecondWorkstationReports) {
    // The variable holds "database|folder". When it is not set, the split gives a single empty
    // part, so an ordinary run of the suite skips this test.
    const QStringList arguments = qEnvironmentVariable(kReportingWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the second workstation of the report tests";
    const QString database = arguments[0], folder = arguments[1];
    // Points this process at the database of the first workstation. It must happen before the
    // window is created, since the window reads its list at once.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", database);
    frmInkassomeldung window;
    ASSERT_EQ(window.lstInkasso->count(), 3);
    // Runs while the question is open. The list was read before the hold and the Yes comes after
    // it, so this window goes on with three items that are out of date by then.
    interaction().answerMessageWith([folder](const QString&) {
        SecondProcess::holdAt(folder);
        return int(MsgResult::Yes);
    });
    // A path is answered so that a report written by mistake would turn up as a file the test can
    // look for.
    interaction().answerFile(folder + "/second.txt");
    window.InkassomeldungErstellen();
    EXPECT_EQ(
        interaction().messageTexts().last(),
        QString::fromUtf8("Die ausgewählten Offenen Posten wurden inzwischen ausgeglichen oder von einem "
                          "anderen Arbeitsplatz gemeldet. Es wurde keine Inkassomeldung geschrieben."));
    EXPECT_FALSE(QFile::exists(folder + "/second.txt"));
}

// Two workstations reporting the same list at once: the items go into one
// report and are marked once; an item settled after the list was read is
// neither written nor marked.
TEST_F(CollectionReportTest, TwoWorkstationsReportingAtOnceReportEachItemOnce) {
    const long anna = addCustomer("1000", "Anna", {{"DatumLetzteMahnung", QDate(2026, 11, 1)}});
    const qint64 first = dunnedItem(anna, 4001, {2026, 9, 1}, 100, 0, 4, {{1, {2026, 10, 1}}});
    const qint64 settled = dunnedItem(anna, 4002, {2026, 9, 2}, 200, 0, 4, {{1, {2026, 10, 1}}});
    const qint64 third = dunnedItem(anna, 4003, {2026, 9, 3}, 300, 0, 4, {{1, {2026, 10, 1}}});
    const QString folder = env.file("second");
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess second;
    SecondProcess::start(second, kReportingWorkstation, db->FileName() + "|" + folder,
                         "CollectionReportTest.SecondWorkstationReports");
    ASSERT_TRUE(second.waitForStarted());
    // Nothing may change before the second process has read its list: otherwise it would find
    // fewer than three items, and its own check of the count would fail.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder));

    frmInkassomeldung window;
    ASSERT_EQ(window.lstInkasso->count(), 3);
    // While the question is open, the second item is paid in full.
    interaction().answerMessageWith([this, settled](const QString&) {
        exec(QString("UPDATE OP SET Zahlungsbetrag = 200, AusgleichsKZ = True WHERE ID = %1").arg(settled));
        return int(MsgResult::Yes);
    });
    const QString path = env.file("Inkassomeldung.txt");
    interaction().answerFile(path);
    window.InkassomeldungErstellen();
    // Of three selected items one was settled meanwhile, which leaves two reported. The message
    // gives both numbers.
    EXPECT_EQ(interaction().messageTexts().last(),
              QString::fromUtf8("1 der ausgewählten Offenen Posten wurden inzwischen ausgeglichen oder von "
                                "einem anderen Arbeitsplatz gemeldet; sie sind nicht in der Inkassomeldung. "
                                "Gemeldet und markiert: 2."));
    // The second process may go on only when the first report is complete. The release has to come
    // before asking for its result, as it would otherwise stay held at its question.
    SecondProcess::letGo(folder);
    ASSERT_TRUE(SecondProcess::passed(second));

    // Read after both processes are done, so it covers the marks of either one: the settled item
    // stays unmarked.
    EXPECT_EQ(atCollection(), (QList<qint64>{first, third}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray report = file.readAll();
    EXPECT_TRUE(report.contains("Beleg: 4001") && report.contains("Beleg: 4003") &&
                !report.contains("Beleg: 4002"));
}

} // namespace
