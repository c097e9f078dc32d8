/*
 * Runs the repair over journeymen's files and checks the keys, the messages and the files left on
 * disk, also while a second process holds a file or is killed midway. The files are filled with
 * the same rows, whose key gaps make a renumbering visible. Two of the tests are really the bodies
 * of that second process: the parent test starts them with an environment variable set, waits for
 * a word on their output, and then closes their input or kills them. In an ordinary run they skip
 * themselves.
 */
#include "JourneymanFixture.h"

#include "core/base/Registry.h"
#include "core/tools/DatabaseSnapshot.h"
#include "handheld/JourneymanRepair.h"
#include "handheld/clsEKKDatabase.h"
#include "testsupport/SecondProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

// The value of each variable is the path of the parent's database; an unset or empty one makes the
// matching test skip.
const char* kHoldingWorkstation = "RUVOL_HANDHELD_HOLDS_FILE";
const char* kCompactingWorkstation = "RUVOL_HANDHELD_COMPACTS";

// Keys of every kind: counters with gaps, the customers' own IDs and the
// copied keys of the price list, construction types and remarks.
const QStringList kRows = {
    "INSERT INTO Kunden (ID, KNR) VALUES (501, '1')",
    "INSERT INTO Kunden (ID, KNR) VALUES (77, '2')",
    "INSERT INTO Leistungen (ID, KundenID, LNR) VALUES (5, 501, 'A')",
    "INSERT INTO Leistungen (ID, KundenID, LNR) VALUES (9, 501, 'B')",
    "INSERT INTO Leistungen (ID, KundenID, LNR) VALUES (12, 77, 'C')",
    "INSERT INTO Preisliste (ID, LNR) VALUES (310, '1000')",
    "INSERT INTO Bauarten (ID, BANummer) VALUES (44, '12')",
    "INSERT INTO Anmerkungen (ID, KundenID, Anmerkung) VALUES (9001, 501, 'Hund im Hof')",
    "INSERT INTO Signatur (ID, KundenID) VALUES (30, 501)",
};

// Collects output until the expected word has come, since it may arrive in pieces. It gives up
// when 30 seconds pass without new output or the process ends, and then returns what it has, so
// callers must check for the word themselves.
QString statusOf(QProcess& process, const char* expected) {
    QByteArray seen;
    while (!seen.contains(expected) && process.waitForReadyRead(30000))
        seen += process.readAll();
    return QString::fromUtf8(seen);
}

} // namespace

class JourneymanRepairRun : public JourneymanTest {
protected:
    // The hook is set through a static call and outlives the fixture, so it is cleared here; a
    // hook left in place would stop a later repair at its getchar.
    void TearDown() override { JourneymanRepair::SetCopyHook(nullptr); }
    // The order matters: the rows need the tables that createDatabase makes. Each file gets
    // identical keys, so the expected numbers hold for any journeyman.
    QString fileWithRows(int number) {
        addJourneyman(number);
        const QString path = createDatabase(number);
        exec(path, kRows);
        return path;
    }
};

// Leistungen 5, 9 and 12 become 1, 2 and 3 in their old order and Signatur 30 becomes 1, while
// Kunden, Preisliste, Bauarten and Anmerkungen keep their keys. Two repaired files still give a
// single message.
TEST_F(JourneymanRepairRun, CountersAreNumberedAnewCopiedKeysStayAndOneSuccessIsShown) {
    const QString path = fileWithRows(1);
    fileWithRows(2);
    Globales::GesellendatenbankenReparieren();
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().text, QStringLiteral("Das Reparieren/Komprimieren war erfolgreich!"));
    EXPECT_EQ(rows(path, "SELECT ID, LNR FROM Leistungen ORDER BY ID"),
              (QList<QVariantList>{{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {3, QStringLiteral("C")}}));
    EXPECT_EQ(column(path, "SELECT ID FROM Kunden ORDER BY ID"), (QList<int>{77, 501}));
    EXPECT_EQ(column(path, "SELECT ID FROM Preisliste"), QList<int>{310});
    EXPECT_EQ(column(path, "SELECT ID FROM Bauarten"), QList<int>{44});
    EXPECT_EQ(column(path, "SELECT ID FROM Anmerkungen"), QList<int>{9001});
    EXPECT_EQ(column(path, "SELECT ID FROM Signatur"), QList<int>{1});
    // A new row goes on after the highest key ever given.
    exec(path, {"INSERT INTO Leistungen (KundenID, LNR) VALUES (77, 'D')"});
    // Asks only for a key above 3, the highest one after renumbering; the exact number is left
    // open.
    EXPECT_GT(column(path, "SELECT Max(ID) FROM Leistungen").value(0), 3);
    QString reason;
    EXPECT_TRUE(DatabaseSnapshot::integrityOk(path, &reason)) << reason.toStdString();
    // The run also writes the XML copies, here into the default folder from addJourneyman.
    EXPECT_TRUE(QFileInfo::exists(env.file(QStringLiteral("GES_1/Leistungen.xml"))));
    EXPECT_EQ(QDir(env.folder()).entryList({QStringLiteral("*.verdichtet.*")}, QDir::Files), QStringList());
}

// Journeyman 1 is sound, 2 has a row but no file, and 3 has a file that is no SQLite database. One
// message must name 2 and 3 but not 1.
TEST_F(JourneymanRepairRun, OneFailingJourneymanIsReportedWithoutSuccess) {
    fileWithRows(1);
    addJourneyman(2); // no file
    addJourneyman(3);
    QFile garbage(databaseOf(3));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(2048, '\x01'));
    garbage.close();
    Globales::GesellendatenbankenReparieren();
    ASSERT_EQ(interaction().requests().size(), 1);
    const QString text = interaction().requests().first().text;
    EXPECT_FALSE(text.contains(QStringLiteral("war erfolgreich")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Das Reparieren/Komprimieren war NICHT erfolgreich!\n\nFolgende "
                                               "Meldungen wurden zurückgegeben:\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Geselle 001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Geselle 002: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Geselle 003: ")));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(databaseOf(3))));
    // The unreadable file keeps its 2048 bytes, so it was not replaced by a new database.
    EXPECT_EQ(QFileInfo(databaseOf(3)).size(), 2048);
    // The failures of the others do not stop journeyman 1 from being renumbered.
    EXPECT_EQ(column(databaseOf(1), "SELECT ID FROM Leistungen ORDER BY ID"), (QList<int>{1, 2, 3}));
}

// The second workstation of the next test: keeps journeyman 1's file open
// until its input ends.
TEST_F(JourneymanRepairRun, HoldsTheFileOpenAsAnotherWorkstation) {
    const QString settings = qEnvironmentVariable(kHoldingWorkstation);
    if (settings.isEmpty())
        GTEST_SKIP() << "runs only as the workstation of AFileOpenElsewhereIsReportedAndLeftAlone";
    // This process goes through its own SetUp, so journeyman 1 has to be pointed at the parent's
    // file.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), clsEKKDatabase::SettingKey(1), settings);
    clsEKKDatabase database;
    database.SetDatenBankNummer(1);
    ASSERT_TRUE(database.DBInitialize());
    std::printf("offen\n");
    // Output to a pipe is buffered; without the flush the parent would wait for the word in vain.
    std::fflush(stdout);
    std::getchar(); // until the test closes the input
    database.Close(false);
}

TEST_F(JourneymanRepairRun, AFileOpenElsewhereIsReportedAndLeftAlone) {
    const QString path = fileWithRows(1);
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QProcess workstation;
    SecondProcess::start(workstation, kHoldingWorkstation, path,
                         "JourneymanRepairRun.HoldsTheFileOpenAsAnotherWorkstation");
    // The repair may start only once the other process reports the file open, or it could get
    // there first.
    ASSERT_TRUE(statusOf(workstation, "offen").contains(QStringLiteral("offen")));
    const QStringList failures = JourneymanRepair::RepairAndCompact(1);
    // Ends the getchar in the other process. This must come before waiting for its result, as it
    // would not finish otherwise.
    workstation.closeWriteChannel();
    ASSERT_TRUE(SecondProcess::passed(workstation));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("noch geöffnet"))) << failures.first().toStdString();
    // The old keys 5, 9 and 12 show that the refusal comes before any renumbering.
    EXPECT_EQ(column(path, "SELECT ID FROM Leistungen ORDER BY ID"), (QList<int>{5, 9, 12}));
    EXPECT_EQ(QDir(env.folder()).entryList({QStringLiteral("*.verdichtet.*")}, QDir::Files), QStringList());
}

// The second workstation of the next test: compacts journeyman 1's file and
// stops once the copy is written, to be killed there.
TEST_F(JourneymanRepairRun, CompactsUntilKilledAsAnotherWorkstation) {
    const QString settings = qEnvironmentVariable(kCompactingWorkstation);
    if (settings.isEmpty())
        GTEST_SKIP() << "runs only as the workstation of AKilledCompactionLeavesTheFileComplete";
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), clsEKKDatabase::SettingKey(1), settings);
    // The hook blocks inside RepairAndCompact, which holds the run at the point between writing
    // the copy and putting it in place.
    JourneymanRepair::SetCopyHook([](const QString&) {
        std::printf("kopiert\n");
        std::fflush(stdout);
        std::getchar(); // killed here
    });
    JourneymanRepair::RepairAndCompact(1);
}

// The keys are already 1, 2 and 3 although the copy was not yet in place: the renumbering happens
// in the file itself before the copy is made, so the kill costs only the compaction.
TEST_F(JourneymanRepairRun, AKilledCompactionLeavesTheFileComplete) {
    const QString path = fileWithRows(1);
    QProcess workstation;
    SecondProcess::start(workstation, kCompactingWorkstation, path,
                         "JourneymanRepairRun.CompactsUntilKilledAsAnotherWorkstation");
    ASSERT_TRUE(statusOf(workstation, "kopiert").contains(QStringLiteral("kopiert")));
    workstation.kill();
    // The process must be gone before the file is checked, so that it no longer holds it open.
    workstation.waitForFinished();
    QString reason;
    EXPECT_TRUE(DatabaseSnapshot::integrityOk(path, &reason)) << reason.toStdString();
    EXPECT_EQ(column(path, "SELECT ID FROM Leistungen ORDER BY ID"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(column(path, "SELECT Count(*) FROM Kunden"), QList<int>{2});
    // The next run clears the copy the killed one left behind.
    EXPECT_EQ(JourneymanRepair::RepairAndCompact(1), QStringList());
    EXPECT_EQ(QDir(env.folder()).entryList({QStringLiteral("*.verdichtet.*")}, QDir::Files), QStringList());
}
