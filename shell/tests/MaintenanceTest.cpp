// The main window's maintenance routines on a real company database.
#include "ShellFixture.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/tools/Schnellsicherung.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "shell/CommandTable.h"
#include "shell/DockingPanes.h"
#include "shell/MaintenanceRoutines.h"
#include "shell/Subsystems.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QScopeGuard>

namespace {

// Runs the routines against an installed company database. The helpers open a connection for one
// call only and keep none, which the compact and restore tests depend on: a connection left open
// would count as another user of the file.
class Maintenance : public ShellTest {
protected:
    void SetUp() override { env.installCompanyDatabase(); }

    // The ASSERT leaves only this helper, not the calling test, which goes on after a failed
    // statement; the failure is still recorded with its SQL.
    static void run(const QString& sql) {
        clsDatabase db;
        ASSERT_NE(db.ADORecordset(sql), nullptr) << qPrintable(sql);
    }
    // Joins the first column of the rows with blanks, in the order of the query, so callers that
    // expect several rows need an ORDER BY. No rows give an empty string.
    static QString column(const QString& sql) {
        clsDatabase db;
        QStringList values;
        for (RecordsetPtr rows = db.ADORecordset(sql); rows && !rows->Eof(); rows->MoveNext())
            values << rows->Value(0).toString();
        return values.join(QLatin1Char(' '));
    }
};

TEST_F(Maintenance, InvoiceLinesAreConvertedOnceAndOnlyAfterYes) {
    run("UPDATE FS SET Euro_Kurs = 13.7603");
    // At the rate above, 1376.03 / 13.7603 = 100. The missing unit price shows what the conversion
    // makes of NULL.
    run("INSERT INTO RGDetail (ID_RGDetail, RGDET_Betrag, RGDET_EinzelPreis, UmgerechnetEuro) VALUES (1, 1376.03, NULL, False)");
    // Already marked as converted, so its 100 must stay; converted again it would drop to about
    // 7.27.
    run("INSERT INTO RGDetail (ID_RGDetail, RGDET_Betrag, UmgerechnetEuro) VALUES (2, 100, True)");

    // The answer is queued before the call, because the routine asks while it runs.
    interaction().answerMessage(MsgResult::No);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Es werden 1 Rechnungszeilen geändert. Wollen Sie das wirklich?"));
    EXPECT_EQ(column("SELECT RGDET_Betrag FROM RGDetail ORDER BY ID_RGDetail"), QStringLiteral("1376.03 100"));

    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    // Row 1 now reads 100 with its NULL price turned into 0. Row 2 was skipped, so its price, left
    // out of the INSERT, still reads as empty after the slash.
    EXPECT_EQ(column("SELECT RGDET_Betrag & '/' & RGDET_EinzelPreis FROM RGDetail ORDER BY ID_RGDetail"),
              QStringLiteral("100/0 100/"));
    // Even a Yes changes nothing more: the first conversion marked row 1, so the count in the
    // question is down to 0.
    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Es werden 0 Rechnungszeilen geändert. Wollen Sie das wirklich?"));
}

TEST_F(Maintenance, CompactFreesSpaceAndIsRefusedWhileAnotherConnectionIsOpen) {
    run("CREATE TABLE Ballast (ID LONG, Text MEMO)");
    // About 800,000 characters go in and are dropped again, which leaves unused space in the file
    // for compacting to recover.
    for (int i = 0; i < 200; ++i)
        run(QStringLiteral("INSERT INTO Ballast (ID, Text) VALUES (%1, String(4000, 'x'))").arg(i));
    run("DROP TABLE Ballast");
    // Makes sure there is something to free; otherwise the 0 at the end would prove nothing.
    EXPECT_GT(clsDatabase().KomprimierbareGroesse(), 0);

    int closed = 0;
    int reopened = 0;
    {
        clsDatabase other; // another window still holds the file
        MaintenanceRoutines::DatenbankKomprimieren([&closed] { ++closed; }, [&reopened] { ++reopened; });
        EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("noch von anderen Fenstern")));
        // The refused attempt must leave the file as it was, so the space is still there to be
        // freed. The block then ends, and with it this connection, before the second attempt.
        EXPECT_GT(other.KomprimierbareGroesse(), 0);
    }
    MaintenanceRoutines::DatenbankKomprimieren([&closed] { ++closed; }, [&reopened] { ++reopened; });
    // Both callbacks run on the refused attempt as well as on the successful one, 1 + 1 = 2. What
    // was closed for compacting therefore comes back even after a refusal.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(reopened, 2);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        QStringLiteral("Die Datenbank wurde repariert & komprimiert. Die Größe vorher war ")));
    EXPECT_EQ(clsDatabase().KomprimierbareGroesse(), 0);
}

// A quick restore from the running program: what the program itself holds
// open (its child windows, the calendar, the information pane) lets go of
// the database before the restore looks for other users, so the first
// attempt goes through, and the panes come back afterwards. The calendar is
// also there when only the month overview made it, its own pane closed.
TEST_F(Maintenance, QuickRestoreWorksTheFirstTimeWhileTheProgramHasWindowsOpen) {
    Subsystems::InstallAll();
    // InstallAll registers a journeyman menu filler that would outlast this test. The guard
    // withdraws it even when an ASSERT returns early.
    const auto forgetMenus =
        qScopeGuard([] { WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {}); });
    for (const bool calendarPaneClosed : {false, true}) {
        SCOPED_TRACE(calendarPaneClosed ? "calendar pane closed" : "all panes shown");
        if (calendarPaneClosed) {
            // The closed pane has to be carried over from one main window to the next, so a first
            // window closes it and is itself closed before the one under test is loaded.
            auto before = loadedMain();
            before->panes().pane(1)->close();
            before->CloseRequest();
        }
        run("UPDATE FS SET Firmenkopf1 = 'Gesichert'");
        auto main = loadedMain();
        main->show();
        ASSERT_EQ(main->panes().window(1) == nullptr, calendarPaneClosed);
        // The backup is taken between the two updates, so it holds "Gesichert" while the live
        // database moves on. Reading "Gesichert" at the end can then only come from the restore.
        ASSERT_TRUE(Globales::Schnellsicherung());
        run("UPDATE FS SET Firmenkopf1 = 'Nach der Sicherung'");
        main->Execute(110); // the customer list
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
        // Drops earlier messages, because the check below compares the complete list: a complaint
        // about other users of the database would show up as an extra entry.
        interaction().clear();

        frmSchnellRuecksichern window;
        ASSERT_GE(window.List1()->count(), 1);
        window.List1()->item(window.List1()->count() - 1)->setCheckState(Qt::Checked);
        window.clickOK();
        if (window.List1()->count() > 1) { // the day's folder lists its backups
            window.List1()->item(window.List1()->count() - 1)->setCheckState(Qt::Checked);
            window.clickOK();
        }

        EXPECT_EQ(interaction().messageTexts(),
                  QStringList{QStringLiteral("Das Rücklesen war erfolgreich.")});
        EXPECT_EQ(column("SELECT Firmenkopf1 FROM FS"), QStringLiteral("Gesichert"));
        // Pane ids start at 1. A pane has its window exactly when it is visible, so in the second
        // round the closed calendar pane must not have been reopened by the restore.
        for (int id = 1; id <= DockingPanes::PaneCount; ++id)
            EXPECT_EQ(main->panes().window(id) != nullptr, main->panes().pane(id)->isVisible()) << id;
        Clock::fix(Clock::now().addSecs(60)); // the next backup of the day beside this one
    }
}

TEST_F(Maintenance, TestCompanyGetsACheckedCopyAfterYes) {
    run("UPDATE FS SET Firmenkopf1 = 'Original'");
    const QString target = clsDatabase::CompanyDatabasePath(99);
    interaction().answerMessage(MsgResult::No);
    MaintenanceRoutines::TestfirmaAktualisieren();
    // After a No, not even an empty or partial file may exist.
    EXPECT_FALSE(QFile::exists(target));

    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::TestfirmaAktualisieren();
    EXPECT_EQ(interaction().messageTexts().last(), QStringLiteral("Kopieren erfolgreich!"));
    // Opening the copy as a database and reading a known value shows that it is usable, which the
    // success message alone would not.
    clsDatabase copy(target);
    RecordsetPtr firm = copy.ADORecordset(QStringLiteral("SELECT Firmenkopf1 FROM FS"));
    ASSERT_TRUE(firm && !firm->Eof());
    EXPECT_EQ(firm->Value(0).toString(), QStringLiteral("Original"));

    // With the test company itself as the current one, source and target would be the same file,
    // so the routine refuses with a message.
    Globales::AktuelleFirmennummer = 99;
    MaintenanceRoutines::TestfirmaAktualisieren();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Sie können die Testfirma")));
}

TEST_F(Maintenance, DirectDebitFileGoesToTheChosenFolder) {
    const QString name = QStringLiteral("DTAus.txt");
    QDir(env.file(QString())).mkpath(QStringLiteral("stick"));
    const QString stick = env.file(QStringLiteral("stick"));

    interaction().answerFile(stick);
    MaintenanceRoutines::BankdateiKopieren();
    // First case: the folder exists but the bank file has not been written yet.
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Es gibt keine Datei mit dem Namen")));

    QFile file(env.file(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("LASTSCHRIFT");
    // Closing writes the buffered bytes to disk; before that the routine could copy an empty file.
    file.close();
    interaction().answerFile(stick);
    MaintenanceRoutines::BankdateiKopieren();
    EXPECT_TRUE(interaction().messageTexts().last().endsWith(QStringLiteral("' wurde erfolgreich kopiert.")));
    QFile copy(QDir(stick).filePath(name));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("LASTSCHRIFT"));

    // The chosen folder is now the one that already holds the source file, and the routine answers
    // with a message instead of reporting a copy.
    interaction().answerFile(env.file(QString()));
    MaintenanceRoutines::BankdateiKopieren();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Sie haben in den Grundeinstellungen")));
}

TEST_F(Maintenance, NoFormUpdateForThisVersion) {
    MaintenanceRoutines::Formularupdate(QStringLiteral("7.01"));
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Für die aktuelle Version ist kein Formularupdate vorgesehen!"));
}

} // namespace
