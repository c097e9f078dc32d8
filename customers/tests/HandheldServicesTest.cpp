// "Aktuelle Leistungen": the customer's services as they stand on the
// journeymen's handhelds, read from their databases without changing them.
#include "customers/HandheldServices.h"

#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

using HandheldServicesTest = RuvolTest;

// Runs the script on a new or existing database at the path. It returns void because ASSERT_EQ
// leaves the function with a plain return, which also means the caller carries on after a failed
// open.
void writeHandheld(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message belongs to SQLite and must be freed with its own function; null, as after
    // success, is allowed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A log that can't be opened gives an empty text, so the checks on it fail with their message.
QString logText() {
    QFile file(Globales::AppFile(QStringLiteral("Logfile.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(HandheldServicesTest, ListsTheCustomersServicesPerJourneymanAndSkipsWhatCannotBeRead) {
    // Journeyman 1: his database in the program folder.
    writeHandheld(HandheldServices::DatabasePath(1),
                  "CREATE TABLE Leistungen (ID INTEGER PRIMARY KEY, KundenID INTEGER, LNR TEXT, "
                  "BauartLang TEXT, Monat INTEGER, Jahr INTEGER, Menge REAL, Kennung TEXT);"
                  "INSERT INTO Leistungen (KundenID, LNR, BauartLang, Monat, Jahr, Menge, Kennung) VALUES "
                  "(7, '1010', 'Fang bis 10 m', 3, 2026, 2, 'K'), (7, '2020', 'Kessel', 11, 2026, 1.5, 'X'), "
                  "(8, '1010', 'Fang', 3, 2026, 1, 'K');");
    // Journeyman 2: a file that is no database; journeyman 3: no file; journeyman 4:
    // a database without the table.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBGesellen02"),
                       env.file("kaputt.db"));
    QFile broken(env.file("kaputt.db"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Lacks the SQLite file header. Opening such a file can still succeed, and the error appears
    // with the first read.
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    writeHandheld(HandheldServices::DatabasePath(4), "CREATE TABLE Kunden (ID INTEGER);");
    const QByteArray before = [] {
        QFile file(HandheldServices::DatabasePath(1));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Customer 8's row is left out. Month 3 is padded to 03, the amount 1.5 gets a decimal comma,
    // and the Kennung follows it directly. Journeymen 2 to 4 add no heading.
    const QString text = HandheldServices::CurrentServicesText(7, {1, 2, 3, 4});
    EXPECT_EQ(text, QStringLiteral("\r\nLeistungen auf Gerät Geselle 1: \r\n"
                                   "1010: Fang bis 10 m, 03/2026  2K\r\n"
                                   "2020: Kessel, 11/2026  1,5X\r\n"));
    // What is missing from the text must be explained in the log, once for each kind of failure.
    const QString log = logText();
    for (const char* why : {"Gesellen 2", "Geselle 3 hat keine", "Gesellen 4"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(why))) << why << "\n" << log.toStdString();

    // read only: the handheld's file is as it was
    QFile after(HandheldServices::DatabasePath(1));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // A readable database without services for the customer still gets its heading, which sets it
    // apart from a skipped one.
    EXPECT_TRUE(HandheldServices::CurrentServicesText(9, {1}).endsWith(QStringLiteral("Geselle 1: \r\n")));
}

} // namespace
