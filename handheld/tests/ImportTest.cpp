/*
 * Drives the import of journeymen's handheld files into the staging tables from end to end. A test
 * exports customers, finishes them through a simulated handheld, runs the import and then compares
 * the staging tables, the journeyman's file, the messages shown and, in some tests, the XML copies
 * on disk. Staging and removal from the file are separate commits, in that order, and several
 * tests stop or fail an import around that seam. The staged hook is static, so it outlives a run
 * and has to be cleared before the next import in the same process. Answers to questions are
 * queued before the call that asks them.
 */
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/util/AppError.h"
#include "handheld/ImportRun.h"
#include "handheld/RescueImport.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/frmElektronischeKK.h"
#include "handheld/tests/ImportFixture.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/XmlTextCases.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>

namespace {

using Import = ImportFixture;

// Each call uses a fresh run and hands it back so that the caller can read its results. An
// exception from the import passes straight through, which the interrupted import relies on.
ImportRun importAll() {
    ImportRun run;
    run.ImportStarten();
    return run;
}

// Of customers 100, 101 and 102 the first and the last are finished, so 101 is the one expected to
// remain in file 1.
TEST_F(Import, FinishedCustomersAreStagedWithTheirRowsAndLeaveOnlyTheirJourneymansFile) {
    const QList<qint64> ids = exportCustomers(geselle, 3, 100);
    {
        // The block ends the player's lifetime before the import starts.
        HandheldPlayer handheld(1);
        HandheldPlayer::Visit visit;
        visit.at = Clock::wallClock(QDate(2026, 3, 11), QTime(9, 15));
        visit.paid = 55.5;
        visit.receipt = "B-17";
        visit.remark = "Hund im Hof";
        handheld.finish(ids[0], visit);
        // Service 1300 is added on the handheld and has no planned row behind it, so its
        // LeistungsID is expected empty, while 1203 carries the ID from DLSoll.
        handheld.addService(ids[0], "1300", 1, 3, 2026, 2, QDate(2026, 3, 11));
        // The fields not named here keep their defaults, which show below as amount 0, an empty
        // receipt and remark, and the date 2026-12-13.
        handheld.finish(ids[2], HandheldPlayer::Visit{.signature = {}});
    }
    // The same customer also stands, unfinished, on a second journeyman's file.
    addJourneyman(2);
    // Same ID and number as the finished customer, so a removal by ID across every journeyman's
    // file would take this row too.
    HandheldPlayer(2).connection().Execute(QString("INSERT INTO Kunden (ID, KNR, Erledigt) VALUES (%1, '100', False)").arg(ids[0]));

    const ImportRun run = importAll();

    EXPECT_EQ(staged("SELECT ID, GeselleID, KNR, Name, Erledigt, BezahlterBetrag, BelegNummer, Anmerkung FROM "
                     "EKK_KUNDEN ORDER BY ID"),
              (QStringList{QString("%1|%2|100|Kunde100 |true|55.5|B-17|Hund im Hof").arg(ids[0]).arg(geselle),
                           QString("%1|%2|102|Kunde102 |true|0||").arg(ids[2]).arg(geselle)}));
    EXPECT_EQ(staged("SELECT KundenID, LNR, Durchgefuehrt, Erledigt, IstDatum, LeistungsID FROM "
                     "EKK_LEISTUNGEN ORDER BY KundenID, LNR"),
              (QStringList{QString("%1|1203|true|true|2026-03-11|%2").arg(ids[0]).arg(plannedOf(ids[0])),
                           QString("%1|1300|true|true|2026-03-11|").arg(ids[0]),
                           QString("%1|1203|true|true|2026-12-13|%2").arg(ids[2]).arg(plannedOf(ids[2]))}));
    clsDatabase company;
    // The signature is read through a bound statement because staged() turns each cell into text,
    // which would not keep the image's bytes.
    BoundStatement signature(company.GetConnection(),
                             "SELECT Unterschrift, Timestamp FROM EKK_SIGNATUR WHERE KundenID = ?");
    signature.query(ids[0]);
    ASSERT_TRUE(signature.next());
    EXPECT_EQ(signature.value(0).toByteArray(), HandheldPlayer::signatureImage());
    EXPECT_EQ(signature.value(1).toDateTime(), Clock::wallClock(QDate(2026, 3, 11), QTime(9, 15)));
    signature.finish();

    EXPECT_EQ(column(1, "SELECT ID FROM Kunden ORDER BY ID"), QList<qint64>{ids[1]});
    EXPECT_EQ(column(2, "SELECT ID FROM Kunden"), QList<qint64>{ids[0]}); // only the file he was staged from
    // One result per journeyman, in order. The second has just the unfinished customer, which
    // counts as nothing to import and brings the message below.
    ASSERT_EQ(run.Ergebnisse().size(), 2);
    EXPECT_EQ(run.Ergebnisse()[0].eingelesen, 2);
    EXPECT_EQ(run.Ergebnisse()[0].entfernt, 2);
    EXPECT_TRUE(run.Ergebnisse()[1].keineKunden);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"In dieser Gesellendatenbank (2) sind keine Kunden/Leistungen/Signaturen zum Importieren "
                          "vorhanden!"});
}

TEST_F(Import, AClockChangeIsReportedOnceThenReset) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    HandheldPlayer(1).recordClockChange(3, Clock::wallClock(QDate(2026, 3, 2), QTime(7, 5, 9)));
    importAll();
    // The customer was not finished, so a second message follows the one on the clock; the clock
    // message has to come first.
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(
        interaction().messageTexts()[0],
        "Bei dem Handheld des Gesellen 1 wurde eine Zeitmanipulation festgestellt. Die Zeit wurde 3 mal "
        "umgestellt, das letzte Mal am: 02.03.2026 07:05:09");
    // The reset clears the flag and the count, and sets the last change to the test's current day
    // instead of emptying it.
    EXPECT_EQ(rows("SELECT Manipulation, ManipulationAnzahl, ManipulationLetzte FROM Optionen"),
              QStringList{"false|0|2026-12-13"});

    // Without clearing, the first run's message would still be in the list and the check below
    // would fail.
    interaction().clear();
    importAll();
    EXPECT_FALSE(interaction().messageTexts().join('\n').contains("Zeitmanipulation"));
}

// The refused row belongs to index 99, number 1099 of 1000 to 1119. Taken in order of number, 99
// customers would be written before it, so the rollback has real rows to undo.
TEST_F(Import, AFailingJourneymanIsRolledBackAndNamedWhileTheOthersAreImported) {
    const QList<qint64> first = exportCustomers(geselle, 120, 1000);
    const qint64 second = addJourneyman(2);
    // Numbers 3000 and 3001 lie outside the first range, so the number limits of each export keep
    // the two journeymen's customers apart.
    const QList<qint64> others = exportCustomers(second, 2, 3000);
    HandheldPlayer(1).finishAll();
    HandheldPlayer(2).finishAll();
    // Taken after finishing, so the comparison also covers the handheld's own entries, not just
    // the exported rows.
    const QStringList fileBefore = everything(1);
    // The company file refuses the services of journeyman 1's 100th customer.
    sqliteExec(clsDatabase::CurrentCompanyDatabasePath(),
               QString("CREATE TRIGGER full_disk BEFORE INSERT ON EKK_LEISTUNGEN WHEN NEW.KundenID = %1 BEGIN "
                       "SELECT RAISE(ABORT, 'Platte voll'); END")
                   .arg(first[99]));

    const ImportRun run = importAll();

    EXPECT_EQ(everything(1), fileBefore);
    EXPECT_EQ(stagedCount("EKK_KUNDEN", QString("GeselleID = %1").arg(geselle)), 0);
    // Both rows are journeyman 2's, one planned service for each of his two customers; a leftover
    // from journeyman 1 would raise the count.
    EXPECT_EQ(stagedCount("EKK_LEISTUNGEN"), 2);
    EXPECT_EQ(stagedCount("EKK_KUNDEN", QString("GeselleID = %1").arg(second)), 2);
    EXPECT_EQ(column(2, "SELECT Count(*) FROM Kunden"), QList<qint64>{0});
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].contains("Geselle 1: Nichts eingelesen"))
        << interaction().messageTexts()[0].toStdString();
    EXPECT_TRUE(interaction().messageTexts()[0].contains("Platte voll"));
    EXPECT_EQ(run.Eingelesen(), 2);
    Q_UNUSED(others);
}

TEST_F(Import, AMissingJourneymanFileIsNamedAndTheOthersAreImported) {
    exportCustomers(geselle, 1, 100);
    HandheldPlayer(1).finishAll();
    addJourneyman(2);
    // The journeyman stays on record and just his file is gone, so the import still comes to him
    // and has to name him.
    QFile::remove(file(2));
    importAll();
    EXPECT_EQ(stagedCount("EKK_KUNDEN"), 1);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].contains("Fehler bei Zugriff auf Gesellenstamm Geselle '2'!"));
}

TEST_F(Import, AResultStagedBeforeIsNotStagedAgainButANewRoundIsStagedBesideIt) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    HandheldVisit visit;
    visit.paid = 25.5;
    visit.receipt = "B-7";
    HandheldPlayer(1).finish(ids[0], visit);
    // The first import stages him and is stopped before he leaves the file.
    ImportRun::SetStagedHook([](int) { throw AppError(1, "abgebrochen"); });
    // The exception leaves the import after the staging commit, so the service counted below is
    // already stored while the customer still stands in the file.
    EXPECT_THROW(importAll(), AppError);
    ImportRun::SetStagedHook(nullptr);
    ASSERT_EQ(stagedCount("EKK_LEISTUNGEN"), 1);

    interaction().clear();
    const ImportRun again = importAll();
    // The amount 25.5 is shown with a decimal comma and two places, as 25,50.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Geselle 1: Diese Runden waren bereits eingelesen und wurden nicht noch einmal "
                          "eingelesen, nur aus der Gesellendatenbank entfernt:\n  Kunde 100 Kunde100: Beleg B-7, 25,50 EUR"});
    EXPECT_EQ(again.Ergebnisse()[0].eingelesen, 0);
    EXPECT_EQ(again.Ergebnisse()[0].bereitsEingelesen, 1);
    EXPECT_EQ(stagedCount("EKK_LEISTUNGEN"), 1);
    EXPECT_EQ(column(1, "SELECT Count(*) FROM Kunden"), QList<qint64>{0});

    // Not yet taken over, he is exported and finished again in a later round.
    exportWith(settings());
    HandheldPlayer::Visit later;
    later.at = Clock::wallClock(QDate(2026, 12, 13), QTime(11, 0));
    HandheldPlayer(1).finish(ids[0], later);
    importAll();
    // Two rounds share one customer row, but each brings its own service and signature: 1
    // customer, 2 services, 2 signatures.
    EXPECT_EQ(stagedCount("EKK_KUNDEN"), 1);
    EXPECT_EQ(stagedCount("EKK_LEISTUNGEN"), 2);
    EXPECT_EQ(stagedCount("EKK_SIGNATUR"), 2);
}

TEST_F(Import, TheWindowsF9ImportsShowingItsProgressAndOffersTheReview) {
    const QList<qint64> ids = exportCustomers(geselle, 2, 100);
    HandheldPlayer(1).finish(ids[1]);
    frmElektronischeKK window;
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList shown;
    // Runs at the moment the question is asked, which proves that the import has ended and the
    // progress stands at 100% before the user is asked anything. Answering No keeps the review
    // from starting.
    interaction().answerMessageWith([&](const QString& text) {
        shown << window.lblFortschrittGes->text();
        EXPECT_EQ(text, "Es sind Bearbeitungsdaten von einem Kunden vorhanden. Wollen Sie die Bearbeitung starten?");
        EXPECT_FALSE(window.Laeuft());
        return int(MsgResult::No);
    });
    ASSERT_TRUE(window.press("F9"));
    // A single entry also shows that the question came once.
    EXPECT_EQ(shown, QStringList{"Fortschritt 100%"});
    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[1])});
    EXPECT_EQ(column(1, "SELECT ID FROM Kunden"), QList<qint64>{ids[0]});
}

TEST_F(Import, TheWindowsRescueImportAsksForTheFilesAndCancellingDoesNothing) {
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    QDir().mkpath(env.file("Rueckgabe"));
    QFile returned(env.file("Rueckgabe/k.xml"));
    ASSERT_TRUE(returned.open(QIODevice::WriteOnly));
    returned.write(QString("<Daten><Kunde><Kundendaten id=\"%1\" erledigt=\"-1\" geselleid=\"%2\"/></Kunde></Daten>")
                       .arg(ids[0])
                       .arg(geselle)
                       .toUtf8());
    // Closing writes out the buffered text before the window reads the file.
    returned.close();
    frmElektronischeKK window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    window.RettungsimportXML();
    EXPECT_EQ(interaction().messageTexts(), QStringList());

    // The answer receives a plain QDialog, and the cast holds only as long as the window asks with
    // a QFileDialog.
    interaction().answerDialog([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(returned.fileName());
        return int(QDialog::Accepted);
    });
    interaction().answerMessage(MsgResult::No);
    window.RettungsimportXML();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Es sind Bearbeitungsdaten von einem Kunden vorhanden. Wollen Sie die Bearbeitung starten?"});
    // The returned file is also kept in the backup folder under its own name.
    EXPECT_TRUE(QFile::exists(QDir(RescueImport::SicherungsOrdner()).filePath("k.xml")));
    EXPECT_EQ(staged("SELECT ID FROM EKK_KUNDEN"), QStringList{QString::number(ids[0])});
}

// Tables a journeyman file brings besides the handheld's own, each named to
// reach out of the journeyman's folder, and where that copy would land. The
// folder lies three levels down, so that every such place stays inside the
// test's own folder.
TEST_F(Import, AFilesOwnTableNamesPlaceNoCopyOutsideTheJourneymansFolder) {
    const QString folder = env.file("a/b/c/GES_1/");
    exec(QString("UPDATE GS SET EKKPfad = '%1' WHERE ID = %2").arg(folder).arg(geselle));
    // Each name is appended to the folder a/b/c/GES_1/. The third, for example, climbs three
    // levels from GES_1 to a, and would land at a/y.xml.
    const struct {
        const char* table;
        const char* outside; // below the test's folder
        bool officeFile;     // a file of the office's stands there
    } cases[] = {
        {"../victim", "a/b/c/victim.xml", true},
        {"../../x", "a/b/x.xml", false},
        {"/../../../y", "a/y.xml", false},
        {"../GES_2/Kunden", "a/b/c/GES_2/Kunden.xml", true},
    };
    const QByteArray office = "<Büro/>";
    for (const auto& c : cases)
        if (c.officeFile) {
            QDir().mkpath(QFileInfo(env.file(c.outside)).absolutePath());
            QFile officeFile(env.file(c.outside));
            ASSERT_TRUE(officeFile.open(QIODevice::WriteOnly));
            officeFile.write(office);
        }
    const QList<qint64> ids = exportCustomers(geselle, 1, 100);
    // The tables are added after the export has made the file. The square brackets let SQLite
    // accept dots and slashes in a table name.
    for (const auto& c : cases)
        sqliteExec(file(1), QString("CREATE TABLE [%1] (Wert TEXT); INSERT INTO [%1] VALUES ('fremd')")
                                .arg(QLatin1String(c.table)));
    HandheldPlayer(1).finish(ids[0]);

    importAll();
    exportWith(settings());

    // Had the import refused the file, no copy would have been attempted and the checks below
    // would prove nothing.
    ASSERT_EQ(stagedCount("EKK_KUNDEN"), 1) << "the file was read";
    for (const auto& c : cases) {
        QFile placed(env.file(c.outside));
        if (!c.officeFile) {
            EXPECT_FALSE(placed.exists()) << c.table;
            continue;
        }
        ASSERT_TRUE(placed.open(QIODevice::ReadOnly)) << c.table;
        EXPECT_EQ(placed.readAll(), office) << c.table;
    }
    QStringList copies;
    for (const QString& table : JourneymanLayout::TableNames())
        copies << table + ".xml";
    // Folders are listed too, so a stray subfolder also fails the comparison. It counts on
    // TableNames() being in alphabetical order regardless of case.
    QStringList written = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    written.sort(Qt::CaseInsensitive);
    EXPECT_EQ(written, copies) << "the handheld's own tables are copied, nothing else";
}

// A remark pasted from another program may hold a vertical tab, which XML
// cannot carry: the customer still goes to the handheld with every copy
// written and comes back, and nobody is told a file could not be written.
TEST_F(Import, ARemarkHoldingAVerticalTabGoesToTheHandheldAndBackWithoutAMessage) {
    // The escape \v takes one character, so the text is "Hund", the tab and "im Hof". The XML copy
    // drops the tab and reads "Hundim Hof".
    const qint64 id = customer("300", {{"Name1", "Kunde300"}, {"TerminAnmerkung", "Hund\vim Hof"}});
    plan(id, 3, "K", {{"Datum", QDate(2026, 3, 10)}});
    const QString folder = env.file("GES_1/");
    // Opens the file anew on each call, so it sees the copy as last written; an unreadable file
    // gives empty bytes.
    const auto copyOfKunden = [&] {
        QFile copy(folder + "Kunden.xml");
        return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
    };

    exportWith(settings());
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Export beendet.\nGeselle 1: 1 Kunden mit 1 Leistungen exportiert."});
    interaction().clear();
    for (const QString& table : JourneymanLayout::TableNames())
        EXPECT_TRUE(QFileInfo::exists(folder + table + ".xml")) << table.toStdString();
    const XmlValues exported = ReadXmlValues(copyOfKunden(), "row", "TerminAnmerkung");
    EXPECT_TRUE(exported.error.isEmpty()) << exported.error.toStdString();
    EXPECT_EQ(exported.values, QStringList{"Hundim Hof"});

    HandheldPlayer(1).finish(id, HandheldPlayer::Visit{.remark = "Tür\vklemmt"});
    importAll();
    EXPECT_EQ(interaction().messageTexts(), QStringList());
    // The database can hold the tab, so it survives staging; just the XML copies lose it.
    EXPECT_EQ(staged("SELECT Anmerkung FROM EKK_KUNDEN"), QStringList{"Tür\vklemmt"});
    const XmlValues afterImport = ReadXmlValues(copyOfKunden(), "row", "TerminAnmerkung");
    EXPECT_TRUE(afterImport.error.isEmpty()) << afterImport.error.toStdString();
    EXPECT_EQ(afterImport.values, QStringList()) << "the imported customer left the handheld's copy";
}

// Links planted in the journeyman's folder at the paths of his copies, one to
// an office file outside it, one to a file that does not exist: the import
// and the export put their copies in place of the links, and what the links
// led to stays as it was.
TEST_F(Import, LinksAtTheCopiesPathsAreReplacedAndWhatTheyLeadToStaysUntouched) {
    const QString folder = env.file("GES_1/");
    const struct {
        const char* copy;
        const char* outside;
        bool exists;
    } links[] = {{"Kunden.xml", "Buero/Kunden.xml", true}, {"Leistungen.xml", "Buero/Leistungen.xml", false}};
    const QByteArray office = "<Büro/>";
    QDir().mkpath(env.file("Buero"));
    QFile officeFile(env.file(links[0].outside));
    ASSERT_TRUE(officeFile.open(QIODevice::WriteOnly));
    officeFile.write(office);
    officeFile.close();
    const QList<qint64> ids = exportCustomers(geselle, 2, 100);
    // The old copy is removed first because a link cannot be created under a name already taken. A
    // failing ASSERT leaves the lambda, not the test.
    const auto plantLinks = [&] {
        for (const auto& link : links) {
            QFile::remove(folder + link.copy);
            ASSERT_TRUE(QFile::link(env.file(link.outside), folder + link.copy)) << link.copy;
        }
    };
    const auto expectLinksReplaced = [&](const char* run) {
        for (const auto& link : links) {
            const QFileInfo copy(folder + link.copy);
            EXPECT_FALSE(copy.isSymLink()) << run << " " << link.copy;
            QFile file(copy.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << run << " " << link.copy;
            const XmlValues read = ReadXmlValues(file.readAll(), "data");
            EXPECT_TRUE(read.error.isEmpty() && read.values.size() == 1) << run << " " << link.copy;
            QFile outside(env.file(link.outside));
            // A copy written through the dangling link would have created its target, so the
            // missing file must still be missing.
            EXPECT_EQ(outside.exists(), link.exists) << run << " " << link.outside;
            if (link.exists && outside.open(QIODevice::ReadOnly)) {
                EXPECT_EQ(outside.readAll(), office) << run << " " << link.outside;
            }
        }
    };

    plantLinks();
    HandheldPlayer(1).finish(ids[0]);
    importAll();
    ASSERT_EQ(stagedCount("EKK_KUNDEN"), 1);
    expectLinksReplaced("import");

    // The import has replaced the links with real files, so the export needs new ones.
    plantLinks();
    exportWith(settings());
    expectLinksReplaced("export");
}

// The second workstation of the next test: imports and stops for good once
// journeyman 1's customers are committed to the staging tables.
constexpr const char* kImportingWorkstation = "RUVOL_IMPORTING_WORKSTATION";

// Run normally, the variable is unset, the split gives one empty entry and the test skips. As the
// second process it receives two paths, the company database and journeyman 1's file.
TEST_F(Import, ImportsUntilKilledAsAnotherWorkstation) {
    const QStringList files = qEnvironmentVariable(kImportingWorkstation).split('\n');
    if (files.size() != 2)
        GTEST_SKIP() << "runs only as the workstation of AnImportKilledBetweenItsCommitsStagesNothingTwice";
    // Points this process at the databases of the test that started it, before the import opens
    // them.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", files[0]);
    Registry::setValue("Options\\TextBox_Values", clsEKKDatabase::SettingKey(1), files[1]);
    // The flush is needed because output to a pipe is buffered and the waiting test would not see
    // the word. Reading a character then holds the process between the two commits.
    ImportRun::SetStagedHook([](int) {
        std::printf("eingelesen\n");
        std::fflush(stdout);
        std::getchar(); // killed here
    });
    importAll();
}

TEST_F(Import, AnImportKilledBetweenItsCommitsStagesNothingTwice) {
    const QList<qint64> ids = exportCustomers(geselle, 2, 100);
    HandheldPlayer(1).finishAll();
    QProcess workstation;
    SecondProcess::start(workstation, kImportingWorkstation,
                         clsDatabase::CurrentCompanyDatabasePath() + '\n' + file(1),
                         "Import.ImportsUntilKilledAsAnotherWorkstation");
    QByteArray said;
    // The word may arrive in pieces, so the output is gathered until it is complete; each wait
    // lasts up to 60 seconds.
    while (!said.contains("eingelesen") && workstation.waitForReadyRead(60000))
        said += workstation.readAll();
    ASSERT_TRUE(said.contains("eingelesen")) << said.toStdString();
    // Killing gives the process no chance to tidy up. Waiting for its end comes before the
    // databases are read.
    workstation.kill();
    workstation.waitForFinished();
    // Confirms the state between the commits: both customers are staged and both still stand in
    // the file.
    ASSERT_EQ(stagedCount("EKK_KUNDEN"), 2);
    ASSERT_EQ(column(1, "SELECT Count(*) FROM Kunden"), QList<qint64>{2});

    importAll();
    // One service per customer shows that the second import recognised the staged rounds and
    // merely removed them from the file.
    EXPECT_EQ(staged("SELECT KundenID, Count(*) FROM EKK_LEISTUNGEN GROUP BY KundenID ORDER BY KundenID"),
              (QStringList{QString("%1|1").arg(ids[0]), QString("%1|1").arg(ids[1])}));
    EXPECT_EQ(stagedCount("EKK_SIGNATUR"), 2);
    EXPECT_EQ(column(1, "SELECT Count(*) FROM Kunden"), QList<qint64>{0});
}

} // namespace
