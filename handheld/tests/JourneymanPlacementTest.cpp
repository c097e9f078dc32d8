#include "JourneymanFixture.h"
#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"
#include "handheld/clsEKKDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>

namespace journeyman_placement_test {

using JourneymanPlacement = JourneymanTest;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new journeyman database takes its name only where nothing stands: a
// link there, also one to a file that is not there, is neither replaced nor
// written through, and nothing of the new file is left.
TEST_F(JourneymanPlacement, ANewDatabaseNeverTakesTheNameOfALink) {
    ASSERT_TRUE(QDir().mkpath(env.file(QStringLiteral("fremd"))));
    const QString missing = env.file(QStringLiteral("fremd/Ges07.db"));
    const QString present = env.file(QStringLiteral("fremd/Brief.txt"));
    QFile letter(present);
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("Brief");
    letter.close();
    const QString path = databaseOf(7);
    for (const QString& pointsTo : {missing, present}) {
        SCOPED_TRACE(pointsTo.toStdString());
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(pointsTo, path));
        const QStringList before = QDir(QFileInfo(path).absolutePath())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        try {
            createDatabase(7);
            ADD_FAILURE() << "created";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.err.Description.contains(QStringLiteral("besteht bereits")))
                << error.err.Description.toStdString();
        }
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(contentOf(present), "Brief");
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before);
    }
}

// A copy larger than the blocks it is handed to the disk in meets a full
// disk halfway: the message names the copy, its folder and the full disk.
TEST_F(JourneymanPlacement, ALargeCopyOnAFullDiskNamesTheCopyAndTheFullDisk) {
    const QString folder = env.file(QStringLiteral("GES_2/"));
    addJourneyman(2);
    createDatabase(2);
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(2);
    ASSERT_TRUE(database.DBInitialize());
    database.ADORecordset(QStringLiteral("INSERT INTO Kunden (ID, KNR, Anmerkung) VALUES (1, '1', '%1')")
                              .arg(QString(400 * 1024, QLatin1Char('x'))));
    FilePlacement::InjectFaults({.rename = {}, .write = [](const QString& path) {
                                     return path.endsWith(QLatin1String("/Kunden.xml")) ? ENOSPC : 0;
                                 }});
    QString error;
    EXPECT_FALSE(database.Close(true, &error));
    FilePlacement::InjectFaults({});
    EXPECT_TRUE(error.contains(QStringLiteral("'Kunden.xml'"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(QDir::cleanPath(folder)))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Der Datenträger ist voll"))) << error.toStdString();
}

} // namespace journeyman_placement_test
