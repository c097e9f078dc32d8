// The company switch: the process moves to the chosen company's database;
// the other company's data and other program instances stay where they are.
#include "ShellFixture.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/CompanyNumber.h"
#include "core/db/clsDatabase.h"
#include "shell/DockingPanes.h"
#include "shell/frmFirmenwechsel.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <unistd.h>

namespace {

// Provides two companies, 1 and 99, whose databases differ only in the firm name, and a main
// window that starts in company 1.
class CompanySwitch : public ShellTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        setFirmName(clsDatabase::CompanyDatabasePath(1), QStringLiteral("Kehrbetrieb Eins"));
        // Copied after the first naming, so the copy carries the same name until the next line
        // gives it its own. The caption can then show which database was read.
        ASSERT_TRUE(QFile::copy(clsDatabase::CompanyDatabasePath(1), clsDatabase::CompanyDatabasePath(99)));
        setFirmName(clsDatabase::CompanyDatabasePath(99), QStringLiteral("Testfirma"));
        // Pinned before the main window exists, so that the window and its caption start with
        // company 1.
        Globales::PinCompanyNumber(1);
        main_ = std::make_unique<frmMain>();
        // An empty routine keeps the exit step of the main window from doing anything in the test
        // process.
        main_->setExitRoutine([] {});
        main_->SetCaption();
    }

    static void setFirmName(const QString& path, const QString& name) {
        clsDatabase db(path);
        ASSERT_NE(db.ADORecordset(QStringLiteral("UPDATE FS SET Firmenkopf1 = '") + name + QStringLiteral("'")),
                  nullptr);
    }
    // Opens the file by its path, so it reads a company's name whichever company the process is
    // in. A failed query or an empty table gives an empty string.
    static QString firmName(const QString& path) {
        clsDatabase db(path);
        RecordsetPtr rows = db.ADORecordset(QStringLiteral("SELECT Firmenkopf1 FROM FS"));
        return rows && !rows->Eof() ? rows->Value(0).toString() : QString();
    }
    // Answers the dialog by choosing the company (or cancelling with -1).
    void choose(int company) {
        // Only queues the answer, so it has to be called before Firmenwechsel(), which opens the
        // dialog. A dialog of another type is rejected.
        interaction().answerDialog([company](QDialog& dialog) {
            auto* switcher = dynamic_cast<frmFirmenwechsel*>(&dialog);
            if (!switcher)
                return int(QDialog::Rejected);
            if (company < 0) {
                switcher->Abbrechen();
                return int(QDialog::Rejected);
            }
            // Finds the row by the stored company number, because the visible text depends on the
            // language. If the company is not listed, the selection stays as it was and Ok() takes
            // that.
            for (int row = 0; row < switcher->lstFirmen()->count(); ++row)
                if (switcher->lstFirmen()->item(row)->data(Qt::UserRole).toInt() == company)
                    switcher->lstFirmen()->setCurrentRow(row);
            switcher->Ok();
            return int(QDialog::Accepted);
        });
    }

    std::unique_ptr<frmMain> main_;
};

TEST_F(CompanySwitch, ListsTheCompaniesWhoseDatabaseExists) {
    EXPECT_EQ(frmFirmenwechsel::CompanyList(), (QList<int>{1, 99}));
    // Set before the dialog is built, so that its title and rows come out in Italian.
    Globales::AktuelleSprache = 1;
    frmFirmenwechsel dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("cambio ditta"));
    EXPECT_EQ(dialog.lstFirmen()->item(1)->text(), QStringLiteral("ditta 99"));
    // Nothing has been chosen yet, so the dialog must not report a switch.
    EXPECT_FALSE(dialog.Wechsel());
}

TEST_F(CompanySwitch, MovesTheProcessToTheChosenCompany) {
    // An open child window, to show below that the switch closes the old company's windows.
    main_->ShowMdiChild(new QWidget);
    ASSERT_EQ(main_->mdiArea()->subWindowList().size(), 1);
    choose(99);
    main_->Firmenwechsel();

    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Ruvol7100 - Testfirma [99]"));
    EXPECT_TRUE(main_->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(Globales::AktuelleFirmennummer, 99);
    // The choice is also stored as the setting, as text.
    EXPECT_EQ(Registry::value(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("Firmennummer")),
              QStringLiteral("99"));
    // A connection opened without a path must now lead to the new company's file.
    EXPECT_EQ(clsDatabase().FileName(), clsDatabase(clsDatabase::CompanyDatabasePath(99)).FileName());
    EXPECT_EQ(firmName(clsDatabase::CompanyDatabasePath(1)), QStringLiteral("Kehrbetrieb Eins"));

    // Another instance switching back to company 1 changes the setting, not
    // this process's company.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("Firmennummer"), QStringLiteral("1"));
    // A connection opened after the setting changed still goes to company 99: the process follows
    // its own number, not the shared setting.
    clsDatabase afterwards;
    EXPECT_EQ(afterwards.FileName(), clsDatabase(clsDatabase::CompanyDatabasePath(99)).FileName());
    EXPECT_EQ(Globales::AktuelleFirmennummer, 99);
}

TEST_F(CompanySwitch, CancelOrAFileThatIsNoCompanyDatabaseKeepsTheCompany) {
    main_->ShowMdiChild(new QWidget);
    choose(-1);
    main_->Firmenwechsel();
    // Cancelling must leave the windows open as well as the company unchanged.
    EXPECT_EQ(main_->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Ruvol7100 - Kehrbetrieb Eins [01]"));

    // The file keeps its name, so company 99 is still offered for choice; only the attempt to use
    // its contents can fail.
    QFile damaged(clsDatabase::CompanyDatabasePath(99));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("no database");
    damaged.close();
    choose(99);
    main_->Firmenwechsel();
    EXPECT_EQ(Globales::AktuelleFirmennummer, 1);
    // The child window survives the failed attempt, so the new database has to be tried before the
    // old company's windows are closed.
    EXPECT_EQ(main_->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("Die Firma wurde nicht gewechselt")));
}

// A company whose database no connection may open here (a link at its
// name, or where the lock files beside it belong) is not switched to: one
// message names the link, the company stays, and nothing is opened or made
// where the link points.
TEST_F(CompanySwitch, ADatabaseNoConnectionMayOpenHereKeepsTheCompanyWithOneMessage) {
    const QString database = clsDatabase::CompanyDatabasePath(99);
    const QString otherFolder = env.file(QStringLiteral("andere"));
    // Starts out empty, so that a lock file written through the link would show up at the end of
    // each case.
    ASSERT_TRUE(QDir().mkpath(otherFolder + QStringLiteral("/Rv710002.db.users")));
    // The target is a working database. A refusal can then only be due to the link, not to a
    // damaged file.
    ASSERT_TRUE(QFile::copy(clsDatabase::CompanyDatabasePath(1), otherFolder + QStringLiteral("/Rv710002.db")));
    // The name has to be free, or the first case could not create its link there.
    ASSERT_TRUE(QDir(database + QStringLiteral(".users")).removeRecursively()); // made by the setup's openings
    struct Case {
        const char* name;
        QString link;
        QString target;
        bool hard; // a second name of the target's file
    };
    const Case cases[] = {
        {"a link where the lock files belong", database + QStringLiteral(".users"),
         otherFolder + QStringLiteral("/Rv710002.db.users"), false},
        {"a link at the database's name", database, otherFolder + QStringLiteral("/Rv710002.db"), false},
        {"a hard link at the database's name", database, otherFolder + QStringLiteral("/Rv710002.db"), true},
    };
    main_->ShowMdiChild(new QWidget);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = database + QStringLiteral(".beiseite");
        // Moves the real database aside only when the link takes its name. In the lock folder case
        // it stays where it is, and the link beside it alone must stop the switch.
        if (c.link == database) {
            ASSERT_TRUE(QFile::rename(database, kept));
        }
        // QFile::link() makes symbolic links only, so the hard link needs the system call, which
        // returns 0 on success.
        ASSERT_TRUE(c.hard ? ::link(QFile::encodeName(c.target).constData(),
                                    QFile::encodeName(c.link).constData()) == 0
                           : QFile::link(c.target, c.link));
        const QStringList before = QDir(otherFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Drops the messages of the previous case, so that exactly one is expected each time.
        interaction().clear();
        choose(99);
        main_->Firmenwechsel();
        EXPECT_EQ(Globales::AktuelleFirmennummer, 1);
        EXPECT_EQ(main_->mdiArea()->subWindowList().size(), 1);
        const QStringList messages = interaction().messageTexts();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        const QString said = messages.first();
        // The message has to name the link, not its target, and uses a different wording for a
        // hard link.
        EXPECT_TRUE(said.contains(c.hard ? QStringLiteral("ist eine feste Verknüpfung")
                                         : QStringLiteral("ist eine Verknüpfung")) &&
                    said.contains(QDir::toNativeSeparators(c.link)) &&
                    said.contains(QStringLiteral("Die Firma wurde nicht gewechselt")))
            << said.toStdString();
        // Compares the names in the folder, hidden ones included, with those from before the
        // attempt.
        EXPECT_EQ(QDir(otherFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(otherFolder + QStringLiteral("/Rv710002.db.users")).isEmpty())
            << "nothing made in the other firm's folder";
        // Removes the link itself and leaves its target. With the real database back at its name,
        // the next case starts from the same state.
        ASSERT_TRUE(QFile::remove(c.link));
        if (c.link == database) {
            ASSERT_TRUE(QFile::rename(kept, database));
        }
    }
}

// The panes go with the old company's windows and come back in the layout
// they had: a pane the user had closed stays closed.
TEST_F(CompanySwitch, PanesComeBackAfterTheSwitch) {
    ASSERT_TRUE(main_->Initialize());
    main_->Load();
    // Closed before the switch, so that its state is part of the layout to be restored.
    main_->panes().pane(2)->close();
    choose(99);
    main_->Firmenwechsel();
    for (int id = 1; id <= DockingPanes::PaneCount; ++id) {
        SCOPED_TRACE(id);
        // The closed pane must exist again too; it is merely hidden.
        ASSERT_NE(main_->panes().pane(id), nullptr);
        // Pane 2 alone stays hidden, while all panes, the hidden one included, return to the right
        // side.
        EXPECT_EQ(main_->panes().pane(id)->isVisible(), id != 2);
        EXPECT_EQ(main_->dockWidgetArea(main_->panes().pane(id)), Qt::RightDockWidgetArea);
    }
    EXPECT_NE(main_->panes().window(1), nullptr); // shown, so its window is there again
}

} // namespace
