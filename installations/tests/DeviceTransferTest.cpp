/*
 * Tests both directions of the exchange with a measuring device: importing its records into
 * KDMessdaten and the Evidenz register, and sending customers to it. The helpers build a transfer
 * file in memory from lists of field lines, clsZIV turns it into records, and the imports run on
 * those records or through the window. The checks then compare the tables, the reject logs and the
 * scripted messages, opened documents and program starts. Device, port, program and database are
 * chosen by Registry values, which have to be set before the step that uses them. One scenario
 * also runs in a second process against the same database file.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/WindowCatalog.h"
#include "installations/DeviceMeasurementImport.h"
#include "installations/DeviceRegisterImport.h"
#include "installations/DeviceSettings.h"
#include "installations/DeviceUpload.h"
#include "installations/Install.h"
#include "installations/ZivCodePages.h"
#include "installations/clsZIV.h"
#include "installations/clsZIVMessdaten.h"
#include "installations/frmMessgeraeteUebernahme.h"
#include "installations/tests/support/InstallationFixture.h"
#include "testsupport/SecondProcess.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Takes the numbers of records read, assigned and rejected, in this order; the last two add up to
// the first in the expected texts below.
const QString importSummary = QStringLiteral(
    "Es wurden %1 Mess-Sätze für den Import in die Kessel-/Messdaten eingelesen. Davon konnten %2 zugeordnet "
    "werden und %3 konnten nicht zugeordnet werden.");
const QString registerSummary = QStringLiteral("Es wurden %1 Mess-Sätze für den Import in die Evidenzdaten "
                                               "eingelesen. Davon konnten %2 zugeordnet werden "
                                               "und %3 konnten nicht zugeordnet werden.");

// A line with its check character; a text starting with "!" gets a wrong one.
QByteArray transferLine(const QByteArray& text) {
    // Picks a character that is sure to differ from the right one: '1' where '0' would be correct,
    // otherwise '0'. The mark "!" itself is cut off and does not reach the file.
    if (text.startsWith('!'))
        return text.mid(1) + char(clsZIV::Pruefzeichen(text.mid(1)) == '0' ? '1' : '0') + '\r';
    return text + clsZIV::Pruefzeichen(text) + '\r';
}

// A measurement file with one record per list of field lines (each record
// begun by a field 21 line unless its list begins with one).
QByteArray transferFile(const QList<QList<QByteArray>>& records) {
    // The reader gets a complete file: two opening lines, the records and a closing line, each
    // with its own check character.
    QByteArray file = transferLine("  5G2") + transferLine("  6G");
    for (const auto& fields : records) {
        // Searches within the line instead of at its start, so that a deliberately damaged "!
        // 21G2" also counts as the start of a record and no sound one is put before it. The empty
        // check comes first because first() needs an element.
        if (fields.isEmpty() || !fields.first().contains(" 21G"))
            file += transferLine(" 21G1");
        for (const QByteArray& field : fields)
            file += transferLine(field);
    }
    return file + transferLine("  7G");
}

// 812/2 measured on 1 December: soot 1 and 2 (2 after rounding), CO2 11.2,
// loss 7.5, no oil.
const QList<QByteArray> measured812 = {
    " 25G812/2", " 23G20261201", " 22G0930", " 41G180.5", " 40G20",
    " 42G65",    " 52G11.2",     " 53G45",   " 90G7.5",   " 80G0.4",
    " 81G1",     " 82G2",        " 84G1",    " 32G1",     " 29GMessung mit Sonde Nr. 4711 des Geräts XYZ"};
// Names the installation in a field 26 of its own instead of after a slash in field 25, so both
// ways of addressing are covered. It leads to installation 3 of customer 812, which has no
// targets.
const QList<QByteArray> measured812by26 = {" 25G812", " 26G3", " 23G20261202", " 41G150",
                                           " 84G1",   " 52G9", " 90G6.1"};
// No customer 999 exists in the fixture, so this record is the one that has to be rejected.
const QList<QByteArray> unknownCustomer = {" 25G999/1", " 23G20261201", " 41G170"};

} // namespace

// Sets up customer 812 with installation 2, which has targets, and installation 3, which has none,
// and one register line numbered 2. Customer 4711 has neither installations nor register lines.
// Records for 812/2 can therefore go to both targets, while those for installation 3 find no
// register line.
class DeviceTransfer : public InstallationFixture {
protected:
    DeviceTransfer() {
        customer812 = addCustomer(QStringLiteral("812"), QStringLiteral("Huber"),
                                  {{QStringLiteral("STR"), QStringLiteral("Dorfplatz 1")}});
        addCustomer(QStringLiteral("4711"), QStringLiteral("Egger"));
        installation2 =
            addInstallation(customer812, 2, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("8"));
        installation3 = addInstallation(customer812, 3, QStringLiteral("NULL"), QStringLiteral("NULL"),
                                        QStringLiteral("NULL"));
        // The dates are written month first: the sweep in slot 1 is of 5 January and the
        // measurement in slot 2 of 10 January 2026. The register import has to find the right slot
        // of the two.
        exec(
            QStringLiteral("INSERT INTO Evidenz (KundenID, lfdNr, PrfArt1, BefDat1, PrfArt2, BefDat2) VALUES "
                           "(%1, 2, 'Kehrung', #01/05/2026#, 'Messung Öl', #01/10/2026#);")
                .arg(customer812));
    }

    // Hides the base fixture's functions of the same name. The three targets are put into the SQL
    // as they are, which is why the text NULL stores an empty target and a number needs no quotes.
    long addInstallation(long customerId, int keNr, const QString& rz, const QString& co2,
                         const QString& av) {
        exec(QStringLiteral(
                 "INSERT INTO KDKesseldaten (KundenID, KeNr, RZ, CO2, AV) VALUES (%1, %2, %3, %4, %5);")
                 .arg(customerId)
                 .arg(keNr)
                 .arg(rz, co2, av));
        // Takes the highest ID as that of the row just added, which holds as long as IDs ascend
        // and nobody else inserts in between.
        return scalar(QStringLiteral("SELECT Max(ID) FROM KDKesseldaten;")).toLongLong();
    }

    // The list is handed out as a shared pointer and so stays valid after the local reader is
    // gone.
    std::shared_ptr<clsZIVMessdaten> records(const QList<QList<QByteArray>>& fields) {
        clsZIV ziv;
        ziv.readMeasurementBytes(transferFile(fields));
        return ziv.zivMessdaten();
    }

    // Whether the reject log names the reason of a record.
    static ::testing::AssertionResult logHolds(const QString& path, const char* reason) {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "no log " << path.toStdString();
        const QString logged = ZivCodePages::fromAnsi(log.readAll());
        // Compares the whole line including its line end, so a reason that merely begins with the
        // expected text does not match. The log is decoded from the ANSI code page first, as the
        // reasons contain umlauts.
        if (logged.contains(QStringLiteral("Grund     : ") + QString::fromUtf8(reason) +
                            QStringLiteral("\r\n")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << logged.toStdString();
    }

    QStringList openedDocuments() const {
        QStringList paths;
        // The cast is needed because interaction() is called from a const method; the requests are
        // only read.
        for (const auto& request : const_cast<DeviceTransfer*>(this)->interaction().requests())
            if (request.kind == QStringLiteral("open document"))
                paths.append(request.text);
        return paths;
    }

    long customer812 = 0;
    long installation2 = 0;
    long installation3 = 0;
};

TEST_F(DeviceTransfer, MeasurementImportAssignsAssessesAndLogsTheRest) {
    const auto list = records({measured812, measured812by26, unknownCustomer});
    // Three records go in: two find their installation and 999/1 does not. A rejected record does
    // not make the run fail, so ok stays true while the log is written and opened.
    const DeviceImport::Result result = DeviceMeasurementImport().run(*list);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(interaction().messageTexts(), QStringList{importSummary.arg(3).arg(2).arg(1)});
    EXPECT_EQ(openedDocuments(), QStringList{DeviceSettings::measurementRejects()});
    QFile log(DeviceSettings::measurementRejects());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.startsWith(" \r\nKNR       : 999/1\r\n"));
    // Counts the record heads in the log, so an assigned record that was logged as well would be
    // noticed.
    EXPECT_EQ(logged.count("KNR       :"), 1);
    EXPECT_TRUE(logged.endsWith("Grund     : Keine Anlage 1 beim Kunden '999'\r\n"));

    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 2);
    RecordsetPtr row = db->GetConnection().Execute(
        QStringLiteral("SELECT * FROM KDMessdaten WHERE KDID = %1;").arg(installation2));
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(row->Value(QStringLiteral("MDDat")).toDate(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(row->Value(QStringLiteral("MAT")).toDouble(), 180.5);
    EXPECT_DOUBLE_EQ(row->Value(QStringLiteral("MCO2")).toDouble(), 11.2);
    EXPECT_EQ(row->Value(QStringLiteral("CO")).toInt(), 45);
    EXPECT_EQ(row->Value(QStringLiteral("RZ")).toInt(), 2);
    EXPECT_FALSE(row->Value(QStringLiteral("OEL")).toBool());
    EXPECT_TRUE(row->Value(QStringLiteral("Prf")).toBool());
    // Soot 2 above the target 1: the measurement fails.
    EXPECT_FALSE(row->Value(QStringLiteral("OK")).toBool());
    // Both texts are cut at 50 characters, in the first one in the middle of "eingelesen". In
    // Text2 the fuel and separator take up 24 of them, which leaves 26 for the remark of field 29:
    // "Messung mit Sonde Nr. 4711". The day in Text1 is a literal, so the check needs the
    // program's date to be 13.12.2026.
    EXPECT_EQ(row->Value(QStringLiteral("Text1")).toString(),
              QStringLiteral("Daten per Messdatenübernahme am 13.12.2026 eingele"));
    EXPECT_EQ(row->Value(QStringLiteral("Text2")).toString(),
              QStringLiteral("Brennstoff: Heizöl EL - Messung mit Sonde Nr. 4711"));

    // The installation without targets passes whatever its values.
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT OK FROM KDMessdaten WHERE KDID = %1;").arg(installation3)).toBool());
}

// A record without a loss value keeps none and is never assessed as
// passing; a negative loss is no measurement and goes to the log.
TEST_F(DeviceTransfer, TheLossLineDecidesWhatIsStoredAndAssessed) {
    // Each case goes to installation 3, which has no targets, so no limit can decide the result.
    // What remains is whether a loss is present: 0 is a value and passes, while a missing or empty
    // line gives Null and does not.
    const struct {
        const char* what;
        QList<QByteArray> lossLine;
        QVariant stored; // Null: stored without a loss value
        bool passes;
    } cases[] = {
        {"a loss", {" 90G6.1"}, 6.1, true},
        {"no loss line", {}, QVariant(), false},
        {"an empty loss line", {" 90G"}, QVariant(), false},
        {"a loss of 0", {" 90G0"}, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty table, since the records share their date and
        // installation and a row left from the case before would be the one read below.
        exec(QStringLiteral("DELETE FROM KDMessdaten;"));
        interaction().clear();
        DeviceMeasurementImport().run(
            *records({QList<QByteArray>{" 25G812", " 26G3", " 23G20261202", " 41G150", " 84G1", " 52G9"} +
                      c.lossLine}));
        RecordsetPtr row = db->GetConnection().Execute(QStringLiteral("SELECT Mav, OK FROM KDMessdaten;"));
        ASSERT_FALSE(row->Eof());
        // Null is compared before the number, because a Null converts to 0.0 and would look like
        // the measured loss of 0.
        EXPECT_EQ(row->Value(0).isNull(), c.stored.isNull());
        if (!c.stored.isNull()) {
            EXPECT_DOUBLE_EQ(row->Value(0).toDouble(), c.stored.toDouble());
        }
        EXPECT_EQ(row->Value(1).toBool(), c.passes);
    }

    exec(QStringLiteral("DELETE FROM KDMessdaten;"));
    interaction().clear();
    DeviceMeasurementImport().run(
        *records({{" 25G812", " 26G3", " 23G20261202", " 41G150", " 84G1", " 90G-2.5"}}));
    // The record is otherwise complete, so the negative loss alone keeps it out of the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 0);
    EXPECT_TRUE(logHolds(DeviceSettings::measurementRejects(), "Negativer Abgasverlust: '-2.5'"));
}

TEST_F(DeviceTransfer, ReadingTheSameRecordsAgainTakesNothingTwice) {
    const auto list = records({measured812, measured812by26});
    DeviceMeasurementImport().run(*list);
    interaction().clear();
    const DeviceImport::Result again = DeviceMeasurementImport().run(*list);
    EXPECT_TRUE(again.ok);
    // A record that is already stored still counts as assigned, not as rejected. The row count
    // stays at 2, and without rejects no log is written or opened.
    EXPECT_EQ(again.assigned, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 2);
    EXPECT_TRUE(openedDocuments().isEmpty());
    EXPECT_FALSE(QFile::exists(DeviceSettings::measurementRejects()));
}

TEST_F(DeviceTransfer, RecordsThatCannotBeReadGoToTheLogAndAFailureKeepsNothing) {
    // A line number or a date that is not one is logged, not imported.
    const auto unreadable = records({{" 25G812/zwei", " 23G20261201"}, {" 25G812/2"}});
    const DeviceImport::Result logged = DeviceMeasurementImport().run(*unreadable);
    EXPECT_TRUE(logged.ok);
    // The first record fails on "zwei" as its line number, the second because it carries no date
    // at all.
    EXPECT_EQ(logged.rejected, 2);

    // A value the table refuses (CO beyond a whole number's range) ends the
    // import: the record before it is rolled back, and no summary is shown.
    interaction().clear();
    // The order matters: the sound record is handled first, so an empty table afterwards proves
    // that its row was taken back. 99999999999 is far beyond 2147483647, the largest 32-bit
    // number.
    const auto failing = records({measured812, {" 25G812", " 26G3", " 23G20261202", " 53G99999999999"}});
    const DeviceImport::Result failed = DeviceMeasurementImport().run(*failing);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 0);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_FALSE(interaction().messageTexts().first().startsWith(QStringLiteral("Es wurden")));
}

namespace {

// The variable carries the path of the database file to the second process. When it is not set,
// the test that reads it skips itself.
const char* const kImportingWorkstation = "RUVOL_IMPORTING_WORKSTATION_FILE";

// Another operation of the workstation (a billing run, say) holds its
// transaction while the import runs, then rolls it back; later it rolls
// back another run of its own. The import is refused while the other run is
// open and never joins it, so no rollback takes back what it reported saved.
void importBesideAnotherOperation(const clsZIVMessdaten& list, ScriptedInteraction& interaction) {
    // A failed ASSERT leaves only this function, not the test that called it, so the caller's own
    // checks still run.
    clsDatabase billing;
    ASSERT_TRUE(billing.BeginTrans());
    // Changes a row inside the open transaction, which the callers use as a probe: the invoice
    // number has to be the old one again at the end.
    billing.ADORecordset(QStringLiteral("UPDATE FS SET RechnungNummer = RechnungNummer + 1;"));
    const DeviceImport::Result refused = DeviceMeasurementImport().run(list);
    EXPECT_FALSE(refused.ok);
    // The refusal has to be the only message; a summary beside it would report records as saved.
    ASSERT_EQ(interaction.messageTexts().size(), 1);
    EXPECT_TRUE(interaction.messageTexts().first().contains(
        QStringLiteral("von einem anderen Vorgang dieses Arbeitsplatzes geändert")))
        << qPrintable(interaction.messageTexts().first());
    ASSERT_TRUE(billing.RollbackTrans());

    interaction.clear();
    // The same list goes through once the other transaction has ended, so the refusal left nothing
    // behind that blocks a later run.
    const DeviceImport::Result imported = DeviceMeasurementImport().run(list);
    EXPECT_TRUE(imported.ok);
    EXPECT_EQ(imported.assigned, 1);
    EXPECT_EQ(interaction.messageTexts(), QStringList{importSummary.arg(1).arg(1).arg(0)});

    ASSERT_TRUE(billing.BeginTrans());
    // Deletes the imported row and rolls back. Had the import still been part of an open
    // transaction of this workstation, its row could be lost here as well.
    billing.ADORecordset(QStringLiteral("DELETE FROM KDMessdaten;"));
    ASSERT_TRUE(billing.RollbackTrans());
    // Counts through a fresh object and checks the error code first, so a failed query is not
    // mistaken for a count.
    clsDatabase reader;
    long error = 0;
    RecordsetPtr count = reader.ADORecordset(QStringLiteral("SELECT Count(*) FROM KDMessdaten;"), &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(count->Value(0).toInt(), 1);
}

} // namespace

TEST_F(DeviceTransfer, AnImportBesideAnotherOperationsTransactionKeepsWhatItReportedSaved) {
    const QVariant invoiceNumber = scalar(QStringLiteral("SELECT RechnungNummer FROM FS;"));
    importBesideAnotherOperation(*records({measured812}), interaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT RechnungNummer FROM FS;")), invoiceNumber);
}

// Runs only as the workstation started by the test below.
TEST_F(DeviceTransfer, ImportingWorkstation) {
    const QString file = qEnvironmentVariable(kImportingWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the workstation of TwoObjectsOfAnotherProcess";
    // Points this process to the database file of the starting test. It has to happen before the
    // function below creates its first clsDatabase, otherwise the import would go to this
    // process's own data and the other one would find nothing.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    importBesideAnotherOperation(*records({measured812}), interaction());
}

// The same in a process of its own; this process then finds on disk what
// the import reported, and nothing of the rolled-back runs.
TEST_F(DeviceTransfer, TwoObjectsOfAnotherProcess) {
    const QVariant invoiceNumber = scalar(QStringLiteral("SELECT RechnungNummer FROM FS;"));
    QProcess workstation;
    // Starts this test program again for the one named test and passes the file name in the
    // environment variable. The result is awaited before the tables are read, so both processes do
    // not work on them at once.
    SecondProcess::start(workstation, kImportingWorkstation, db->FileName(),
                         "DeviceTransfer.ImportingWorkstation");
    ASSERT_TRUE(SecondProcess::passed(workstation));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten WHERE KDID = %1;").arg(installation2))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RechnungNummer FROM FS;")), invoiceNumber);
}

// The same list before both imports: a sound record (installation 3 of
// customer 812) and a damaged one, which goes to each log with its reason
// and changes nothing.
TEST_F(DeviceTransfer, DamagedRecordsAreLoggedWithTheirReasonAndNotImported) {
    // Returns measured812 with each line of one field exchanged and the others untouched, so a
    // case has a single defect. The new line may be of another field: replacing " 23G" by a field
    // 29 line yields a record without a date.
    const auto replaced = [](const QByteArray& from, const QByteArray& to) {
        QList<QByteArray> fields = measured812;
        for (QByteArray& field : fields)
            if (field.startsWith(from))
                field = to;
        return fields;
    };
    // The reason in the register log is given only where it differs, as for a wrong number, which
    // is an installation in one log and a register line in the other. A null pointer means that
    // both logs name the same reason.
    struct Case {
        const char* what;
        QList<QByteArray> damaged;
        const char* reason;
        const char* registerReason = nullptr; // where it differs
    };
    const Case cases[] = {
        {"a wrong check character in the loss line", replaced(" 90G", "! 90G7.5"),
         "Prüfzeichen falsch in der Zeile ' 90G7.5'"},
        {"a loss that is no number", replaced(" 90G", " 90G12;5"), "Feld 90 ist keine Zahl: '12;5'"},
        {"a temperature that is no number", replaced(" 41G", " 41G18O"), "Feld 41 ist keine Zahl: '18O'"},
        {"a month that does not exist", replaced(" 23G", " 23G20241345"),
         "Kein gültiges Messdatum: '20241345'"},
        {"a day that does not exist", replaced(" 23G", " 23G20250229"),
         "Kein gültiges Messdatum: '20250229'"},
        {"a date with letters", replaced(" 23G", " 23G2026l201"), "Feld 23 ist kein Datum: '2026l201'"},
        {"no date", replaced(" 23G", " 29Gohne Datum"), "Kein Messdatum"},
        {"a time with letters", replaced(" 22G", " 22G09:30"), "Feld 22 ist keine Uhrzeit: '09:30'"},
        {"a line number that is no number", replaced(" 25G", " 25G812/zwei"),
         "Keine gültige Anlagennummer: '812/zwei'", "Keine gültige Zeilennummer: '812/zwei'"},
        {"a damaged record start: its fields do not fall to the record before",
         QList<QByteArray>{"! 21G2"} + measured812, "Prüfzeichen falsch in der Zeile ' 21G2'"},
        {"no installation of that number", replaced(" 25G", " 25G812/9"), "Keine Anlage 9 beim Kunden '812'",
         "Keine Evidenzzeile 9 beim Kunden '812'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM KDMessdaten;"));
        interaction().clear();
        const auto list = records({measured812by26, c.damaged});
        // Two records have to arrive in every case. For the damaged record start this shows that
        // its fields form a record of their own and are not added to the sound one.
        ASSERT_EQ(list->Count(), 2);
        const DeviceImport::Result result = DeviceMeasurementImport().run(*list);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.assigned, 1);
        EXPECT_EQ(result.rejected, 1);
        // Looks at installation 2, the address of the undamaged original, so a record that was
        // imported in spite of its defect would show up here.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten WHERE KDID = %1;").arg(installation2))
                .toInt(),
            0);
        EXPECT_TRUE(logHolds(DeviceSettings::measurementRejects(), c.reason));

        const DeviceImport::Result registered = DeviceRegisterImport().run(*list);
        EXPECT_TRUE(registered.ok);
        // Two rejects from two records: the damaged one, and the sound one that the measurement
        // import has just accepted.
        EXPECT_EQ(registered.rejected, 2) << "installation 3 has no register line";
        EXPECT_TRUE(
            logHolds(DeviceSettings::registerRejects(), c.registerReason ? c.registerReason : c.reason));
        // The only register line there is must not have been touched by either record.
        EXPECT_TRUE(scalar(QStringLiteral("SELECT DatumMessung FROM Evidenz WHERE lfdNr = 2;")).isNull());
    }
}

TEST_F(DeviceTransfer, RegisterImportMovesTheMeasurementDateOnce) {
    // The firm comes from the settings, not from the device, and is expected in PrfFirma below.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("MessFirma"),
                       QStringLiteral("Rauchfang GmbH"));
    const auto list = records({measured812, unknownCustomer});
    const DeviceImport::Result result = DeviceRegisterImport().run(*list);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(interaction().messageTexts(), QStringList{registerSummary.arg(2).arg(1).arg(1)});
    EXPECT_EQ(openedDocuments(), QStringList{DeviceSettings::registerRejects()});

    const auto line = [this](const QString& column) {
        return scalar(QStringLiteral("SELECT %1 FROM Evidenz WHERE lfdNr = 2;").arg(column));
    };
    // The measurement belongs to slot 2, whose kind is "Messung Öl". Its old date of 10 January
    // moves to BefDatVorl2 and 1 December takes its place, while the sweep in slot 1 keeps 5
    // January.
    EXPECT_EQ(line(QStringLiteral("BefDatVorl2")).toDate(), QDate(2026, 1, 10));
    EXPECT_EQ(line(QStringLiteral("BefDat2")).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(line(QStringLiteral("BefDat1")).toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(line(QStringLiteral("DatumMessung")).toDate(), QDate(2026, 12, 1));
    // The efficiency is what the loss leaves of 100: 100 - 7.5 = 92.5.
    EXPECT_DOUBLE_EQ(line(QStringLiteral("Wirkgrad")).toDouble(), 92.5);
    EXPECT_DOUBLE_EQ(line(QStringLiteral("Wirkverlust")).toDouble(), 7.5);
    EXPECT_EQ(line(QStringLiteral("RZNeu")).toString(), QStringLiteral("2"));
    EXPECT_EQ(line(QStringLiteral("PrfFirma")).toString(), QStringLiteral("Rauchfang GmbH"));
    EXPECT_EQ(line(QStringLiteral("Brennst")).toString(), QStringLiteral("Heizöl EL"));
    EXPECT_EQ(line(QStringLiteral("ComboBrennstoff")).toInt(), 1);
    EXPECT_FALSE(line(QStringLiteral("Oel")).toBool());

    // Again: the slot already holds the date, so its former date stays.
    DeviceRegisterImport().run(*list);
    // Moving the dates a second time would put 1 December here and lose 10 January for good.
    EXPECT_EQ(line(QStringLiteral("BefDatVorl2")).toDate(), QDate(2026, 1, 10));
    EXPECT_EQ(line(QStringLiteral("BefDat2")).toDate(), QDate(2026, 12, 1));
}

TEST_F(DeviceTransfer, WindowReadsTheDataFileAfterTheQuestionIntoBothTargets) {
    QFile data(DeviceSettings::dataFile());
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(transferFile({measured812}));
    // Closed before the window runs, so that the buffered lines are on disk when the file is read.
    data.close();

    frmMessgeraeteUebernahme window;
    // With "No" the run ends at the question: no summary appears and the table stays empty,
    // although the data file is ready.
    interaction().answerMessage(MsgResult::No);
    window.Starten();
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral("Wurden die Messdaten fertig übertragen")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 0);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    window.Starten();
    // The order is part of the check: first the question, then the measurements, then the
    // register, both from the one file.
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{QStringLiteral("Wurden die Messdaten fertig übertragen"),
                           importSummary.arg(1).arg(1).arg(0), registerSummary.arg(1).arg(1).arg(0)}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 1);

    // Both targets off: the file is still read, nothing is imported.
    interaction().clear();
    window.chkMess->setChecked(false);
    window.chkEvidenz->setChecked(false);
    interaction().answerMessage(MsgResult::Yes);
    window.Starten();
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

TEST_F(DeviceTransfer, TheWindowOpensByItsCommandTarget) {
    installations::install();
    const WindowCatalog::Target* target = WindowCatalog::find(QStringLiteral("frmMessgeraeteUebernahme"));
    // Stops here if the window is not registered, as the pointer is used on the next lines.
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->window);
    // The catalog hands out a bare pointer, and the caller has to delete the window.
    std::unique_ptr<QWidget> window(target->window());
    auto* transfer = qobject_cast<frmMessgeraeteUebernahme*>(window.get());
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->windowTitle(), QStringLiteral("Datenübernahme von Messgerät"));
    EXPECT_TRUE(transfer->chkMess->isChecked());
    EXPECT_TRUE(transfer->chkEvidenz->isChecked());
    EXPECT_FALSE(transfer->chkNeuLesen->isChecked());
    // The catalog outlives the test, so the entry is taken out again; target must not be used
    // after this.
    WindowCatalog::unregister(QStringLiteral("frmMessgeraeteUebernahme"));
}

TEST_F(DeviceTransfer, FetchingAnewStartsTheTransferProgramWithTheConfiguredPort) {
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("MessSchnittCOM"),
                       QStringLiteral("COM3"));
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("ZIVProgramm"),
                       QStringLiteral("/opt/ziv/ziv-transfer"));
    // Puts a valid file in place. If it were still there after the failed start, its record would
    // be imported and the count at the end would be 1.
    QFile old(DeviceSettings::dataFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(transferFile({measured812}));
    old.close();

    frmMessgeraeteUebernahme window;
    window.chkNeuLesen->setChecked(true);
    // The answers are laid down before Starten(), which asks for them while it runs.
    interaction().answerStart(false); // the program is not there
    interaction().answerMessage(MsgResult::Yes);
    window.Starten();
    const auto& requests = interaction().requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().kind, QStringLiteral("start"));
    EXPECT_EQ(requests.first().text, QStringLiteral("/opt/ziv/ziv-transfer"));
    // The port is passed as its bare number, so COM3 becomes "/c:3", followed by the path the
    // program has to write to.
    EXPECT_EQ(requests.first().arguments, (QStringList{QStringLiteral("-sd"), QStringLiteral("/c:3"),
                                                       QStringLiteral("/d:") + DeviceSettings::dataFile()}));
    // The old data were removed before the start, so nothing stale is read.
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{QStringLiteral("Wurden die Messdaten fertig übertragen"),
                           QStringLiteral("Datenfehler aufgetreten!")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM KDMessdaten;")).toInt(), 0);
}

// Builds on the same customers and installations, so the selection yields two rows, 812/2 and
// 812/3. The inner join drops customer 4711, who has no installation.
class DeviceUploads : public DeviceTransfer {
protected:
    const QString installationSelection = QStringLiteral(
        "SELECT DS.KNR, DS.NAME1, DS.STR, KDKesseldaten.KeNr FROM DS INNER JOIN KDKesseldaten ON DS.ID = "
        "KDKesseldaten.KundenID ORDER BY DS.KNR, KDKesseldaten.KeNr;");
};

TEST_F(DeviceUploads, ZivUploadWritesTheCustomerFileThenStartsTheProgram) {
    // COM9 leads to "/c:1" in the expected start below, whereas COM3 is passed on as 3 when data
    // are fetched. A port is thus not always taken over as configured.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("MessSchnittCOM"),
                       QStringLiteral("COM9"));
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerStart(true);
    EXPECT_TRUE(
        DeviceUpload::AnMessgeraetUebertragen(installationSelection, DeviceUpload::Source::Installations));
    // The number in the question is that of the selected rows: both belong to customer 812, who is
    // counted once for each installation.
    EXPECT_EQ(interaction().messageTexts().first(),
              QStringLiteral(
                  "Wenn Sie fortfahren werden 2 Kunden an das Messgerät übergeben. Wollen Sie fortfahren?"));
    QFile file(DeviceSettings::customerFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains(" 24GHuber, Dorfplatz 1"));
    // A single-digit installation number is written with a blank before it.
    EXPECT_TRUE(written.contains(" 26G 3"));
    // The start has to be the last request, after the question, since the program is given the
    // finished customer file.
    const auto& start = interaction().requests().last();
    EXPECT_EQ(start.kind, QStringLiteral("start"));
    EXPECT_EQ(start.arguments, (QStringList{QStringLiteral("-sk"), QStringLiteral("/c:1"),
                                            QStringLiteral("/d:") + DeviceSettings::customerFile()}));
}

TEST_F(DeviceUploads, NothingIsSentWithoutRowsOrWhenTheFileCannotBeWritten) {
    // An empty selection still asks, with 0, and then does nothing.
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(DeviceUpload::UploadZIV(QStringLiteral("SELECT * FROM DS WHERE 1 = 0;"),
                                         DeviceUpload::Source::Installations));
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QStringLiteral(
                  "Wenn Sie fortfahren werden 0 Kunden an das Messgerät übergeben. Wollen Sie fortfahren?")});
    EXPECT_FALSE(QFile::exists(DeviceSettings::customerFile()));

    // A customer file that cannot be written: reported, the program not started.
    interaction().clear();
    // Creates a directory under the name of the customer file, so opening it for writing fails on
    // any platform.
    ASSERT_TRUE(QDir().mkpath(DeviceSettings::customerFile()));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(DeviceUpload::UploadZIV(installationSelection, DeviceUpload::Source::Installations));
    // The question and the report of the failure make two messages.
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    for (const auto& request : interaction().requests())
        EXPECT_NE(request.kind, QStringLiteral("start"));

    // A device setting other than ZIV98 and MRU does nothing at all.
    interaction().clear();
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("MessGeraet"),
                       QStringLiteral("Testo"));
    EXPECT_FALSE(
        DeviceUpload::AnMessgeraetUebertragen(installationSelection, DeviceUpload::Source::Installations));
    // Not even the question is asked, so no answer is laid down for this call.
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(DeviceUploads, RegisterSelectionByPeriodKindAndOrder) {
    const long egger = scalar(QStringLiteral("SELECT ID FROM DS WHERE KNR = '4711';")).toLongLong();
    // Egger: one line inspected in March with a 12-month interval, kind "Kehrung", no line number.
    exec(QStringLiteral("INSERT INTO Evidenz (KundenID, PrfArt1, BefDat1, IntMon1) VALUES (%1, 'Kehrung', "
                        "#03/15/2026#, 12);")
             .arg(egger));
    // The codes run against the customer numbers, A for 812 and B for 4711, so the two sort orders
    // give opposite results.
    exec(QStringLiteral("UPDATE DS SET Code2a = 'B' WHERE KNR = '4711';"));
    exec(QStringLiteral("UPDATE DS SET Code2a = 'A' WHERE KNR = '812';"));

    // Runs the generated SQL and writes each row as customer number and line number. A register
    // line without a number appears as 0, as in "4711/0".
    const auto lines = [this](const DeviceUpload::RegisterSelection& selection) {
        RecordsetPtr rs = db->GetConnection().Execute(DeviceUpload::RegisterUploadSelection(selection));
        QStringList found;
        for (const auto& row : DeviceUpload::rowsOf(*rs, DeviceUpload::Source::Register))
            found.append(row.customerNumber + u'/' + QString::number(row.number));
        return found;
    };
    DeviceUpload::RegisterSelection performed;
    performed.from = QDate(2026, 1, 1);
    performed.to = QDate(2026, 3, 31);
    EXPECT_EQ(lines(performed), (QStringList{QStringLiteral("4711/0"), QStringLiteral("812/2")}));
    performed.classificationOrder = true;
    EXPECT_EQ(lines(performed), (QStringList{QStringLiteral("812/2"), QStringLiteral("4711/0")}));
    // Customer 4711 has only a sweep and drops out; 812 matches by its second slot.
    performed.onlyKind = QStringLiteral("Messung Öl");
    EXPECT_EQ(lines(performed), QStringList{QStringLiteral("812/2")});
    // Cleared so that the range alone has to exclude 4711. As text "4711" is less than "5" and
    // "812" is greater, so 812 remains.
    performed.onlyKind.reset();
    performed.customerRange = QStringLiteral("AND DS.KNR >= '5'");
    EXPECT_EQ(lines(performed), QStringList{QStringLiteral("812/2")});

    // Due: Egger's March inspection plus twelve months falls in March 2027.
    DeviceUpload::RegisterSelection due;
    // The inspection of 15 March 2026 plus 12 months is due on 15 March 2027, inside this period.
    // The line of 812 has no interval and is not due.
    due.from = QDate(2027, 3, 1);
    due.to = QDate(2027, 3, 31);
    due.dueInspections = true;
    EXPECT_EQ(lines(due), QStringList{QStringLiteral("4711/0")});
    // The criterion is added to the others and does not replace them: 4711 is due but excluded by
    // it, and 812 meets it but is not due.
    due.criteria = {QStringLiteral("DS.KNR = '812'")};
    EXPECT_TRUE(lines(due).isEmpty());
}
