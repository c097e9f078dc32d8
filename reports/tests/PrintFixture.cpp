/*
 * Builds the company database that the print tests share and gives them paths for projects and
 * results. SetUp collects the statements and hands them to execute, which creates the database
 * file on its first call; later calls add to the same file, so a derived fixture can bring its own
 * tables.
 */
#include "PrintFixture.h"

#include "core/db/clsDatabase.h"
#include "core/base/ProcessValues.h"
#include "reports/clsLLDesign.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void PrintTest::SetUp() {
    QStringList statements{
        "CREATE TABLE FS (ID AUTOINCREMENT, Firmenkopf1 TEXT(50), AngezeigteWaehrung INTEGER, Code_Land "
        "BYTE, "
        "Mehrwertsteuer SINGLE, Hauptgebuehr SINGLE, Euro_Ausweisen LOGICAL)",
        "INSERT INTO FS (Firmenkopf1, AngezeigteWaehrung, Code_Land, Mehrwertsteuer, Euro_Ausweisen) "
        "VALUES ('Rauchfangkehrer Muster', 0, 0, 20, True)",
        "CREATE TABLE DS (ID AUTOINCREMENT, KNR TEXT(10), Name TEXT(50), Ort TEXT(30), Betrag DOUBLE, "
        "Stichtag DATE, EMail TEXT(60))"};
    // Row 3 becomes KNR 1003, "Kunde 3", Graz, 4.5 and the third of December. The literal is
    // month/day/year with i as the day, so the loop cannot go past 31.
    for (int i = 1; i <= 20; ++i)
        statements.append(QStringLiteral("INSERT INTO DS (KNR, Name, Ort, Betrag, Stichtag, EMail) VALUES "
                                         "('%1', 'Kunde %2', '%3', %4, #12/%5/2026#, 'kunde%2@example.at')")
                              .arg(1000 + i)
                              .arg(i)
                              .arg(i <= 10 ? "Graz" : "Linz")
                              .arg(i * 1.5)
                              .arg(i));
    execute(statements);
}

void PrintTest::execute(const QStringList& statements) {
    const QString path = clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer);
    if (!QFile::exists(path)) {
        ASSERT_TRUE(clsDatabase::CreateDatabaseFile(path));
    }
    // Each call opens the database for itself and lets go of it on return.
    clsDatabase db(path);
    ASSERT_TRUE(db.IsOpen());
    for (const QString& sql : statements)
        db.GetConnection().Execute(sql);
}

// Returns a null string if the file cannot be opened.
QString PrintTest::writeProject(const QString& fileName, const QByteArray& json) {
    QFile file(env.file(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(json);
    return file.fileName();
}

QString PrintTest::shippedForm(const QString& fileName) {
    // Starts from the path of this source file, so the source tree must still be where it was
    // compiled.
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../../forms/") + fileName);
}

QString PrintTest::outputFile(const QString& fileName) {
    // Files from an earlier run stay here, so a test that reads its result should remove the old
    // one first.
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/report-output"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(fileName);
}

int PrintTest::dialogRequests() const {
    int count = 0;
    // The cast is needed because interaction() is not const; the requests are only read.
    for (const auto& r : const_cast<PrintTest*>(this)->interaction().requests())
        count += r.kind == QLatin1String("dialog");
    return count;
}

void PrintTest::printToPdfOnly(clsLLDesign& print) {
    print.SetOptionenDialog(false);
    print.SetPreview(false);
    print.SetPDFDruck(true);
    print.SetPDFOnly(true);
}
