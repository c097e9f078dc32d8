// The main window's maintenance routines on a real company database.
#include "ShellFixture.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "shell/MaintenanceRoutines.h"

#include <QDir>
#include <QFile>

namespace {

class Maintenance : public ShellTest {
protected:
    void SetUp() override { env.installCompanyDatabase(); }

    static void run(const QString& sql) {
        clsDatabase db;
        ASSERT_NE(db.ADORecordset(sql), nullptr) << qPrintable(sql);
    }
    static QString column(const QString& sql) {
        clsDatabase db;
        QStringList values;
        for (RecordsetPtr rows = db.ADORecordset(sql); rows && !rows->Eof(); rows->MoveNext())
            values << rows->Value(0).toString();
        return values.join(QLatin1Char(' '));
    }
};

TEST_F(Maintenance, InvoiceLinesAreConvertedOnceAndOnlyAfterYes) {
    run("UPDATE FS SET Euro_Kurs = 13.7603");
    run("INSERT INTO RGDetail (ID_RGDetail, RGDET_Betrag, RGDET_EinzelPreis, UmgerechnetEuro) VALUES (1, 1376.03, NULL, False)");
    run("INSERT INTO RGDetail (ID_RGDetail, RGDET_Betrag, UmgerechnetEuro) VALUES (2, 100, True)");

    interaction().answerMessage(MsgResult::No);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Es werden 1 Rechnungszeilen geändert. Wollen Sie das wirklich?"));
    EXPECT_EQ(column("SELECT RGDET_Betrag FROM RGDetail ORDER BY ID_RGDetail"), QStringLiteral("1376.03 100"));

    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    EXPECT_EQ(column("SELECT RGDET_Betrag & '/' & RGDET_EinzelPreis FROM RGDetail ORDER BY ID_RGDetail"),
              QStringLiteral("100/0 100/"));
    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::RechnungsdetailsUmrechnen();
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Es werden 0 Rechnungszeilen geändert. Wollen Sie das wirklich?"));
}

TEST_F(Maintenance, CompactFreesSpaceAndIsRefusedWhileAnotherConnectionIsOpen) {
    run("CREATE TABLE Ballast (ID LONG, Text MEMO)");
    for (int i = 0; i < 200; ++i)
        run(QStringLiteral("INSERT INTO Ballast (ID, Text) VALUES (%1, String(4000, 'x'))").arg(i));
    run("DROP TABLE Ballast");
    EXPECT_GT(clsDatabase().KomprimierbareGroesse(), 0);

    int closed = 0;
    int reopened = 0;
    {
        clsDatabase other; // another window still holds the file
        MaintenanceRoutines::DatenbankKomprimieren([&closed] { ++closed; }, [&reopened] { ++reopened; });
        EXPECT_TRUE(interaction().messageTexts().last().contains(QStringLiteral("noch von anderen Fenstern")));
        EXPECT_GT(other.KomprimierbareGroesse(), 0);
    }
    MaintenanceRoutines::DatenbankKomprimieren([&closed] { ++closed; }, [&reopened] { ++reopened; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(reopened, 2);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        QStringLiteral("Die Datenbank wurde repariert & komprimiert. Die Größe vorher war ")));
    EXPECT_EQ(clsDatabase().KomprimierbareGroesse(), 0);
}

TEST_F(Maintenance, TestCompanyGetsACheckedCopyAfterYes) {
    run("UPDATE FS SET Firmenkopf1 = 'Original'");
    const QString target = clsDatabase::CompanyDatabasePath(99);
    interaction().answerMessage(MsgResult::No);
    MaintenanceRoutines::TestfirmaAktualisieren();
    EXPECT_FALSE(QFile::exists(target));

    interaction().answerMessage(MsgResult::Yes);
    MaintenanceRoutines::TestfirmaAktualisieren();
    EXPECT_EQ(interaction().messageTexts().last(), QStringLiteral("Kopieren erfolgreich!"));
    clsDatabase copy(target);
    RecordsetPtr firm = copy.ADORecordset(QStringLiteral("SELECT Firmenkopf1 FROM FS"));
    ASSERT_TRUE(firm && !firm->Eof());
    EXPECT_EQ(firm->Value(0).toString(), QStringLiteral("Original"));

    Globales::AktuelleFirmennummer = 99;
    MaintenanceRoutines::TestfirmaAktualisieren();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Sie können die Testfirma")));
}

TEST_F(Maintenance, DirectDebitFileGoesToTheChosenFolder) {
    const QString name = QStringLiteral("DTAus.txt");
    QDir(env.file(QString())).mkpath(QStringLiteral("stick"));
    const QString stick = env.file(QStringLiteral("stick"));

    interaction().answerFile(stick);
    MaintenanceRoutines::BankdateiKopieren();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Es gibt keine Datei mit dem Namen")));

    QFile file(env.file(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("LASTSCHRIFT");
    file.close();
    interaction().answerFile(stick);
    MaintenanceRoutines::BankdateiKopieren();
    EXPECT_TRUE(interaction().messageTexts().last().endsWith(QStringLiteral("' wurde erfolgreich kopiert.")));
    QFile copy(QDir(stick).filePath(name));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("LASTSCHRIFT"));

    interaction().answerFile(env.file(QString()));
    MaintenanceRoutines::BankdateiKopieren();
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(QStringLiteral("Sie haben in den Grundeinstellungen")));
}

TEST_F(Maintenance, NoFormUpdateForThisVersion) {
    MaintenanceRoutines::Formularupdate(QStringLiteral("7.01"));
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Für die aktuelle Version ist kein Formularupdate vorgesehen!"));
}

} // namespace
