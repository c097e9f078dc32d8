/*
 * Tests printing and designing lists whose rows come from a handheld's own database. The fixture
 * builds such a database file and installs an opener that turns a journeyman's number into a
 * connection; DruckListeEKK and StartDesignEKK reach the rows through it, while the firm's data
 * and the caller's items come from elsewhere. Dialog answers are queued before each call, and the
 * requests recorded by the interaction show afterwards which dialogs, messages and programs were
 * asked for. The opener outlives a single test, so TearDown puts the former one back.
 */
#include "PrintFixture.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "reports/HandheldDatabase.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/designer/ReportDesigner.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportPreview.h"

#include <QDir>
#include <QTreeWidget>
#include <optional>

using namespace ReportEngine;

namespace {

// Reads from three sources: the firm's record, the rows under the name EKK and two items of the
// caller. Leerwert stands in the page header and Zeilenwert in a column, so both places are
// covered.
const QByteArray kHandheldOverviewProject = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "EKK Verwaltung Übersicht",
  "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "pageHeader", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 80, "h": 6, "expr": "Firmenstamm.Firmenkopf1"},
      {"type": "text", "x": 80, "y": 0, "w": 40, "h": 6, "expr": "\"Wert \" & Leerwert"}]},
    {"kind": "detail", "height": 8, "columns": [
      {"title": "KNR", "expr": "EKK.KNR", "width": 25},
      {"title": "Name", "expr": "EKK.Name & \" \" & Zeilenwert", "width": 60}]}
  ]})";

// The order decides which row is the last, and the mail test takes its address from there.
const QString kAllHandheldRows = QStringLiteral("SELECT * FROM Uebersicht ORDER BY KNR");

// Journeyman 7's handheld database with three customers, reached through the
// opener the handheld exchange installs.
class HandheldListPrint : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        handheldFile = env.file(QStringLiteral("Ges07.db"));
        ASSERT_TRUE(clsDatabase::CreateDatabaseFile(handheldFile));
        {
            // The block ends this connection once the rows are in, before the opener opens the
            // same file.
            clsDatabase handheld(handheldFile);
            for (const char* sql :
                 {"CREATE TABLE Uebersicht (ID AUTOINCREMENT, KNR TEXT(10), Name TEXT(50), EMail TEXT(60))",
                  "INSERT INTO Uebersicht (KNR, Name, EMail) VALUES ('2001', 'Huber', 'huber@example.at')",
                  "INSERT INTO Uebersicht (KNR, Name, EMail) VALUES ('2002', 'Maier', 'maier@example.at')",
                  "INSERT INTO Uebersicht (KNR, Name, EMail) VALUES ('2003', 'Gruber', 'gruber@example.at')"})
                handheld.GetConnection().Execute(QString::fromUtf8(sql));
        }
        // Install hands back the opener it replaces, which is kept for TearDown.
        previousOpener = HandheldDatabase::Install([this](int number) -> std::shared_ptr<Connection> {
            openedNumbers.append(number);
            auto db = std::make_shared<clsDatabase>(handheldFile);
            // Points at the connection but shares ownership of the clsDatabase, so the database
            // stays open for as long as someone holds the connection.
            return std::shared_ptr<Connection>(db, &db->GetConnection());
        });
        project = writeProject(QStringLiteral("EKKUebersicht.lst"), kHandheldOverviewProject);
        // A null value, to see what a print makes of an item that has no content.
        items.Add(QStringLiteral("Leerwert"), QVariant(), 0x10000000);
        items.Add(QStringLiteral("Zeilenwert"), QStringLiteral("(Feld)"), 0x10000000, QString(), false, true);
    }
    // The installed opener captures this fixture; left in place, it would be called on a destroyed
    // object by a later test.
    void TearDown() override { HandheldDatabase::Install(previousOpener); }

    void acceptPreview() {
        interaction().answerDialog([](QDialog& dialog) {
            EXPECT_NE(qobject_cast<ReportPreview*>(&dialog), nullptr);
            return int(QDialog::Accepted);
        });
    }
    // The programs started, each as its name followed by its arguments. The const_cast is needed
    // because interaction() is not const.
    QStringList startRequests() const {
        QStringList started;
        for (const auto& r : const_cast<HandheldListPrint*>(this)->interaction().requests())
            if (r.kind == QLatin1String("start"))
                started << r.text + ' ' + r.arguments.join(' ');
        return started;
    }

    QString handheldFile;
    QString project;
    clsLLVariablen items;
    QList<int> openedNumbers;
    HandheldDatabase::Opener previousOpener;
};

} // namespace

TEST_F(HandheldListPrint, PrintsTheHandheldRowsWithTheFirmAndTheCallersItems) {
    clsLLDesign print;
    print.SetOptionenDialog(false);
    print.SetPDFDruck(true); // no archive of handheld lists
    acceptPreview();
    QString subject;
    EXPECT_EQ(
        print.DruckListeEKK(project, kAllHandheldRows, "EKK", 7, &items, false, 2026, false, false, subject),
        0);
    EXPECT_EQ(subject, "EKK");
    // One entry means that the database was opened once for the whole print, and with the number
    // passed in.
    EXPECT_EQ(openedNumbers, QList<int>{7});
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();
    EXPECT_TRUE(startRequests().isEmpty()); // no mail without boolEMail
    EXPECT_FALSE(QDir(env.file("PDFDateien")).exists());
    ASSERT_TRUE(print.LastReport());
    // The separator keeps neighbouring texts apart, so an expected text cannot match across two of
    // them.
    const QString page = print.LastReport()->pageTexts(0).join('|');
    for (const char* expected :
         {"Rauchfangkehrer Muster", "Wert 0", "2001", "Huber (Feld)", "2003", "Gruber (Feld)"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << " in " << page.toStdString();
    // Item 1 is Leerwert, the first one added. The 0 that the page shows as "Wert 0" has also
    // replaced the null value in the caller's own collection.
    EXPECT_EQ(items.Item(1)->Feldinhalt, QVariant(0)); // the Null item keeps its 0
    EXPECT_TRUE(print.PDFDruck());
}

// Whatever goes wrong, the caller gets a code other than 0, one message, an unchanged subject and
// no report.
TEST_F(HandheldListPrint, FailuresAreReportedAndPrintNothing) {
    struct Case {
        const char* name;
        QString file;
        QString sql;
        bool optionsCancelled;
        bool opener;
        std::optional<qint32> result; // none: any failure code
        const char* message;
    };
    // The result codes differ by cause: -99 for a cancelled dialog, -77 for the other named cases.
    // The bad query accepts any failure code but must name the table "Fehlt". The number 7 appears
    // with two digits in the message.
    const Case cases[] = {
        {"empty file name", QString(), kAllHandheldRows, false, true, -77, "Leerer Dateiname angegeben!"},
        {"no rows", project, "SELECT * FROM Uebersicht WHERE KNR = 'fehlt'", false, true, -77,
         "Für den Druck sind keine Datensätze vorhanden!"},
        {"options cancelled", project, kAllHandheldRows, true, true, -99, "abgebrochen"},
        {"no handheld database", project, kAllHandheldRows, false, false, -77,
         "Handheld-Datenbank des Gesellen 07"},
        {"bad query", project, "SELECT * FROM Fehlt", false, true, std::nullopt, "Fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        // Removes the opener for this case alone; it is installed again at the end of the round,
        // since the bad query that follows has to reach the database to fail there.
        if (!c.opener)
            HandheldDatabase::Install(nullptr);
        clsLLDesign print;
        print.SetOptionenDialog(c.optionsCancelled);
        if (c.optionsCancelled)
            interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
        // Set to a text that a successful print would replace with the dataset's name.
        QString subject = "Übersicht";
        const qint32 result =
            print.DruckListeEKK(c.file, c.sql, "EKK", 7, &items, false, 0, false, false, subject);
        if (c.result)
            EXPECT_EQ(result, *c.result);
        else
            EXPECT_NE(result, 0);
        EXPECT_EQ(subject, "Übersicht");
        EXPECT_FALSE(print.LastReport());
        const QString shown = interaction().messageTexts().join("\n");
        EXPECT_EQ(interaction().messageTexts().size(), 1) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.message))) << shown.toStdString();
        if (!c.opener)
            HandheldDatabase::Install([this](int) -> std::shared_ptr<Connection> {
                auto db = std::make_shared<clsDatabase>(handheldFile);
                return std::shared_ptr<Connection>(db, &db->GetConnection());
            });
    }
}

TEST_F(HandheldListPrint, MailGoesToTheAddressOfTheLastRow) {
    // With this option at "0" the mail is handed to xdg-email, which is recorded as a start
    // request and can be checked here.
    Registry::setValue("Options\\CheckBox_Values", "optionSMTP", "0");
    interaction().answerStart(true);
    clsLLDesign print;
    print.SetOptionenDialog(false);
    QString subject;
    EXPECT_EQ(print.DruckListeEKK(project, kAllHandheldRows, "EKK", 7, &items, false, 0, true, true, subject),
              0);
    EXPECT_EQ(subject, "EKK");
    const QStringList started = startRequests();
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].startsWith("xdg-email")) << started[0].toStdString();
    EXPECT_TRUE(started[0].contains("EKK.pdf")) << started[0].toStdString();
    // The rows are ordered by KNR, so the last is 2003, Gruber.
    EXPECT_TRUE(started[0].endsWith("gruber@example.at")) << started[0].toStdString();
}

TEST_F(HandheldListPrint, DesignerOffersTheHandheldColumnsAndOpensOnlyWithRows) {
    QStringList offered;
    interaction().answerDialog([&offered](QDialog& dialog) {
        auto* designer = qobject_cast<ReportDesigner*>(&dialog);
        EXPECT_NE(designer, nullptr);
        if (designer)
            for (QTreeWidgetItem* top :
                 designer->findChild<QTreeWidget*>()->findItems("*", Qt::MatchWildcard))
                for (int i = 0; i < top->childCount(); ++i)
                    offered.append(top->child(i)->text(0));
        return int(QDialog::Rejected);
    });
    clsLLDesign design;
    design.StartDesignEKK(project, kAllHandheldRows, "EKK", 7, &items, false);
    // Columns and firm fields carry the name of their source, the caller's items stand without
    // one.
    for (const char* name : {"EKK.KNR", "EKK.Name", "Firmenstamm.Firmenkopf1", "Leerwert", "Zeilenwert"})
        EXPECT_TRUE(offered.contains(name)) << name;

    interaction().clear();
    design.StartDesignEKK(project, "SELECT * FROM Uebersicht WHERE KNR = 'fehlt'", "EKK", 7, &items, false);
    // Without rows the designer does not open, and no message is shown either.
    EXPECT_TRUE(interaction().requests().isEmpty());
}
