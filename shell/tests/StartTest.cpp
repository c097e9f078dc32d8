// The start: company number, the start trace with its lines in order, the
// skin choice, the splash, the closing of the trace, databases it cannot use.
#include "ShellFixture.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsLogging.h"
#include "core/util/FilePlacement.h"
#include "shell/DockingPanes.h"
#include "shell/ProgramStart.h"
#include "shell/ProgramVersion.h"
#include "shell/StartTrace.h"
#include "shell/Subsystems.h"
#include "shell/frmSplash.h"
#include "testsupport/SecondProcess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QStringList traceLines() {
    QFile file(StartTrace::defaultPath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no trace>")};
    QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

const QString kOptions = QStringLiteral("Options\\TextBox_Values");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

using Start = ShellTest;

TEST_F(Start, TraceHasEveryStepOfTheLoadingInOrder) {
    auto main = loadedMain();
    const QString startLine = ProgramVersion::StartLogLine();
    const QStringList expected{
        "CommandBarsGlobalSettings.ResourceFile gesetzt",
        "DockingPaneGlobalSettings.ResourceFile gesetzt",
        "PropertyGridGlobalSettings.ResourceFile gesetzt",
        "ShortcutBarGlobalSettings.ResourceFile gesetzt",
        "CalendarGlobalSettings.ResourceFile gesetzt",
        "SkinFramework.EnumerateSkinDirectory gesetzt",
        "DockingPaneManager gesetzt",
        "Workspace gesetzt",
        "SkinFramework.LoadSkin LEER",
        "RestoreMDIForm",
        "",
        startLine.mid(1),
        "PopulateMenu ...",
        "CommandBars.VisualTheme ...",
        "DockingPaneManager.Icons ...",
        "PANE_KALENDER",
        "PANE_NOTIZEN",
        "PANE_MONATSKALENDER",
        "PANE_INFORMATION",
        "DockingPaneManager.VisualTheme ...",
        "DockingPaneManager.LoadState ...",
        "Fenster anzeigen...", "ErinnernFakturen ?", "Kundeninfo ?", "Kundentermine ?", "Buchungsstapel ?",
        "MDIForm.Load fertig!",
    };
    EXPECT_EQ(traceLines(), expected);
    EXPECT_FALSE(main->trace().isOpen());
    EXPECT_TRUE(main->isVisible());
    // Without settings: menu theme "Office 2007", pane theme "Office 2007 Panel".
    EXPECT_EQ(main->commandBarsTheme(), 5);
    EXPECT_EQ(main->panes().theme(), 10);
}

TEST_F(Start, StartLineCarriesVersionAndLanguage) {
    EXPECT_TRUE(ProgramVersion::StartLogLine().startsWith(QStringLiteral("\nProgrammstart Version ")));
    EXPECT_EQ(ProgramVersion::VersionText(), QStringLiteral("Version %1.%2.%3")
                                                 .arg(ProgramVersion::Major())
                                                 .arg(ProgramVersion::Minor(), 2, 10, QLatin1Char('0'))
                                                 .arg(ProgramVersion::Revision(), 4, 10, QLatin1Char('0')));
    EXPECT_TRUE(ProgramVersion::StartLogLine().contains(
        QRegularExpression(QStringLiteral(" - Sprachversion \\d{4}$"))));
}

TEST_F(Start, EachStartRewritesTheTrace) {
    { auto first = loadedMain(); }
    const int linesOfOneStart = int(traceLines().size());
    auto second = loadedMain();
    EXPECT_EQ(traceLines().size(), linesOfOneStart);
    EXPECT_EQ(traceLines().first(), QStringLiteral("CommandBarsGlobalSettings.ResourceFile gesetzt"));
}

TEST_F(Start, UnwritableProgramFolderStopsTheStart) {
    Globales::SetAppPath(env.file(QStringLiteral("missing/folder")));
    auto main = makeMain();
    QString error;
    EXPECT_FALSE(main->Initialize(&error));
    EXPECT_FALSE(error.isEmpty());
    Globales::SetAppPath(env.folder());
}

// A trace or a log this user cannot write (here a folder stands at each
// name) is named once, with its cause, and the start goes on.
TEST_F(Start, UnwritableTraceAndLogAreNamedOnceAndTheStartGoesOn) {
    env.installCompanyDatabase();
    const QString log = env.file(QStringLiteral("Logfile.log"));
    for (const QString& taken : {StartTrace::defaultPath(), log})
        ASSERT_TRUE(QDir().mkpath(taken));
    auto main = makeMain();
    ASSERT_TRUE(main->Initialize());
    main->Load();
    EXPECT_TRUE(main->isVisible());
    const QStringList said = interaction().messageTexts();
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    for (const QString& taken : {StartTrace::defaultPath(), log})
        EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(taken))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("Unter diesem Namen steht ein Ordner")))
        << said[0].toStdString();
}

const char* const kOtherUsersStart = "RUVOL_START_OF_ANOTHER_USER";

// Runs only as the other workstation of the test below, as another system
// user: it starts in the program folder the first user started in.
TEST_F(Start, AnotherUserStartsInTheFirmsFolder) {
    const QString folder = qEnvironmentVariable(kOtherUsersStart);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of ASecondUserStartsWhereTheFirstWroteTheLogs";
    Globales::SetAppPath(folder);
    {
        auto main = loadedMain();
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(interaction().messageTexts().isEmpty())
            << interaction().messageTexts().join('\n').toStdString();
        EXPECT_FALSE(traceLines().isEmpty());
    }
    Globales::SetAppPath(env.folder());
}

// The start trace and the log the first user's start wrote take the rights
// of the company database, which every user of the firm may write: a
// workstation of another system user starts there too, with no message. Where
// the firm was shared only after that start, the second user takes the two
// files over (the folder lets it), the log with what the first user logged.
TEST_F(Start, ASecondUserStartsWhereTheFirstWroteTheLogs) {
    const auto everybody = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const QString log = env.file(QStringLiteral("Logfile.log"));
    env.installCompanyDatabase();
    for (const bool sharedBeforeTheFirstStart : {true, false}) {
        SCOPED_TRACE(sharedBeforeTheFirstStart ? "shared before the first start" : "shared after it");
        QFile::remove(log);
        QFile::remove(StartTrace::defaultPath());
        ASSERT_TRUE(QFile::setPermissions(env.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
        ASSERT_TRUE(QFile::setPermissions(clsDatabase::CompanyDatabasePath(1),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const auto share = [&] {
            return QFile::setPermissions(env.folder(), everybody | QFileDevice::ExeOwner |
                                                           QFileDevice::ExeGroup | QFileDevice::ExeOther) &&
                   QFile::setPermissions(clsDatabase::CompanyDatabasePath(1), everybody);
        };
        if (sharedBeforeTheFirstStart) {
            ASSERT_TRUE(share());
        }
        {
            auto first = loadedMain();
            ASSERT_TRUE(interaction().messageTexts().isEmpty())
                << interaction().messageTexts().join('\n').toStdString();
            clsLogging().LogEvent(QStringLiteral("vom ersten Arbeitsplatz"), clsLogging::Information);
        }
        if (!sharedBeforeTheFirstStart) {
            ASSERT_TRUE(share());
        }
        ASSERT_TRUE(QFile::exists(log));
        QTemporaryDir home;
        ASSERT_TRUE(QFile::setPermissions(home.path(), QFile::permissions(env.folder())));
        QProcess other;
        if (!SecondProcess::startAsAnotherUser(other, kOtherUsersStart, env.folder(),
                                               "Start.AnotherUserStartsInTheFirmsFolder", home.path()))
            GTEST_SKIP() << "no second system user to be had: only a test run by the superuser starts one";
        ASSERT_TRUE(SecondProcess::passed(other));
        QFile kept(log);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().contains("vom ersten Arbeitsplatz"));
    }
}

TEST_F(Start, SkinFromTheSettings) {
    const QString previousStyle = QApplication::style()->name();
    Registry::setValue(kOptions, QStringLiteral("ApplikationSkin"), QStringLiteral("Fusion"));
    { auto main = loadedMain(); }
    EXPECT_TRUE(traceLines().contains(QStringLiteral("SkinFramework.LoadSkin Fusion ")));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    // A scheme no style has: no skin.
    Registry::setValue(kOptions, QStringLiteral("ApplikationColorScheme"), QStringLiteral("Blau"));
    { auto main = loadedMain(); }
    EXPECT_TRUE(traceLines().contains(QStringLiteral("SkinFramework.LoadSkin LEER")));
    QApplication::setStyle(previousStyle);
}

TEST_F(Start, CompanyNumberFromTheSettings) {
    const std::pair<const char*, int> cases[] = {{nullptr, 1}, {"7", 7},   {"0", 0},
                                                 {"abc", 1},   {"150", 1}, {"", 1}};
    for (const auto& [stored, expected] : cases) {
        if (stored)
            Registry::setValue(kOptions, QStringLiteral("Firmennummer"), QString::fromLatin1(stored));
        else
            Registry::remove(kOptions, QStringLiteral("Firmennummer"));
        interaction().clear();
        EXPECT_EQ(ProgramStart::StartCompanyNumber(), expected) << (stored ? stored : "missing");
        // A value that is no company number is reported, not passed over.
        const bool bad = stored && expected == 1 && QByteArray(stored) != "1";
        EXPECT_EQ(interaction().requests().size(), bad ? 1 : 0) << (stored ? stored : "missing");
    }
}

TEST_F(Start, SplashShowsVersionsAndClosesOnClick) {
    auto* splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmSplash> alive = splash;
    // The click closes it here; its own timer could run out on a slow machine
    // while the main window loads.
    splash->findChild<QTimer*>()->stop();
    splash->show();
    EXPECT_EQ(splash->lblVersion->text(), ProgramVersion::VersionText());
    EXPECT_TRUE(splash->lblSysVer->text().contains(
        QRegularExpression(QStringLiteral(" Version \\d+\\.\\d{2}\\.\\d{4}$"))));
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblCompanyProduct"))->text(),
              QStringLiteral("DAS Rauchfangkehrerpaket!"));
    auto main = makeMain();
    ASSERT_TRUE(main->Initialize());
    main->Load(splash);
    EXPECT_FALSE(splash->isVisible());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splash, &click);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(Start, MissingCompanyDatabaseIsCreatedBeforeTheCaption) {
    const QString path = clsDatabase::CompanyDatabasePath(1);
    ASSERT_FALSE(QFile::exists(path));
    frmMain viaDatabase;
    viaDatabase.setExitRoutine([] {});
    ASSERT_TRUE(viaDatabase.Initialize());
    viaDatabase.Load();
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        QStringLiteral("Die Datenbank der Firma 1 war nicht vorhanden und wurde neu angelegt")));
    EXPECT_TRUE(viaDatabase.windowTitle().startsWith(QStringLiteral("Ruvol7100 - ")));
    EXPECT_TRUE(viaDatabase.windowTitle().endsWith(QStringLiteral(" [01]")));
    // A current database is not upgraded again.
    EXPECT_FALSE(traceLines().contains(QStringLiteral("Die Datenbank wurde aktualisiert!")));
}

// The message exists in German only: an Italian firm reads it with German
// buttons too.
TEST_F(Start, OlderDatabaseIsUpgradedAndTraced) {
    { auto first = loadedMain(); }
    {
        clsDatabase db;
        ASSERT_NE(db.ADORecordset(QStringLiteral("UPDATE DBVersion SET Major = 1, Minor = 0, Revision = 0")),
                  nullptr);
        ASSERT_NE(db.ADORecordset(QStringLiteral("UPDATE FS SET Code_Sprache = 1")), nullptr);
    }
    Globales::AktuelleSprache = 1; // as the firm settings read by an earlier check leave it
    interaction().clear();
    auto main = loadedMain();
    const QStringList lines = traceLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("Die Datenbank wurde aktualisiert!"));
    EXPECT_EQ(lines.last(), QStringLiteral("MDIForm.Load fertig!"));
    bool shown = false;
    for (const ScriptedInteraction::Request& request : interaction().requests())
        if (request.text == QStringLiteral("Die Datenbank wurde aktualisiert!")) {
            shown = true;
            EXPECT_EQ(request.textLanguage, 0) << "its buttons in German";
        }
    EXPECT_TRUE(shown);
    Globales::AktuelleSprache = 0;
}

TEST_F(Start, AFailedBatchPostingEndsTheLoadingBeforeTheDatabaseCheck) {
    { auto first = loadedMain(); }
    {
        clsDatabase db;
        // A batch line the posting refuses, on a database older than the program.
        ASSERT_NE(db.ADORecordset(QStringLiteral("INSERT INTO Buchungsstapel (KundenNr, BelegDatum, BruttoEUR, "
                                                 "BruttoATS, JournalHerkunft, Journalart) VALUES (1, #12/01/2026#, "
                                                 "10, 137.6, 'BU', 'RR')")),
                  nullptr);
        ASSERT_NE(db.ADORecordset(QStringLiteral("UPDATE DBVersion SET Major = 1, Minor = 0, Revision = 0")),
                  nullptr);
    }
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK); // the error of the posting
    interaction().answerMessage(MsgResult::OK);
    auto main = loadedMain();
    EXPECT_TRUE(main->trace().isOpen());
    main->trace().close();
    const QStringList lines = traceLines();
    EXPECT_EQ(lines.last(), QStringLiteral("Buchungsstapel ?"));
    EXPECT_FALSE(lines.contains(QStringLiteral("Die Datenbank wurde aktualisiert!")));
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        QString::fromUtf8("Beim Auflösen des Buchungsstapels ist ein Fehler aufgetreten.")));
    clsDatabase db;
    EXPECT_EQ(db.ADORecordset(QStringLiteral("SELECT Major FROM DBVersion"))->Value(0).toInt(), 1);
}

TEST_F(Start, MainWindowPlaceIsKeptOverARestart) {
    {
        auto main = loadedMain();
        main->setGeometry(60, 80, 900, 640);
        main->CloseRequest();
    }
    auto main = loadedMain();
    EXPECT_EQ(main->geometry(), QRect(60, 80, 900, 640));
}

// A start over a file that is no company database, over the database of a
// newer program, or over a database no connection may open here (a link
// where the lock files beside it belong): one message in all, however often
// the start and its menus and checks would open the file, and the file stays
// as it is.
TEST_F(Start, ADatabaseTheProgramCannotUseGivesOneMessageAndIsNotTouched) {
    Subsystems::InstallAll(); // the menus and checks of every subsystem, as the program starts
    const QString path = clsDatabase::CompanyDatabasePath(1);
    const QString users = path + QStringLiteral(".users");
    const QString otherFirm = env.file(QStringLiteral("andere/Rv710002.db.users"));
    ASSERT_TRUE(QDir().mkpath(otherFirm));
    const auto current = [&] {
        { auto first = loadedMain(); }
        QFile::remove(users);
        QDir(users).removeRecursively();
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* message;
        QString names; // the file or folder the message names
    };
    const Case cases[] = {
        {"empty file",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "keine vollständige Firmendatenbank", QDir::toNativeSeparators(path)},
        // Opening it for the panes and menus must not switch its journal.
        {"database whose creation never finished",
         [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE Angefangen (x INTEGER); INSERT INTO Angefangen VALUES (1);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "keine vollständige Firmendatenbank", QDir::toNativeSeparators(path)},
        {"newer program",
         [&] {
             current();
             clsDatabase db;
             ASSERT_NE(db.ADORecordset(QStringLiteral("UPDATE DBVersion SET Major = Major + 1")), nullptr);
         },
         "Die Datenbank ist auf einem aktuelleren Stand", QString()},
        {"a link to another firm's folder where the lock files belong",
         [&] {
             current();
             ASSERT_TRUE(QFile::link(otherFirm, users));
         },
         "ist eine Verknüpfung", QDir::toNativeSeparators(users)},
        {"a link at the access lock file",
         [&] {
             current();
             ASSERT_TRUE(QDir().mkpath(users));
             ASSERT_TRUE(QFile::link(otherFirm + QStringLiteral("/zugriff.lock"),
                                     users + QStringLiteral("/zugriff.lock")));
         },
         "ist eine Verknüpfung", QDir::toNativeSeparators(users + QStringLiteral("/zugriff.lock"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.make();
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        interaction().clear();
        interaction().answerMessage(7); // no new database in place of the file
        {
            frmMain main; // the firm's facts read from the database, as the program does
            main.setExitRoutine([] {});
            ASSERT_TRUE(main.Initialize());
            main.Load();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(interaction().requests().size(), 1)
            << interaction().messageTexts().join('\n').toStdString();
        EXPECT_TRUE(interaction().requests()[0].text.contains(c.message) &&
                    interaction().requests()[0].text.contains(c.names))
            << interaction().requests()[0].text.toStdString();
        EXPECT_FALSE(traceLines().contains(QStringLiteral("Die Datenbank wurde aktualisiert!")));
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_TRUE(QDir(otherFirm).isEmpty()) << "nothing made in the other firm's folder";
        QFile::remove(users);
    }
}

// A start over a link at the company's database name (to a missing file or
// to another firm's database), or over a link where the lock files of a
// company database not made yet belong: one message naming the link, no
// database opened or made, nothing written beside what the link names, and
// the panes read that there is no company database.
TEST_F(Start, ALinkAtTheCompanyDatabaseIsRefusedOnceAndNothingIsWrittenBesideItsTarget) {
    Subsystems::InstallAll();
    const QString path = clsDatabase::CompanyDatabasePath(1);
    const QString otherFolder = env.file(QStringLiteral("andere"));
    const QString otherFirm = otherFolder + QStringLiteral("/Rv710002.db");
    { auto first = loadedMain(); }
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    ASSERT_TRUE(QFile::copy(path, otherFirm));
    struct Case {
        const char* name;
        QString link;   // planted in place of the firm's own files
        QString target; // what it names
        bool hard;      // a second name of the target's file
    };
    const Case cases[] = {
        {"a link to a missing file", path, otherFolder + QStringLiteral("/fehlt.db"), false},
        {"a link to another firm's database", path, otherFirm, false},
        {"a link where the lock files of a database not made yet belong", path + QStringLiteral(".users"),
         otherFolder, false},
        {"a second name of another firm's database", path, otherFirm, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* own : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(own));
        QDir(path + QStringLiteral(".users")).removeRecursively();
        ASSERT_TRUE(c.hard ? ::link(QFile::encodeName(c.target).constData(),
                                    QFile::encodeName(c.link).constData()) == 0
                           : QFile::link(c.target, c.link));
        const QByteArray targetBefore = fileBytes(c.target);
        const QStringList otherBefore = QDir(otherFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        interaction().clear();
        {
            frmMain main;
            main.setExitRoutine([] {});
            ASSERT_TRUE(main.Initialize());
            main.Load();
            QCoreApplication::processEvents();
            bool noDatabaseShown = false;
            for (const QLabel* label : main.findChildren<QLabel*>())
                noDatabaseShown = noDatabaseShown || label->text().contains(QStringLiteral("keine Firmendatenbank"));
            EXPECT_TRUE(noDatabaseShown) << "the panes say there is no company database";
        }
        const QStringList said = interaction().messageTexts();
        ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
        EXPECT_TRUE(said[0].contains(QStringLiteral("Verknüpfung")) &&
                    said[0].contains(QDir::toNativeSeparators(c.link)))
            << said[0].toStdString();
        EXPECT_EQ(QDir(otherFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), otherBefore)
            << "nothing written beside what the link names";
        EXPECT_TRUE(c.hard ? FilePlacement::HasOtherNames(c.link) : QFileInfo(c.link).isSymLink())
            << "the link stays as it was";
        EXPECT_EQ(fileBytes(c.target), targetBefore) << "what the link names stays as it was";
        if (!c.hard) {
            EXPECT_FALSE(QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) << "no database made";
        }
        ASSERT_TRUE(QFile::remove(c.link));
    }
}
