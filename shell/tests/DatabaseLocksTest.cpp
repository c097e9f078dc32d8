// The program keeps the locks SQLite holds on the open company database
// through everything that touches the program folder: Qt's file dialogs,
// the quick backup, the backup of the whole folder and an export. Another
// workstation that opens and closes the database meanwhile then leaves the
// write-ahead log alone, and the next save reaches the file for good.
#include "core/base/AppPath.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "core/tools/RemovableDrives.h"
#include "core/tools/Schnellsicherung.h"
#include "core/tools/frmLWSicherung.h"
#include "core/ui/GuiInteraction.h"
#include "customers/CustomerExports.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace {

const char* const kFolderVariable = "RUVOL_LOCKS_TEST_FOLDER";

void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

bool waitForFile(const QString& path, int milliseconds = 60000) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < milliseconds)
        QThread::msleep(20);
    return QFile::exists(path);
}

// What another workstation sees: it opens the database, reads the name and
// closes it again.
QString nameSeenByAnotherWorkstation(const QString& database) {
    sqlite3* db = nullptr;
    QString name;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 20000);
        JetFunctions::registerAll(db);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name1 FROM DS WHERE KNR = '4711'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return name;
}

// Shows the next modal dialog (a file dialog) for a while, long enough for it
// to list the program folder with its icons and types, then closes it.
void closeTheNextDialogSoon() {
    auto* poll = new QTimer;
    auto* shown = new QElapsedTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!shown->isValid())
            shown->start();
        if (shown->elapsed() < 1500)
            return;
        dialog->reject();
        poll->stop();
        poll->deleteLater();
        delete shown;
    });
    poll->start(50);
}

class DatabaseLocks : public RuvolTest {};

// Runs only as the program started by the test below.
TEST_F(DatabaseLocks, ProgramSide) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the program started by the test below";
    Globales::SetAppPath(folder);
    clsDatabase db;
    ASSERT_TRUE(db.IsOpen());
    long error = 0;
    db.ADORecordset("UPDATE DS SET Name1 = 'Vorher' WHERE KNR = '4711'", &error);
    ASSERT_EQ(error, 0);

    // Every file dialog the program uses, on the program folder.
    GuiInteraction dialogs;
    closeTheNextDialogSoon();
    dialogs.openFileName("Datei öffnen", folder, QString());
    closeTheNextDialogSoon();
    dialogs.saveFileName("Exportdatei festlegen", folder + "/Export.txt", QString());
    closeTheNextDialogSoon();
    dialogs.folderName("Ordner wählen", folder);

    // A quick backup, a backup of the whole program folder and an export.
    ASSERT_TRUE(Globales::Schnellsicherung());
    QTemporaryDir stick;
    const QString root = stick.path();
    RemovableDrives::setSource([root] {
        return QList<RemovableDrive>{{root, QStringLiteral("STICK"), false}};
    });
    {
        frmLWSicherung backup;
        backup.chkDaten()->setChecked(false);
        backup.clickOK();
    }
    RemovableDrives::setSource({});
    ASSERT_TRUE(QFile::exists(root + "/ruvolall.zip"));
    RecordsetPtr customers = db.ADORecordset("SELECT * FROM DS", &error);
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(CustomerExports::ExportTabText(*customers, Globales::AppFile("Export.txt")));
    customers.reset();

    touch(Globales::AppFile("bereit"));
    ASSERT_TRUE(waitForFile(Globales::AppFile("geschlossen")));
    db.ADORecordset("UPDATE DS SET Name1 = 'Nach dem Dialog' WHERE KNR = '4711'", &error);
    ASSERT_EQ(error, 0);
    touch(Globales::AppFile("gespeichert"));
    // The test ends this process the hard way.
    EXPECT_FALSE(waitForFile(Globales::AppFile("nie")));
}

TEST_F(DatabaseLocks, TheProgramKeepsItsLocksThroughFileDialogsBackupsAndExports) {
    env.installCompanyDatabase();
    {
        clsDatabase db;
        long error = 0;
        db.ADORecordset("INSERT INTO DS (KNR, Name1) VALUES ('4711', 'Anfang')", &error);
        ASSERT_EQ(error, 0);
    }
    const QString database = clsDatabase::CompanyDatabasePath(1);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFolderVariable, env.folder());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DatabaseLocks.ProgramSide"});
    ASSERT_TRUE(waitForFile(Globales::AppFile("bereit"))) << program.readAll().toStdString();

    EXPECT_EQ(nameSeenByAnotherWorkstation(database), "Vorher");
    touch(Globales::AppFile("geschlossen"));
    ASSERT_TRUE(waitForFile(Globales::AppFile("gespeichert"))) << program.readAll().toStdString();

    // The save is there for the others, and it survives the program's end
    // without any clean-up.
    EXPECT_EQ(nameSeenByAnotherWorkstation(database), "Nach dem Dialog");
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(nameSeenByAnotherWorkstation(database), "Nach dem Dialog");
}

} // namespace
