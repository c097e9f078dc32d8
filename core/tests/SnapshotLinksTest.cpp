// A database copy never writes through a link: links planted under every
// name a backup and a restore may use, pointing at another firm's database
// in the company folder, leave that database as it was, and the copy and
// the restored database end as files of their own.
#include "core/base/AppPath.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/util/LocalProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace snapshot_links_test {

QString firstValue(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

void run(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

QByteArray fingerprint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool plainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

class SnapshotLinksTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        database = clsDatabase::CompanyDatabasePath(1);
        { clsDatabase program; } // the program's first opening switches the file to its journal mode
        run(database, "CREATE TABLE Probe(x TEXT); INSERT INTO Probe VALUES ('eigene Firma');");
        other = QFileInfo(database).absolutePath() + QStringLiteral("/Rv710002.db");
        run(other, "CREATE TABLE Probe(x TEXT); INSERT INTO Probe VALUES ('andere Firma');");
        otherBefore = fingerprint(other);
    }

    // Links to the other firm's database under `name`, and under the names
    // a copy beside `name` took so far (its host, its process and a
    // counter), with their journals.
    void plantAt(const QString& name, int firstSerial = 1, int lastSerial = 400) {
        ASSERT_TRUE(QFile::link(other, name));
        for (int serial = firstSerial; serial <= lastSerial; ++serial) {
            const QString beside = ourName(name, "kopie", serial);
            ASSERT_TRUE(QFile::link(other, beside));
            ASSERT_TRUE(QFile::link(other, beside + QStringLiteral("-journal")));
        }
    }
    static QString ourName(const QString& name, const char* purpose, int serial) {
        return name + QStringLiteral(".%1.ruvoltmp-%2-%3-%4")
                          .arg(QLatin1String(purpose), LocalProcess::hostName())
                          .arg(LocalProcess::id())
                          .arg(serial);
    }

    void expectOtherFirmUntouched() {
        EXPECT_EQ(fingerprint(other), otherBefore);
        EXPECT_EQ(firstValue(other, "SELECT x FROM Probe"), QStringLiteral("andere Firma"));
        for (const char* journal : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(other + QLatin1String(journal))) << journal;
    }

    QString database;
    QString other;
    QByteArray otherBefore;
};

TEST_F(SnapshotLinksTest, ABackupAndARestoreNeverWriteThroughALink) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString backup = env.file(QStringLiteral("Sicherung/Sicherung_1000.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).absolutePath()));
    plantAt(backup);
    for (const char* journal : {"-journal", "-wal", "-shm"})
        ASSERT_TRUE(QFile::link(other, backup + QLatin1String(journal)));
    QString error;
    ASSERT_TRUE(DatabaseSnapshot::copy(database, backup, &error)) << error.toStdString();
    EXPECT_TRUE(plainFile(backup));
    EXPECT_EQ(firstValue(backup, "SELECT x FROM Probe"), QStringLiteral("eigene Firma"));
    expectOtherFirmUntouched();

    // The restore's own copy beside the database, the copies made beside
    // that, and the copy it keeps of the replaced file.
    run(database, "UPDATE Probe SET x = 'nach der Sicherung'");
    const QString kept = database + QStringLiteral(".vor Ruecksicherung 20261213-100000");
    plantAt(kept);
    for (int serial = 1; serial <= 400; ++serial)
        plantAt(ourName(database, "ruecksicherung", serial), serial + 1, serial + 1);
    QString keptAs;
    ASSERT_TRUE(DatabaseSnapshot::restore(backup, database, &keptAs, &error)) << error.toStdString();
    EXPECT_TRUE(plainFile(database));
    EXPECT_EQ(firstValue(database, "SELECT x FROM Probe"), QStringLiteral("eigene Firma"));
    EXPECT_EQ(keptAs, kept);
    EXPECT_TRUE(plainFile(kept));
    EXPECT_EQ(firstValue(kept, "SELECT x FROM Probe"), QStringLiteral("nach der Sicherung"));
    expectOtherFirmUntouched();
    EXPECT_TRUE(
        QDir(folder)
            .entryList({QStringLiteral("*ruvoltmp*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
            .isEmpty())
        << "the copies' own folders are gone";
}

// The entry telling who has the database open is written beside the
// database too, under a name anyone could tell from host and process.
TEST_F(SnapshotLinksTest, TheEntryOfWhoHasTheDatabaseOpenNeverWritesThroughALink) {
    const QString users = UserPresence::folderOf(database);
    ASSERT_TRUE(QDir().mkpath(users));
    for (int serial = 1; serial <= 400; ++serial)
        ASSERT_TRUE(QFile::link(other, users + QStringLiteral("/%1_%2_%3.presence.neu")
                                               .arg(LocalProcess::hostName())
                                               .arg(LocalProcess::id())
                                               .arg(serial)));
    const UserPresence presence(database);
    expectOtherFirmUntouched();
    bool listed = false;
    for (const UserPresence::Entry& entry : UserPresence::entries(database))
        if (entry.thisProcess()) {
            listed = true;
            EXPECT_TRUE(plainFile(entry.file)) << entry.file.toStdString();
        }
    EXPECT_TRUE(listed) << "this process is listed as having the database open";
}

} // namespace snapshot_links_test
