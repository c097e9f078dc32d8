#include "core/db/DatabaseAccessLock.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <type_traits>

namespace {

const char* const kChildVariable = "RUVOL_DB_WRITER_FILE";
constexpr int kRounds = 150;

// One workstation's share of the work: each round draws the next number of
// the counter and writes a row with it, in one transaction.
bool drawNumbers(const QString& file, const QString& who) {
    clsDatabase db(file);
    if (!db.IsOpen())
        return false;
    for (int i = 0; i < kRounds; ++i) {
        if (!db.BeginTrans())
            return false;
        long error = 0;
        RecordsetPtr rs = db.ADORecordset("SELECT Wert FROM Zaehler WHERE Name = 'Beleg'", &error);
        if (error != 0 || rs->Eof())
            return false;
        const int number = rs->Value("Wert").toInt() + 1;
        db.ADORecordset(QStringLiteral("UPDATE Zaehler SET Wert = %1 WHERE Name = 'Beleg'").arg(number),
                        &error);
        if (error == 0)
            db.ADORecordset(
                QStringLiteral("INSERT INTO Beleg (Nr, Von) VALUES (%1, '%2')").arg(number).arg(who), &error);
        if (error != 0 || !db.CommitTrans())
            return false;
        QThread::msleep(1);
    }
    return true;
}

class MultiProcessTest : public RuvolTest {};

// Runs only as the second process started by the test below.
TEST_F(MultiProcessTest, SecondWorkstation) {
    const QString file = qEnvironmentVariable(kChildVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second process of TwoProcessesWriteTheSameFile";
    EXPECT_TRUE(drawNumbers(file, "zwei"));
}

TEST_F(MultiProcessTest, TwoProcessesWriteTheSameFile) {
    const QString file = env.file("Rv710001.db");
    ASSERT_TRUE(clsDatabase::CreateDatabaseFile(file));
    {
        clsDatabase db(file);
        DbTest::run(db.GetConnection(),
                    {"CREATE TABLE Zaehler (Name TEXT(20), Wert LONG)",
                     "CREATE TABLE Beleg (Nr LONG, Von TEXT(10))", "CREATE UNIQUE INDEX Nr ON Beleg (Nr)",
                     "INSERT INTO Zaehler VALUES ('Beleg', 0)"});
    }
    QProcess second;
    SecondProcess::start(second, kChildVariable, file, "MultiProcessTest.SecondWorkstation");
    ASSERT_TRUE(second.waitForStarted());
    {
        // Start once the other workstation is at work, so the two overlap.
        clsDatabase watcher(file);
        for (int wait = 0; wait < 2000; ++wait) {
            if (DbTest::query(watcher.GetConnection(), "SELECT count(*) FROM Beleg") != "0")
                break;
            QThread::msleep(10);
        }
    }
    EXPECT_TRUE(drawNumbers(file, "eins"));
    ASSERT_TRUE(SecondProcess::passed(second));

    clsDatabase db(file);
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT Wert FROM Zaehler"), QString::number(2 * kRounds));
    EXPECT_EQ(
        DbTest::query(db.GetConnection(), "SELECT count(*), count(DISTINCT Nr), Min(Nr), Max(Nr) FROM Beleg"),
        QStringLiteral("%1|%1|1|%1").arg(2 * kRounds));
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT count(*) FROM Beleg WHERE Von = 'zwei'"),
              QString::number(kRounds));
    // The numbers of the two interleave: they really wrote at the same time.
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT (SELECT Min(Nr) FROM Beleg WHERE Von = 'eins') < "
                                                "(SELECT Max(Nr) FROM Beleg WHERE Von = 'zwei')"),
              "1");
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('\n').toStdString();
}

// A record of a task is held once, in this process too (the system's record
// locks do not tell a process from itself); another record stays free, the
// task's whole-file lock waits for its records, and the holder's end frees
// the record. Across processes the immediate invoices' print shows it.
TEST_F(MultiProcessTest, ARecordOfATaskIsHeldOnce) {
    using State = DatabaseAccessLock::State;
    using Record = DatabaseAccessLock::Record;
    const QString database = env.file(QStringLiteral("Rv710001.db"));
    const QString task = QStringLiteral("druck");
    {
        const DatabaseAccessLock first(database, task, Record{7});
        EXPECT_EQ(first.state(), State::Held);
        EXPECT_TRUE(DatabaseAccessLock(database, task, Record{7}).refused());
        EXPECT_EQ(DatabaseAccessLock(database, task, Record{8}).state(), State::Held);
        EXPECT_TRUE(DatabaseAccessLock(database, task).refused());
    }
    EXPECT_EQ(DatabaseAccessLock(database, task, Record{7}).state(), State::Held);
    EXPECT_EQ(DatabaseAccessLock(database, task).state(), State::Held);
}

// A workstation writes who it is into the lock file just after taking the
// lock: one refused in between waits a moment for that note instead of
// telling its user that someone unnamed holds the task.
TEST_F(MultiProcessTest, TheHolderIsNamedThoughItsNoteFollowsItsLock) {
    const QByteArray file = QFile::encodeName(env.file(QStringLiteral("auftrag.lock")));
    int locked[2], done[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Only calls a forked copy of a threaded process may make.
        const int descriptor = ::open(file.constData(), O_RDWR | O_CREAT, 0666);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char byte = 0;
        if (descriptor < 0 || ::fcntl(descriptor, F_SETLK, &lock) != 0 || ::write(locked[1], &byte, 1) != 1)
            ::_exit(1);
        const struct timespec moment = {0, 60 * 1000 * 1000};
        ::nanosleep(&moment, nullptr);
        const char note[] = "Kanzlei-2 (Huber)";
        const bool written = ::pwrite(descriptor, note, sizeof note - 1, 0) == ssize_t(sizeof note - 1);
        const bool released = ::read(done[0], &byte, 1) == 1;
        ::_exit(written && released ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    EXPECT_EQ(DatabaseAccessLock::Holder(DatabaseAccessLock::LockFile{QFile::decodeName(file)}),
              QStringLiteral("Kanzlei-2 (Huber)"));
    EXPECT_EQ(::write(done[1], &byte, 1), 1);
    int status = -1;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int end : {locked[0], locked[1], done[0], done[1]})
        ::close(end);
}

const char* const kOtherUserVariable = "RUVOL_LOCKS_OF_ANOTHER_USER";

// Runs only as the other workstation of the test below, as another system
// user: the shared firm's locks and entry are taken and made as this
// workstation's own; the private firm's lock file is refused, named with
// its cause, never passed over.
TEST_F(MultiProcessTest, AnotherUsersWorkstation) {
    const QStringList firms = qEnvironmentVariable(kOtherUserVariable).split('|');
    if (firms.size() != 2)
        GTEST_SKIP() << "runs only as the other workstation of LockFilesServeEveryUserTheFirmsFileLetsIn";
    using State = DatabaseAccessLock::State;
    EXPECT_EQ(DatabaseAccessLock(firms.at(0), DatabaseAccessLock::Kind::Use).state(), State::Held);
    EXPECT_EQ(DatabaseAccessLock(firms.at(0), QStringLiteral("bankeinzug")).state(), State::Held);
    const UserPresence entry(firms.at(0));
    EXPECT_EQ(UserPresence::entries(firms.at(0)).size(), 2);

    const DatabaseAccessLock refused(firms.at(1), QStringLiteral("bankeinzug"));
    EXPECT_EQ(refused.state(), State::Unsafe);
    const QString why = refused.refusalText(QString());
    // Whose the file is and what it has, beside what the database grants.
    EXPECT_TRUE(why.contains(QStringLiteral("bankeinzug.lock")) && why.contains(QStringLiteral("Recht")) &&
                why.contains(QStringLiteral("'root'")) && why.contains(QStringLiteral("rw-r--r--")) &&
                why.contains(QStringLiteral("rw-------")))
        << why.toStdString();
}

// The folder of the lock files and what is in it get the rights the firm's
// database file grants: a workstation of another system user takes its
// locks and leaves its entry where the file lets every user in, and is
// refused, naming the lock file, where the file is its owner's alone.
TEST_F(MultiProcessTest, LockFilesServeEveryUserTheFirmsFileLetsIn) {
    const auto everybody = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto everybodyEnters =
        everybody | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(env.folder(), everybodyEnters));
    const QString shared = env.file(QStringLiteral("Rv710001.db"));
    const QString own = env.file(QStringLiteral("Rv710002.db"));
    for (const QString& firm : {shared, own})
        ASSERT_TRUE(QFile(firm).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::setPermissions(shared, everybody));
    ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const DatabaseAccessLock use(shared, DatabaseAccessLock::Kind::Use);
    const UserPresence entry(shared);
    for (const QString& firm : {shared, own})
        ASSERT_EQ(DatabaseAccessLock(firm, QStringLiteral("bankeinzug")).state(),
                  DatabaseAccessLock::State::Held);

    QProcess other;
    if (!SecondProcess::startAsAnotherUser(other, kOtherUserVariable, shared + '|' + own,
                                           "MultiProcessTest.AnotherUsersWorkstation", env.folder()))
        GTEST_SKIP() << "no second system user to be had: only a test run by the superuser starts one";
    ASSERT_TRUE(SecondProcess::passed(other));
}

const char* const kUnusableVariable = "RUVOL_FIRM_WITH_A_FILE_THIS_USER_CANNOT_USE";

// Runs only as the other workstation of the test below: the firm is refused
// at once, and the message names the file and says what the parent test
// asks of it ("firm|word;word|plain": plain, none of the technical frame).
TEST_F(MultiProcessTest, AnotherUserMeetsAFirmFileItCannotUse) {
    const QStringList arguments = qEnvironmentVariable(kUnusableVariable).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the other workstation of AFirmFileAnotherUserCannotUseIsNamedAtOnce";
    const clsDatabase db(arguments.at(0));
    EXPECT_FALSE(db.IsOpen());
    const QString said = interaction().messageTexts().join('\n');
    for (const QString& word : arguments.at(1).split(';'))
        EXPECT_TRUE(said.contains(word)) << word.toStdString() << " in " << said.toStdString();
    if (arguments.at(2) == QLatin1String("plain")) {
        EXPECT_FALSE(said.contains(QStringLiteral("Auslöser"))) << said.toStdString();
    }
}

// A file of the firm that another user's workstation cannot use refuses the
// firm there at once, naming it: a pipe planted at the lock file's name,
// which that user may read but not write, never holds the opening (there is
// no writer to wait for); a journal file of the database that another user
// left to itself is named with its owner and rights, in the office's words.
TEST_F(MultiProcessTest, AFirmFileAnotherUserCannotUseIsNamedAtOnce) {
    ASSERT_EQ(::chmod(QFile::encodeName(env.folder()).constData(), 0777), 0);
    const QString firm = env.file(QStringLiteral("Rv710001.db"));
    ASSERT_TRUE(clsDatabase::CreateDatabaseFile(firm));
    ASSERT_EQ(::chmod(QFile::encodeName(firm).constData(), 0666), 0);
    const QString lockFile = UserPresence::folderOf(firm) + QStringLiteral("/zugriff.lock");
    struct Case {
        const char* name;
        QString planted;
        std::function<bool(const QByteArray& at)> plant;
        QString expected; // words of the message, ';' between them
        const char* frame;
    };
    const Case cases[] = {
        {"a pipe at the lock file", lockFile,
         [](const QByteArray& at) {
             return ::mkfifo(at.constData(), 0644) == 0 && ::chmod(at.constData(), 0644) == 0;
         },
         QStringLiteral("zugriff.lock"), "any"},
        {"another user's journal file", firm + QStringLiteral("-shm"),
         [](const QByteArray& at) {
             QFile journal(QFile::decodeName(at));
             return journal.open(QIODevice::WriteOnly) && ::chmod(at.constData(), 0600) == 0;
         },
         QStringLiteral("Rv710001.db-shm;'root';rw-------;rw-rw-rw-"), "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const DatabaseAccessLock made(firm, DatabaseAccessLock::Kind::Use);
        } // the firm's folder of lock files
        QFile::remove(c.planted);
        ASSERT_TRUE(c.plant(QFile::encodeName(c.planted)));
        QProcess other;
        if (!SecondProcess::startAsAnotherUser(
                other, kUnusableVariable, firm + '|' + c.expected + '|' + QLatin1String(c.frame),
                "MultiProcessTest.AnotherUserMeetsAFirmFileItCannotUse", env.folder()))
            GTEST_SKIP() << "no second system user to be had: only a test run by the superuser starts one";
        // The second process needs some seconds to start on a busy machine; a
        // hang on the pipe would last for good.
        ASSERT_TRUE(other.waitForFinished(30000)) << "the firm's opening hangs";
        EXPECT_TRUE(SecondProcess::passed(other));
        ASSERT_TRUE(QFile::remove(c.planted));
    }
}

// A plain number says neither a record nor a wait: it does not compile, so a
// record's claim cannot silently become a wait for the whole task.
static_assert(!std::is_constructible_v<DatabaseAccessLock, QString, QString, int>);
static_assert(!std::is_constructible_v<DatabaseAccessLock, QString, QString, qint64>);
static_assert(!std::is_constructible_v<DatabaseAccessLock, QString, DatabaseAccessLock::Kind, int>);
static_assert(std::is_constructible_v<DatabaseAccessLock, QString, QString, DatabaseAccessLock::Record>);
static_assert(std::is_constructible_v<DatabaseAccessLock, QString, QString, std::chrono::milliseconds>);

} // namespace
