/*
 * Runs the sqlite3 command-line shell as a child process against a company database and compares
 * what it prints with what the program's own connection reads. Both tests go through shell(),
 * which starts a new process per call, so nothing but the database file carries over from one
 * statement to the next. One test leaves the extension out and expects the shell to fail at the
 * check; the other loads it and goes through checking, reading, writing and refused writes.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The sqlite3 shell on a company database, with or without our extension,
// loaded as the README tells the user to load it.
class SqliteExtensionTest : public RuvolTest {
protected:
    struct Shell {
        int exitCode = -1;
        QString output;
        QString errors;
    };

    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        ASSERT_TRUE(db->IsOpen());
        DbTest::run(db->GetConnection(), {"INSERT INTO DS (KNR, NAME1) VALUES ('0815', 'Maier')"});
    }

    static QString extension() {
        const QFileInfo built(QStringLiteral(RUVOL_SQLITE_EXTENSION));
        // completeBaseName() cuts off the last suffix; SQLite's .load tries the platform's own
        // suffix when the bare name does not open.
        return built.absoluteDir().filePath(built.completeBaseName()); // without ".so", as typed
    }

    Shell shell(const QString& sql, bool loadExtension = true) {
        QStringList arguments;
        // -cmd runs before the SQL argument, so the extension is in place when the statement is
        // prepared.
        if (loadExtension)
            arguments << QStringLiteral("-cmd") << QStringLiteral(".load ") + extension();
        arguments << clsDatabase::CompanyDatabasePath(1) << sql;
        QProcess process;
        process.start(QStringLiteral("sqlite3"), arguments);
        // EXPECT, since an ASSERT macro cannot return from a function that has a result. The wait
        // also fails when the program could not be started at all.
        EXPECT_TRUE(process.waitForFinished(30000)) << "the sqlite3 shell must be installed";
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(process.readAllStandardError()).trimmed()};
    }

    std::unique_ptr<clsDatabase> db;
};

TEST_F(SqliteExtensionTest, WithoutTheExtensionTheShellCannotCheckTheDatabase) {
    const Shell checked = shell(QStringLiteral("PRAGMA integrity_check;"), false);
    EXPECT_NE(checked.output, QStringLiteral("ok"));
    // Either a missing collation or a missing jet_ function may stop the shell first, so both
    // names count.
    EXPECT_TRUE(checked.errors.contains(QStringLiteral("JETNOCASE")) ||
                checked.errors.contains(QStringLiteral("jet_")))
        << checked.errors.toStdString();
}

TEST_F(SqliteExtensionTest, TheShellChecksReadsAndWritesUnderTheColumnRules) {
    const Shell checked = shell(QStringLiteral("PRAGMA integrity_check;"));
    EXPECT_EQ(checked.exitCode, 0) << checked.errors.toStdString();
    EXPECT_EQ(checked.output, QStringLiteral("ok"));

    const Shell plan = shell(QStringLiteral("EXPLAIN QUERY PLAN SELECT NAME1 FROM DS WHERE KNR = '0815';"));
    EXPECT_TRUE(plan.output.contains(QStringLiteral("USING INDEX")) ||
                plan.output.contains(QStringLiteral("USING COVERING INDEX")))
        << plan.output.toStdString() << plan.errors.toStdString();
    // the collation compares as the program does: case does not count
    EXPECT_EQ(shell(QStringLiteral("SELECT NAME1 FROM DS WHERE KNR = '0815' AND NAME1 = 'MAIER';")).output,
              QStringLiteral("Maier"));

    const Shell inserted = shell(QStringLiteral("INSERT INTO DS (KNR, NAME1) VALUES ('0999', 'Huber');"));
    EXPECT_EQ(inserted.exitCode, 0) << inserted.errors.toStdString();
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT NAME1 FROM DS WHERE KNR = '0999'"), "Huber");

    // The name has 51 characters, the second value is text for a number column, and 3000000000
    // lies beyond 2147483647, the largest signed 32-bit number.
    const struct {
        const char* sql;
        const char* message;
    } refused[] = {
        {"INSERT INTO DS (KNR, NAME1) VALUES ('0998', 'Ein Name, der länger ist als fünfunddreißig Zeichen');",
         "Feld zu klein"},
        {"INSERT INTO DS (KNR, Kundensprache) VALUES ('0997', 'Deutsch');", "unverträglich"},
        {"INSERT INTO DS (KNR, Kundensprache) VALUES ('0996', 3000000000);", "Numerischer Feldüberlauf"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.sql);
        const Shell broken = shell(QString::fromUtf8(r.sql));
        EXPECT_NE(broken.exitCode, 0);
        EXPECT_TRUE(broken.errors.contains(QString::fromUtf8(r.message))) << broken.errors.toStdString();
    }
    // 0815 from SetUp and 0999 from the shell make 2; the refused rows left nothing behind.
    EXPECT_EQ(DbTest::query(db->GetConnection(), "SELECT Count(*) FROM DS"), "2");
}

} // namespace
