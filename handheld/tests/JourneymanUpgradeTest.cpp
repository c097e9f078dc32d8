/*
 * Checks how journeymen's database files are brought to the current layout, once directly through
 * JourneymanUpgrade::Apply and otherwise through Globales::GesellendatenbankenAktualisieren with
 * the messages it shows. The tests put old, new, missing or garbage files in place, run the
 * upgrade and then read columns, rows and written XML files back. Answers to messages have to be
 * queued before the run, because it asks while it executes; 6 agrees and 7 declines. The recorded
 * requests are then checked by position, so the order of the messages is part of what is tested.
 */
#include "handheld/JourneymanUpgrade.h"

#include "JourneymanFixture.h"
#include "core/base/ProcessValues.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/TableDefinition.h"
#include "core/ui/ShowMessage.h"
#include "handheld/clsEKKDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The tables the upgrade changes, as the handhelds of the first version
// knew them, with a row each.
const QStringList kOldLayout = {
    "CREATE TABLE Kunden ([ID] LONG CONSTRAINT PrimaryKey PRIMARY KEY, [GeselleID] LONG, [KNR] TEXT(13), "
    "[Name] TEXT(30), [Telefon] TEXT(25), [Barzahler] LOGICAL, [Erledigt] LOGICAL, [Anmerkung] MEMO)",
    "CREATE TABLE Optionen ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [LetzteAenderungPC] DATE, "
    "[GeselleID] LONG, [Drucker] LOGICAL)",
    "CREATE TABLE Evidenz ([ID] AUTOINCREMENT CONSTRAINT PrimaryKey PRIMARY KEY, [KundenID] LONG, "
    "[EvidenzID] LONG, [Anlage] TEXT(30), [Erledigt] LOGICAL, [ErledigtDatum] DATE)",
    "INSERT INTO Kunden (ID, KNR, Name, Barzahler) VALUES (42, '0042', 'Huber', True)",
    "INSERT INTO Optionen (GeselleID, Drucker) VALUES (3, True)",
    "INSERT INTO Evidenz (KundenID, EvidenzID, Anlage) VALUES (42, 7, 'Kessel')",
};

// Joins the parts with dots and without padding, so 7, 1 and 0 give "7.1.0". The same text is
// expected in the Version column and in Optionen.xml.
QString programVersionText() {
    const SchemaUpgrade::Version v = SchemaUpgrade::programVersion();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

// Lower-case column names of a table.
QStringList columnsOf(const QString& path, const QString& table) {
    // The connection lives for this call alone, so a later call reads the columns as the file has
    // them by then.
    SqliteConnection connection(path);
    QStringList names;
    for (const ColumnInfo& column : connection.file().catalogue().columns(table))
        names << column.name.toLower();
    // Sorted and in lower case, two lists compare equal whatever the order or spelling of the
    // columns in the file.
    names.sort();
    return names;
}

// Runs the upgrade on one file without the questions around it and returns its failures; an empty
// list means that nothing went wrong. The number has to be set before DBInitialize, which opens
// that journeyman's file. A failed opening is recorded by the EXPECT, but Apply still runs.
QStringList applyTo(int number) {
    clsEKKDatabase database;
    database.SetDatenBankNummer(number);
    EXPECT_TRUE(database.DBInitialize());
    return JourneymanUpgrade::Apply(database).failures;
}

} // namespace

using JourneymanUpgradeRun = JourneymanTest;

// File 1 starts with the old tables and file 2 with the current layout, so the two can be compared
// after the upgrade. Running file 1 twice shows that the steps can be repeated on a file that
// already has them.
TEST_F(JourneymanUpgradeRun, EveryStatementBringsAnOldFileToTheLayoutOfANewOneAndASecondRunIsClean) {
    clsDatabase::CreateDatabaseFile(databaseOf(1));
    exec(databaseOf(1), kOldLayout);
    createDatabase(2);
    EXPECT_EQ(applyTo(1), QStringList());
    EXPECT_EQ(applyTo(2), QStringList());
    EXPECT_EQ(applyTo(1), QStringList()) << "a current file needs nothing";

    SqliteConnection upgraded(databaseOf(1));
    // Walks the upgrade's own list of steps, so a step added there is checked here without a
    // change to the test.
    for (const JourneymanUpgrade::Step& step : JourneymanUpgrade::Steps()) {
        ColumnCatalogue& catalogue = upgraded.file().catalogue();
        for (const QString& name : step.names) {
            // The names of a step are looked up as columns for this kind alone; for the other
            // kinds the test asks just for the table.
            if (step.kind == JourneymanUpgrade::Step::AddColumns) {
                EXPECT_TRUE(catalogue.column(step.table, name)) << step.sql.toStdString();
            }
        }
        EXPECT_TRUE(catalogue.tableExists(step.table)) << step.sql.toStdString();
    }
    TableDefinition settings;
    // ASSERT rather than EXPECT, since the key check below means nothing when the definition could
    // not be read.
    ASSERT_TRUE(TableDefinition::read(upgraded.file().handle(), QStringLiteral("Einstellungen"), settings));
    EXPECT_TRUE(settings.hasNamedItem(QStringLiteral("PrimaryKey")));
    // A new file has every column the upgrade gives an old one.
    for (const QString& table : {QStringLiteral("Kunden"), QStringLiteral("Optionen"), QStringLiteral("Evidenz"),
                                 QStringLiteral("Einstellungen"), QStringLiteral("Anmerkungen")}) {
        // The comparison goes one way: a column of file 1 that file 2 lacks fails, while file 2
        // may have more columns than file 1.
        const QStringList created = columnsOf(databaseOf(2), table);
        for (const QString& column : columnsOf(databaseOf(1), table))
            EXPECT_TRUE(created.contains(column)) << table.toStdString() << "." << column.toStdString();
    }
    // The old row has to survive with its values, including the leading zeros of '0042', which a
    // conversion to a number would lose.
    EXPECT_EQ(rows(databaseOf(1), "SELECT ID, KNR, Name, Barzahler FROM Kunden"),
              (QList<QVariantList>{{42, QStringLiteral("0042"), QStringLiteral("Huber"), true}}));
    // The old Optionen table has no Version column, so both the column and its value come from the
    // upgrade. Reading with value(0) gives an empty variant instead of a crash if there is no row.
    EXPECT_EQ(rows(databaseOf(1), "SELECT Version FROM Optionen").value(0).value(0).toString(),
              programVersionText());
    EXPECT_EQ(rows(databaseOf(1), "SELECT Anlage FROM Evidenz").value(0).value(0).toString(), QStringLiteral("Kessel"));
}

TEST_F(JourneymanUpgradeRun, ARefusalChangesNothing) {
    addJourneyman(1);
    clsDatabase::CreateDatabaseFile(databaseOf(1));
    exec(databaseOf(1), kOldLayout);
    // Taken after the old tables exist, as the state that the refused run has to leave behind.
    const QStringList before = columnsOf(databaseOf(1), QStringLiteral("Kunden"));
    interaction().answerMessage(7);
    // The 0 stands for all journeymen, as the question about ALLE Handhelds below shows; a number
    // such as 7 picks one.
    Globales::GesellendatenbankenAktualisieren(false, 0);
    // The question and the notice about the refusal. ASSERT stops here on another count, because
    // the next lines index into the list.
    ASSERT_EQ(interaction().requests().size(), 2);
    EXPECT_TRUE(interaction().requests()[0].text.startsWith(QStringLiteral(
        "Sie müssen vor dem Aktualisieren der Gesellendatenbanken ALLE Handhelds synchronisiert")));
    EXPECT_EQ(interaction().requests()[1].text, QStringLiteral("Die Aktualisierung wurde NICHT durchgeführt!"));
    EXPECT_EQ(interaction().requests()[1].title, Globales::MessageCaption(QStringLiteral("Ruvol 7100")));
    EXPECT_EQ(columnsOf(databaseOf(1), QStringLiteral("Kunden")), before);
}

// The upgrade speaks German for every firm: its texts exist in German only.
TEST_F(JourneymanUpgradeRun, TheQuestionNamesTheHandheldInGermanForAnItalianFirmToo) {
    addJourneyman(7);
    Globales::AktuelleSprache = 1;
    interaction().answerMessage(7);
    Globales::GesellendatenbankenAktualisieren(false, 7);
    // Set back before the first ASSERT, which leaves the test on failure and would otherwise hand
    // the Italian setting on to later tests.
    Globales::AktuelleSprache = 0;
    ASSERT_FALSE(interaction().requests().isEmpty());
    EXPECT_TRUE(interaction().requests()[0].text.startsWith(QStringLiteral(
        "Sie müssen vor dem Aktualisieren der Gesellendatenbanken das Handheld Nr. 007 synchronisiert haben!")))
        << qPrintable(interaction().requests()[0].text);
}

// Journeyman 1 has an old file, 2 has none and 3 has one that is no database. The run has to carry
// on past the third and still finish the other two.
TEST_F(JourneymanUpgradeRun, NetworkRunCreatesAMissingFileAfterAskingAndCollectsFailures) {
    for (int number : {1, 2, 3})
        addJourneyman(number);
    QFile garbage(databaseOf(3));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("keine Datenbank");
    // Closing writes the text out, so the run finds it on disk.
    garbage.close();
    clsDatabase::CreateDatabaseFile(databaseOf(1));
    exec(databaseOf(1), kOldLayout);
    interaction().answerMessage(6); // synchronised
    interaction().answerMessage(6); // create journeyman 2's file
    Globales::GesellendatenbankenAktualisieren(true, 0);
    const auto& asked = interaction().requests();
    // In order: the question about synchronising, the question about creating file 2, the
    // collected failures and the instructions for copying.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_TRUE(asked[1].text.contains(QStringLiteral("Gesellen 002")));
    EXPECT_TRUE(asked[2].text.startsWith(QStringLiteral("Meldungen: \nGeselle 003: ")));
    EXPECT_TRUE(asked[2].text.contains(QDir::toNativeSeparators(databaseOf(3))));
    // A journeyman whose file was upgraded does not turn up among the failures.
    EXPECT_FALSE(asked[2].text.contains(QStringLiteral("Geselle 001")));
    // What applies here: each file goes over the network to its handheld.
    EXPECT_TRUE(asked[3].text.startsWith(QStringLiteral("Kopieren Sie jetzt jede Gesellendatenbank über das "
                                                        "Netzwerk auf das Handheld ihres Gesellen")));
    EXPECT_TRUE(
        asked[3].text.contains(QStringLiteral("- Geselle 002: ") + QDir::toNativeSeparators(databaseOf(2))));
    // The list of files follows the instructions at once: no further step to take.
    EXPECT_TRUE(asked[3].text.contains(QStringLiteral("verloren.\n\n- Geselle 001: ")));
    // File 2 was created by the run and file 1 upgraded from a layout without this column, so both
    // ways have to lead to it.
    EXPECT_TRUE(columnsOf(databaseOf(2), QStringLiteral("Evidenz")).contains(QStringLiteral("objekt")));
    EXPECT_TRUE(columnsOf(databaseOf(1), QStringLiteral("Evidenz")).contains(QStringLiteral("objekt")));
    EXPECT_TRUE(QFileInfo::exists(env.file(QStringLiteral("GES_1/Optionen.xml")))) << "the version was written";
}

// Journeyman 1 is registered but gets no file, which shows that a run for number 7 leaves the
// others alone.
TEST_F(JourneymanUpgradeRun, SingleJourneymanRunTellsHowToCopyTheFileWithoutTheDeviceLink) {
    addJourneyman(1);
    addJourneyman(7);
    createDatabase(7);
    exec(databaseOf(7), {"INSERT INTO Optionen (GeselleID) VALUES (7)"});
    // The copy of a table the upgrade leaves alone stays; missing ones are written.
    QDir().mkpath(env.file(QStringLiteral("GES_7")));
    // The same object is opened for writing now and for reading after the run, so it has to be
    // closed in between.
    QFile untouched(env.file(QStringLiteral("GES_7/Signatur.xml")));
    ASSERT_TRUE(untouched.open(QIODevice::WriteOnly));
    untouched.write("vom letzten Export");
    untouched.close();
    // One answer is enough: file 7 exists, so there is no question about creating it.
    interaction().answerMessage(6);
    Globales::GesellendatenbankenAktualisieren(false, 7);
    const auto& asked = interaction().requests();
    // The question and the instructions; with no failure there is no message with a list of
    // failures between them.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("das Handheld Nr. 007 synchronisiert")));
    EXPECT_TRUE(asked[1].text.startsWith(QStringLiteral("Kopieren Sie jetzt jede Gesellendatenbank über das "
                                                        "Netzwerk")));
    // endsWith also shows that no other journeyman's file follows in the list.
    EXPECT_TRUE(
        asked[1].text.endsWith(QStringLiteral("- Geselle 007: ") + QDir::toNativeSeparators(databaseOf(7))));
    EXPECT_FALSE(QFileInfo::exists(databaseOf(1))) << "only journeyman 7 was meant; no file is created";
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("vom letzten Export"));
    QFile options(env.file(QStringLiteral("GES_7/Optionen.xml")));
    ASSERT_TRUE(options.open(QIODevice::ReadOnly));
    // Unlike Signatur.xml, this copy has to carry the new version, because the upgrade writes it
    // into Optionen.
    EXPECT_TRUE(options.readAll().contains(programVersionText().toUtf8()));
    EXPECT_TRUE(QFileInfo::exists(env.file(QStringLiteral("GES_7/Kunden.xml"))));
}
