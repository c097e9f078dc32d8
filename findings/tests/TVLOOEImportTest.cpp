/*
 * Checks the import of a TVLOOE database into the company database, from rounding a single number
 * up to the whole user command. Tests describe the outside data as rows in an OutsideFindingsFile,
 * write it to a temporary path, run the import against the fixture's company database and then
 * compare stored rows, log lines and returned counts with literal text. Outside rows hang together
 * by ids: object to chimney, chimney to installation, installation or chimney to its reports. The
 * customer must exist in the company database before a run, otherwise its object counts as not
 * found.
 */
#include "core/base/AppPath.h"
#include "core/db/SqliteConnection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "findings/TVLOOEImport.h"
#include "findings/clsTVLOOEDatabase.h"
#include "findings/tests/support/OutsideFindingsFile.h"
#include "installations/tests/support/InstallationFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using F = OutsideFindingsFile;
QDateTime day(int y, int m, int d) {
    return F::day(y, m, d);
}

class TVLOOEImportTest : public InstallationFixture {
protected:
    // Must stay declared before the two paths below, since members are initialised in declaration
    // order and both initialisers ask this folder for its path.
    QTemporaryDir folder;
    QString outsidePath = folder.filePath(QStringLiteral("tvlooe.mdb"));
    QString logPath = folder.filePath(QStringLiteral("log.txt"));
    // Id of the stored customer 100, the row that object 1 in fillHuber is matched to; queries
    // filter by this id, not by the customer number.
    long huber = addCustomer(QStringLiteral("100"), QStringLiteral("Huber"));

    // One object of customer 100 with a chimney "3a" and an installation
    // "2.5" (gas) whose acceptance findings, measurements and inspections
    // come in several dates; a second chimney, and an object of a customer
    // the firm does not know.
    static void fillHuber(F& file) {
        // The unknown customer is added first on purpose: the expected log has 100 before 999, so
        // a run that simply followed insertion order would not match it.
        file.add(F::Objektstamm, {QStringLiteral("999"), 2});
        file.add(F::Objektstamm, {QStringLiteral("100"), 1});
        // The values start with object id 1 and chimney id 10; installations and chimney
        // inspections below refer to that 10, not to the number "3a". The height 8.456 has a third
        // decimal so that rounding to 8.46 becomes visible.
        file.add(F::Faenge, {1, 10, QStringLiteral("3a"), QStringLiteral("Baumeister Huber"), QStringLiteral("Rauchfang"),
                             QStringLiteral("Dach"), QStringLiteral("20"), 8.456, QStringLiteral("Keller"),
                             QStringLiteral("Ziegel")});
        // Leaves out everything after the builder, which shows that missing outside values end up
        // as Null in a new row.
        file.add(F::Faenge, {1, 11, QStringLiteral("4"), QStringLiteral("Baumeister Huber")});
        // Hangs on chimney 10 and has id 100 itself. "2.5" is an exact half and must become 2, as
        // rounding half up would give 3.
        file.add(F::Feuerstaetten, {10, 100, QStringLiteral("2.5"), QStringLiteral("Weishaupt"), QStringLiteral("WL5"),
                                    QStringLiteral("Viessmann"), QStringLiteral("Vitola"), QStringLiteral("Erdgas"),
                                    QStringLiteral("Kessel"), 13.0, 1.5, 1, QStringLiteral("Keller"), 2010, 2011,
                                    day(2023, 1, 15), 12, 25.0, 24.0, 12});
        // The second value is the id of a report text. Ids 1 and 2 exist in Gutachtentexte, so of
        // the two findings that survive the join the one of 1 June 2022 is the newest.
        file.add(F::GasAbnahmebefund, {100, 1, day(2019, 5, 1)});
        file.add(F::GasAbnahmebefund, {100, 2, day(2022, 6, 1)});
        file.add(F::GasAbnahmebefund, {100, 3, day(2023, 1, 1)}); // no report text: the join drops it
        // Dated later than every gas finding, so it would win if the fuel "Erdgas" were not taken
        // into account.
        file.add(F::OelAbnahmebefund, {100, 1, day(2024, 1, 1)}); // not its fuel
        file.add(F::Gutachtentexte, {1, QStringLiteral("alt")});
        file.add(F::Gutachtentexte, {2, QStringLiteral("neu")});
        // The older measurement comes first and differs in its soot number, 2 against 1, so the
        // stored Rußzahl tells which of the two was taken.
        file.add(F::MessProtokoll, {100, day(2021, 1, 1), 150.0, 18.0, 6.0, 9.0, 20.0, QStringLiteral("2")});
        file.add(F::MessProtokoll, {100, day(2023, 3, 15), 180.0, 20.0, 5.5, 10.1, 12.0, QStringLiteral("1"), 90.0,
                                    0.0, 0.5, 6.5, 8.0});
        // Inspection 1 is newer than inspection 2, the reverse of the id order. Choosing by
        // highest id would bring "alter Mangel" instead of "Rohr undicht".
        file.add(F::PruefProtokoll, {1, day(2023, 4, 1)});
        file.add(F::PruefProtokoll, {2, day(2020, 1, 1)});
        file.add(F::PruefFeuerstaette, {100, 2, QStringLiteral("alter Mangel")});
        file.add(F::PruefFeuerstaette, {100, 1, QStringLiteral("Rohr undicht")});
        file.add(F::PruefFang, {10, 1, QStringLiteral("x")});  // one character: no defect
        file.add(F::PruefFang, {11, 1, QStringLiteral("ok")}); // two: a defect
    }

    // Does one complete import: write the file, open it, Load, then Run with a fresh log. It uses
    // EXPECT because the ASSERT macros return without a value and so do not compile in a function
    // that returns Counts. The outside database and the company connection are declared before the
    // import and thus outlive it.
    TVLOOEImport::Counts run(const F& file) {
        EXPECT_TRUE(file.write(outsidePath));
        clsTVLOOEDatabase outside;
        EXPECT_TRUE(outside.Open(outsidePath)) << outside.Error().toStdString();
        clsDatabase company;
        TVLOOEImport import(outside.Reader(), company.GetConnection());
        EXPECT_TRUE(import.Load()) << import.Error().toStdString();
        QFile log(logPath);
        // Truncate drops the lines of an earlier run, so after a second call logLines shows that
        // second run alone. The file is closed when this function returns.
        EXPECT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        return import.Run(log);
    }
    QStringList logLines() {
        QFile log(logPath);
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        // Latin-1 and Windows-1252 agree on the umlauts the log uses, and a log in UTF-8 would
        // turn each of them into two characters. Skipping empty parts removes the piece after the
        // final CR LF, but would hide blank lines too.
        return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Flattens a query result into one string, with fields joined by "/" and rows by "|", so two
    // rows of two fields read "3/Null|4/x". A missing value prints as "Null" and an empty text as
    // nothing, which keeps the two apart. Time of day is dropped from dates. Queries with several
    // rows need an ORDER BY for a stable result.
    QString values(const QString& sql) {
        QStringList rows;
        for (RecordsetPtr r = clsDatabase().GetConnection().Execute(sql); !r->Eof(); r->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < r->FieldCount(); ++i) {
                const QVariant v = r->Value(i);
                fields << (!v.isValid()                          ? QStringLiteral("Null")
                           : v.typeId() == QMetaType::QDate      ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                           : v.typeId() == QMetaType::QDateTime  ? v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                                                                 : v.toString());
            }
            rows << fields.join(QLatin1Char('/'));
        }
        return rows.join(QLatin1Char('|'));
    }
};

// Needs no database and hence no fixture. The halves 2.5, 3.5 and 4.5 go to 2, 4 and 4, the even
// neighbours; "12a" stops at the letter, and "a1" gives 0 because no number leads it.
TEST(TVLOOEImportNumbers, LeadingNumberRoundsHalfToEven) {
    const std::pair<QVariant, int> cases[] = {
        {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4}, {QStringLiteral("12a"), 12}, {QStringLiteral(""), 0},
        {QVariant(), 0},            {QStringLiteral(" 7 b"), 7}, {QStringLiteral("a1"), 0},  {QVariant(5), 5},
        {QVariant(4.5), 4},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TVLOOEImport::LeadingNumber(value), expected) << value.toString().toStdString();
}

TEST_F(TVLOOEImportTest, CopiesChimneysInstallationsTheirNewestReportsAndDefects) {
    F file;
    fillHuber(file);
    const TVLOOEImport::Counts counts = run(file);
    // Only the object whose customer was found counts here; 999 goes to notFound and does not stop
    // the run.
    EXPECT_EQ(counts.objects, 1);
    EXPECT_EQ(counts.notFound, 1);
    EXPECT_FALSE(counts.stopped);

    // "3a" is stored as 3, and the builder fills both Bezeichnung1 and Firmenbezeichnung. The 120
    // and true appear for both chimneys although the outside rows differ, as they are fixed values
    // for new rows.
    EXPECT_EQ(values(QStringLiteral("SELECT Fangnummer, Bezeichnung1, Firmenbezeichnung, Bezeichnung2, Fangart, Zusatz, "
                                    "FangSohle, Bauart, LichteWeite, Hoehe, IntervallDichtheitspruefung, "
                                    "AusfuehrungM7515, Bezeichnung3 FROM BefundFang WHERE IDKunde = %1 ORDER BY Fangnummer")
                         .arg(huber)),
              QStringLiteral("3/Baumeister Huber/Baumeister Huber/Rauchfang/Rauchfang/Dach/Keller/Ziegel/20/8.46/120/true/|"
                             "4/Baumeister Huber/Baumeister Huber/Null/Null/Null/Null/Null/Null/Null/120/true/"));
    // The next dates lie twelve months after the last ones: 15.03.2023 gives 15.03.2024. The last
    // inspection is 01.04.2023 from the inspection record, not the earlier 15.01.2023 that the
    // installation row carries.
    EXPECT_EQ(values(QStringLiteral("SELECT AnlageNummer, Fangnummer, OEFG, Bezeichnung1, Bezeichnung4, Kategorie, "
                                    "KesselBaujahr, AbnahmeOOE_Datum, AbnahmeOOE_Firma_Nummer, AbnahmeOOE_MaengelKeine, "
                                    "AbnahmeOOE_MaengelTextGeringFuegige, DatumLetzteMessung, DatumNaechsteMessung, "
                                    "Rußzahl, ZugbedarfPa, DatumLetzteUeberpruefung, DatumNaechsteUeberpruefung, "
                                    "IntervallUeberpruefung FROM BefundAnlage WHERE IDKunde = %1")
                         .arg(huber)),
              QStringLiteral("2/3/3/Weishaupt/Vitola/Kessel/2011/01.06.2022/0/true//15.03.2023/15.03.2024/1/8/"
                             "01.04.2023/01.04.2024/12"));
    // Two defects result from four inspection texts: "alter Mangel" belongs to an older inspection
    // and "x" is too short. Each defect carries the date of its inspection.
    EXPECT_EQ(values(QStringLiteral("SELECT Betrifft, AufgenommenAm, gruppe, nummer, statistik, beschreibung "
                                    "FROM MangelKunde WHERE KundenID = %1 ORDER BY Betrifft")
                         .arg(huber)),
              QStringLiteral("Anlage 2/01.04.2023/0/000/true/Rohr undicht|Fang 4/01.04.2023/0/000/true/ok"));

    // Fixes the order of work: a chimney, its installation with acceptance, measurement and
    // inspection, then the chimney's own inspection, then the next chimney. Chimneys are logged
    // with the outside number "3a", installations with the rounded 2.
    EXPECT_EQ(logLines(), QStringList({
                              QStringLiteral("TVLOOE-Kunde 100 in Ruvol7100 gefunden!"),
                              QStringLiteral("\tFang 3a neu angelegt!"),
                              QStringLiteral("\tFeuerstätte 2 neu angelegt!"),
                              QStringLiteral("\tAbnahmebefund vom 01.06.2022 wird übertragen!"),
                              QStringLiteral("\tMessung vom 15.03.2023 wird übertragen!"),
                              QStringLiteral("\tFeuerstätten-Überprüfung vom 01.04.2023 wird übertragen!"),
                              QStringLiteral("\tMangeltext für Anlage wird neu angelegt und übertragen..."),
                              QStringLiteral("\tFang-Überprüfung vom 01.04.2023 wird übertragen!"),
                              QStringLiteral("\tFang 4 neu angelegt!"),
                              QStringLiteral("\tFang-Überprüfung vom 01.04.2023 wird übertragen!"),
                              QStringLiteral("\tMangeltext für Fang wird neu angelegt und übertragen..."),
                              QStringLiteral("TVLOOE-Kunde 999 nicht in Ruvol7100 gefunden!"),
                          }))
        << "a single-byte (Windows-1252) file with CR LF lines";

    // A second run finds every row again and adds none.
    exec(QStringLiteral("UPDATE MangelKunde SET beschreibung = 'vom Büro geändert'"));
    run(file);
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundFang")), QStringLiteral("2"));
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundAnlage")), QStringLiteral("1"));
    // The text changed by the office is replaced again, so a repeated import updates an existing
    // defect instead of keeping the local wording.
    EXPECT_EQ(values(QStringLiteral("SELECT beschreibung FROM MangelKunde ORDER BY Betrifft")),
              QStringLiteral("Rohr undicht|ok"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("\tFeuerstätte 2 besteht bereits, wird aktualisiert!")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("\tMangeltext für Fang wird übertragen...")));
}

// Puts four customers into a single run, so the choice has to be made per installation: one newest
// date over the whole table would leave the others without a measurement.
TEST_F(TVLOOEImportTest, TakesTheNewestMeasurementOfEachInstallation) {
    const struct {
        const char* customer;
        QList<std::pair<QDateTime, const char*>> measurements; // date, soot number
        const char* taken;
    } cases[] = {
        {"301", {{day(2021, 5, 1), "1"}, {day(2021, 5, 1), "2"}}, "1"}, // equal dates: the first one read
        {"302", {{QDateTime(), "1"}, {day(2020, 1, 1), "2"}}, "2"},     // a dated one before one without date
        {"303", {{QDateTime(), "1"}, {QDateTime(), "2"}}, "1"},
        {"304", {{day(2019, 1, 1), "1"}, {day(2022, 1, 1), "2"}, {day(2020, 1, 1), "3"}}, "2"},
    };
    F file(false);
    int number = 0;
    for (const auto& c : cases) {
        // The counter serves as object, chimney and installation id at once, giving each customer
        // a chain of its own with exactly one installation.
        ++number;
        addCustomer(QString::fromLatin1(c.customer), QStringLiteral("Kunde"));
        file.add(F::Objektstamm, {QString::fromLatin1(c.customer), number});
        file.add(F::Faenge, {number, number, 1});
        file.add(F::Feuerstaetten, {number, number, 1});
        // An invalid date is passed as an empty QVariant, so the row has no date. The five empty
        // values keep the soot number in its eighth position.
        for (const auto& [date, soot] : c.measurements)
            file.add(F::MessProtokoll, {number, date.isValid() ? QVariant(date) : QVariant(), QVariant(), QVariant(),
                                        QVariant(), QVariant(), QVariant(), QString::fromLatin1(soot)});
    }
    run(file);
    for (const auto& c : cases)
        EXPECT_EQ(values(QStringLiteral("SELECT Rußzahl FROM BefundAnlage INNER JOIN DS ON DS.ID = BefundAnlage.IDKunde "
                                        "WHERE KNR = '%1'")
                             .arg(QString::fromLatin1(c.customer))),
                  QString::fromLatin1(c.taken))
            << c.customer;
}

// Starts from rows whose fields are filled and imports an object that matches them by number but
// brings hardly any values; nothing stored may change.
TEST_F(TVLOOEImportTest, EmptyOutsideValuesLeaveStoredOnesAndFixedValuesOnlyFillNewRows) {
    // The interval 60 and the False differ from the 120 and true that a new row gets, so writing
    // the fixed values to an existing row would show up.
    exec(QStringLiteral("INSERT INTO BefundFang (IDKunde, Fangnummer, Bezeichnung1, Firmenbezeichnung, Bezeichnung2, "
                        "Fangart, Zusatz, FangSohle, Bauart, LichteWeite, Hoehe, Bezeichnung3, IntervallDichtheitspruefung, "
                        "DatumLetzteDichtheitspruefung, AusfuehrungM7515) VALUES (%1, 3, 'B1', 'Firma', 'B2', 'Art', "
                        "'Lage', 'Sohle', 'Bau', 18, 9.5, 'B3', 60, #03/01/2024#, False)")
             .arg(huber));
    exec(QStringLiteral("INSERT INTO BefundAnlage (IDKunde, AnlageNummer, Fangnummer, Bezeichnung1, OEFG, "
                        "KesselBaujahr, DatumLetzteUeberpruefung, IntervallUeberpruefung, Rußzahl, DatumLetzteMessung, "
                        "AbnahmeOOE_Firma_Nummer, Zusatz, TypenschildCE) VALUES (%1, 2, 3, 'Brenner', 1, 1999, "
                        "#05/02/2023#, 24, '3', #06/01/2023#, '77', 'Z', False)")
             .arg(huber));
    const QString chimney = QStringLiteral("SELECT * FROM BefundFang");
    const QString installation = QStringLiteral("SELECT * FROM BefundAnlage");
    // Taken with SELECT *, so columns the inserts above do not name are compared as well.
    const QString before = values(chimney) + values(installation);

    F file;
    file.add(F::Objektstamm, {QStringLiteral("100"), 1});
    // The builder is a single blank, which must count as empty and leave 'B1' and 'Firma' in
    // place.
    file.add(F::Faenge, {1, 10, QStringLiteral("3"), QStringLiteral(" ")});
    file.add(F::Feuerstaetten, {10, 100, QStringLiteral("2")});
    file.add(F::MessProtokoll, {100}); // a measurement without values or date
    // Its text id 1 exists below, so the join keeps this finding and the missing date itself is
    // what gets tested.
    file.add(F::GasAbnahmebefund, {100, 1, QVariant()});
    file.add(F::Gutachtentexte, {1, QStringLiteral("t")});
    run(file);
    EXPECT_EQ(values(chimney) + values(installation), before);
}

TEST_F(TVLOOEImportTest, AFailureStopsTheRunWithEveryEarlierObjectCompleteAndTheRestUntouched) {
    F file(false);
    long failing = 0;
    for (int i = 1; i <= 500; ++i) {
        // Padding to four digits, K0001 to K0500, makes text order and numeric order agree, so the
        // failing object is last either way.
        const QString number = QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
        const long id = addCustomer(number, QStringLiteral("Kunde"));
        if (i == 500)
            failing = id;
        file.add(F::Objektstamm, {number, i});
        file.add(F::Faenge, {i, i, 1, QStringLiteral("Bau")});
        file.add(F::Feuerstaetten, {i, i, 1, QStringLiteral("Brenner")});
    }
    {
        // The database refuses the 500th object's installation, after its
        // chimney was written.
        SqliteConnection raw(clsDatabase::CurrentCompanyDatabasePath());
        // In SQLite, ABORT undoes only the refused statement and keeps earlier changes of the
        // transaction. The chimney written just before therefore disappears only if the import
        // itself rolls the object back.
        raw.file().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BefundAnlage WHEN NEW.IDKunde = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END")
                            .arg(failing));
        raw.file().schemaChanged();
    }
    const TVLOOEImport::Counts counts = run(file);
    EXPECT_TRUE(counts.stopped);
    // The failed object is not counted, and its customer number is reported separately in
    // stoppedAt.
    EXPECT_EQ(counts.objects, 499);
    EXPECT_EQ(counts.stoppedAt, QStringLiteral("K0500"));
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundFang")), QStringLiteral("499"));
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundAnlage")), QStringLiteral("499"));
    // The core of the test: no half-written object remains, although its chimney had been accepted
    // by the database.
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundFang WHERE IDKunde = %1").arg(failing)),
              QStringLiteral("0"));
    // Has to be an ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("K0500")));
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("Platte voll")));
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("499 Objekte davor")));
}

// Calls the command three times: declined, accepted with a file dialog, and accepted with an
// unsuitable file. Answers are queued before each call, in the order the command asks for them.
TEST_F(TVLOOEImportTest, TheCommandAsksFirstFindsTheFileAndOpensItsLog) {
    F file;
    fillHuber(file);
    ASSERT_TRUE(file.write(outsidePath));
    interaction().answerMessage(MsgResult::No);
    TVLOOEDatenImportieren();
    EXPECT_EQ(interaction().requests().size(), 1) << "the question comes first; declined, nothing else happens";
    // Declining must not even leave an empty log behind, so the log may be created only after the
    // Yes.
    EXPECT_TRUE(QDir(Globales::AppPath()).entryList({QStringLiteral("TVLOOE_Import_Log_*")}).isEmpty());

    // The stored path is not there: the file dialog asks, the answer is kept.
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerFile(outsidePath);
    TVLOOEDatenImportieren();
    // The third call below relies on this stored path: it queues no file answer and just rewrites
    // the file in the same place.
    EXPECT_EQ(clsTVLOOEDatabase::ConfiguredPath(), outsidePath);
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundFang")), QStringLiteral("2"));
    const QStringList logs = QDir(Globales::AppPath()).entryList({QStringLiteral("TVLOOE_Import_Log_*.txt")});
    ASSERT_EQ(logs.size(), 1);
    // Opening the log has to be the last request, and its text must end with the name of the one
    // log found in the folder.
    EXPECT_EQ(interaction().requests().last().kind, QStringLiteral("open document"));
    EXPECT_TRUE(interaction().requests().last().text.endsWith(logs.first()));

    // A file without a column the import reads is refused before anything
    // is written.
    exec(QStringLiteral("DELETE FROM BefundFang"));
    // The third argument names the table and column to leave out; the rows are otherwise the same
    // as before.
    F broken(true, QString(), QStringLiteral("MessProtokoll.NOX"));
    fillHuber(broken);
    ASSERT_TRUE(broken.write(outsidePath));
    // Drops the requests of the second call, so the two messages counted below are the question
    // and the refusal of this call.
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK);
    TVLOOEDatenImportieren();
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().at(1).contains(QStringLiteral("die Spalte NOX der Tabelle MessProtokoll fehlt")));
    // The chimneys were deleted above, so a count of 0 shows that the refused file brought none
    // back.
    EXPECT_EQ(values(QStringLiteral("SELECT COUNT(*) FROM BefundFang")), QStringLiteral("0"));
}

} // namespace
