/*
 * Runs whole exports against a small firm and reads the results back from the journeymen's
 * database files, the recorded messages and the log. A typical test fills the main database,
 * exports, changes one side and exports again, then compares the file with its earlier state.
 * Answers to questions must be queued before the run that asks them, and the recorded messages are
 * cleared between runs so that each check sees those of one run. The later tests leave the run out
 * and drive the cash payer rule and the row writers directly.
 */
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/ui/Interaction.h"
#include "handheld/CashPayerRule.h"
#include "handheld/ExportSelection.h"
#include "handheld/ExportWriters.h"
#include "handheld/tests/ExportFixture.h"

#include <QFile>
#include <sqlite3.h>

namespace {

using Globales::AppFile;

// Adds a ready-made firm to the fixture. Tests that need other customers leave firm() out and plan
// their own.
class Export : public ExportFixture {
protected:
    // The firm of the complete export: four customers due in March 2026.
    void firm() {
        // Huber fills nearly every table: two planned lines, a performed one, an open item, a
        // register entry, info lines and a remark. He is a cash payer by his own flag.
        huber = customer("100", {{"Name1", "Huber"}, {"Vorname", "Anna"}, {"Name2", "Hof"}, {"MATCHCODE", "HUBER"},
                                 {"STR", "Hauptstraße 1"}, {"PLZ", "4020"}, {"ORT", "Linz"}, {"TEL", "0732 1"},
                                 {"Titel", "Mag."}, {"Barzahler", true}, {"CODE2a", "B"}, {"CODE2c", "7"},
                                 {"HauptNeben", true}, {"Rechnungsformular", 1}});
        plan(huber, 3, "K", {{"Datum", QDate(2026, 3, 12)}});
        // The second line has the earlier date, so the customer's Termin must come out as 5 March
        // and not as the 12 March of the line entered first. Its quantity of 2 shows up as "2 K"
        // in the yearly overview.
        plan(huber, 3, "K", {{"Datum", QDate(2026, 3, 5)}}, {{"lfdNr", 1}, {"Z1", 2}});
        // A service already performed in January feeds two places: the overview of performed work
        // and the info line that names the last date.
        const qint64 line = addPerformed(huber, "1203", {{"Gruppe", 1}, {"lfdNr", 0}, {"Bauart", kamin}});
        addPerformedMonth(line, 2026, 1, "K", {{"Datum", QDate(2026, 1, 15)}, {"Durchgefuehrt", true}});
        addRow("OP", "ID",
               {{"KundenNr", huber}, {"BelegDatum", QDate(2026, 11, 1)}, {"BelegArt", "RR"}, {"Betrag", 30.0},
                {"BetragATS", 412.81}, {"Zahlungsbetrag", 0.0}, {"ZahlungATS", 0.0}, {"AusgleichsKZ", false},
                {"Inkasso", false}, {"Mahnstufe", 0}});
        // The second test kind is left out on purpose of the row numbers: the entry becomes rows 1
        // and 3, with no row 2. The third kind has no date of its own.
        addRow("Evidenz", "ID",
               {{"KundenID", huber}, {"lfdNr", 1}, {"Anlage", "Therme"}, {"PrfArt1", "Abgas"},
                {"BefDat1", QDate(2024, 1, 31)}, {"IntMon1", 1}, {"PrfArt3", "Kamin"}, {"Kw", "24"}});
        addRow("DI", "KundenNr", {{"KundenNr", huber}, {"NR", 1}, {"Text", "Hund bellt"}});
        // Number 150 lies outside the range of info lines in the settings, so this text must not
        // reach the file.
        addRow("DI", "KundenNr", {{"KundenNr", huber}, {"NR", 150}, {"Text", "außerhalb"}});
        addRow("SIGNATUR", "SIGNATURID",
               {{"KundenID", huber}, {"Anmerkung", "Schlüssel beim Nachbarn"}, {"Timestamp", QDate(2026, 2, 1)}});

        // Berger has no cash payer flag. He counts as one only through the rule on CODE2a in
        // firmSettings.
        berger = customer("101", {{"Name1", "Berger"}, {"CODE2a", "B"}});
        plan(berger, 3, "K", {{"Datum", QDate(2026, 3, 20)}});
        maier = customer("102", {{"Name1", "Maier"}, {"Vorname", "Jörg"}, {"CODE2a", "C"}, {"Rechnungsformular", 1}});
        // The small k and the missing date make this the contrast to the other customers: the line
        // is exported as not performed and at price 0, and the customer's Termin falls back to 31
        // December 2999.
        plan(maier, 3, "k");
        // Maier owes 12, yet his exported balance is 0, whereas the 30 of the cash payer Huber is
        // carried over.
        addRow("OP", "ID",
               {{"KundenNr", maier}, {"BelegDatum", QDate(2026, 11, 1)}, {"BelegArt", "RR"}, {"Betrag", 12.0},
                {"BetragATS", 165.12}, {"Zahlungsbetrag", 0.0}, {"ZahlungATS", 0.0}, {"AusgleichsKZ", false},
                {"Inkasso", false}, {"Mahnstufe", 0}});
        // A yearly flat rate of 400 in 4 parts gives 400 / 4 = 100, written as an extra line with
        // number 9987.
        akonto = customer("103", {{"Name1", "Akonto"}, {"Barzahler", true}, {"AbrechArt", 1}, {"AnzAkonto", 4},
                                  {"JahresPauschale", 400}});
        plan(akonto, 3, "K", {{"Datum", QDate(2026, 3, 2)}});
    }
    ExportSettings firmSettings() const {
        ExportSettings s = settings();
        // The rule spells the column differently from the database, Code2A against CODE2a, which
        // must not matter.
        s.Barzahlerkennung = "Code2A = \"B\"";
        // The array counts from 0 and the columns of Optionen from 1, so entries 0 and 3 become
        // Darf_01 and Darf_04.
        s.Darf[0] = true;
        s.Darf[3] = true;
        return s;
    }
    // Keys of the four customers, 0 until firm() has run.
    qint64 huber = 0, berger = 0, maier = 0, akonto = 0;
};

TEST_F(Export, ACompleteExportWritesEveryTableAndASecondRunGivesTheSameFileUnderANewMark) {
    firm();
    QFile modules(AppFile("txtbausteine.txt"));
    ASSERT_TRUE(modules.open(QIODevice::WriteOnly));
    // The byte df is the sharp s in Latin-1, so the file is not UTF-8 and has to be decoded to
    // give "Ruß". The empty line in the middle stays a text module of its own, while the line end
    // at the close adds none.
    modules.write("Kamin frei\r\n\r\nRu\xdf entfernt\r\n");
    // Closing writes out the buffered text, which the export then reads through its own handle.
    modules.close();

    exportWith(firmSettings());
    // The run ends saying what it did.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Export beendet.\nGeselle 1: 4 Kunden mit 5 Leistungen exportiert."});

    // Name is Name1, a blank and the first name, so Berger keeps a trailing blank. Code2 has five
    // places, each showing its code or a dash: B and 7 in the first and third give "B-7--".
    EXPECT_EQ(rows("SELECT KNR, Name, Name2, Strasse, Titel, Barzahler, GuthabenRueckstand, Code2, Termin, "
                   "HauptNeben, GeselleID FROM Kunden ORDER BY KNR"),
              (QStringList{
                  QString("100|Huber Anna|Hof|Hauptstraße 1|Mag.|true|30|B-7--|2026-03-05|true|%1").arg(geselle),
                  QString("101|Berger ||||true|0|B----|2026-03-20|false|%1").arg(geselle),
                  QString("102|Maier Jörg||||false|0|C----|2999-12-31|false|%1").arg(geselle),
                  QString("103|Akonto ||||true|0|-----|2026-03-02|false|%1").arg(geselle)}));
    EXPECT_EQ(rows("SELECT KundenID, LNR, lfdNr, bauartKurz, Monat, Jahr, Durchgefuehrt, Preis, Kennung, Menge, "
                   "MengeDurchgefuehrt, KennungNeu FROM Leistungen ORDER BY KundenID, LNR, lfdNr"),
              (QStringList{QString("%1|1203|0|KAM|3|2026|true|50|K|1|1|K").arg(huber),
                           QString("%1|1203|1|KAM|3|2026|true|50|K|2|2|K").arg(huber),
                           QString("%1|1203|0|KAM|3|2026|true|50|K|1|1|K").arg(berger),
                           QString("%1|1203|0|KAM|3|2026|false|0|k|1|1|k").arg(maier),
                           QString("%1|1203|0|KAM|3|2026|true|50|K|1|1|K").arg(akonto),
                           QString("%1|9987|0|AKTO|0|0|true|100|o|1|1|o").arg(akonto)}));
    EXPECT_EQ(rows("SELECT BauartLang FROM Leistungen WHERE LNR = '9987'"), QStringList{"Akonto (4x / Jahr)"});
    // Row 0 is the generated line with the last date, and the customer's own texts keep their
    // numbers from 1 on.
    EXPECT_EQ(rows("SELECT KundeID, Zeile, Text FROM Infozeilen ORDER BY KundeID, Zeile"),
              (QStringList{QString("%1|0|Letzter Termin: 15.01.2026").arg(huber), QString("%1|1|Hund bellt").arg(huber)}));
    EXPECT_EQ(rows("SELECT KundenID, lfdNr, Zeile, Anlage, Evidenztext, FaelligDatum, Erledigt, Kw FROM Evidenz "
                   "ORDER BY Zeile"),
              (QStringList{QString("%1|1|1|Therme|Abgas|2024-03-02|false|24").arg(huber),
                           QString("%1|1|3|Therme|Kamin|1980-01-01|false|24").arg(huber)}));
    EXPECT_EQ(rows("SELECT KundenID, Anmerkung FROM Anmerkungen"),
              QStringList{QString("%1|Schlüssel beim Nachbarn").arg(huber)});
    EXPECT_EQ(rows("SELECT KundenID, lfdNr, Bauart, Monat02, Monat03 FROM Leistungsuebersicht WHERE KundenID = " +
                   QString::number(huber) + " ORDER BY lfdNr"),
              (QStringList{QString("%1|0|KAM||K").arg(huber), QString("%1|1|KAM||2 K").arg(huber)}));
    EXPECT_EQ(rows("SELECT KundenID, LNR, Monat01 FROM Leistungsuebersicht_IST"),
              QStringList{QString("%1|1203|K").arg(huber)});
    // Each exported customer gets a row for the month with the signature still empty, ready to be
    // filled on the handheld.
    EXPECT_EQ(rows("SELECT KundenID, Jahr, Monat, Unterschrift, TimeStamp FROM Signatur ORDER BY KundenID"),
              (QStringList{QString("%1|2026|3||2026-12-13").arg(huber), QString("%1|2026|3||2026-12-13").arg(berger),
                           QString("%1|2026|3||2026-12-13").arg(maier),
                           QString("%1|2026|3||2026-12-13").arg(akonto)}));
    EXPECT_EQ(rows("SELECT ID, BANummer, BAKurztext, BAText FROM Bauarten WHERE ID = " + QString::number(kamin)),
              QStringList{QString("%1|01|KAM|Kamin gemauert").arg(kamin)});
    EXPECT_EQ(rows("SELECT LNR FROM Preisliste"), QStringList{"1200"});
    // The sorting is stored as a piece of SQL with its trailing blank, and the tax number lands in
    // Firma6.
    EXPECT_EQ(rows("SELECT Sortierung, GeselleID, Drucker, Evidenz, Darf_01, Darf_02, Darf_04, Firma1, Firma2, "
                   "Firma6, XMLSPEICHERORT, LetzteAenderungPC FROM Optionen"),
              QStringList{QString("ORDER BY Kunden.Termin, Kunden.KNR |%1|true|true|true|false|true|Rauchfang "
                                  "Huber|Linz|12/345|\\Ruvol|2026-12-13")
                              .arg(geselle)});
    EXPECT_EQ(rows("SELECT Textbaustein FROM Textbausteine ORDER BY ID"),
              (QStringList{"Kamin frei", "", "Ruß entfernt"}));

    // Each export marks what it writes, every customer alike.
    const QStringList mark = rows("SELECT DISTINCT Exportmarke FROM Kunden");
    // Stops the test here if the count is wrong, since first() needs an element.
    ASSERT_EQ(mark.size(), 1);
    EXPECT_EQ(mark.first().size(), 36);

    // The snapshot leaves out the mark and the counter keys, so equality means that the second run
    // replaced its rows instead of adding to them.
    const QStringList first = everything();
    exportWith(firmSettings());
    EXPECT_EQ(everything(), first);
    const QStringList next = rows("SELECT DISTINCT Exportmarke FROM Kunden");
    ASSERT_EQ(next.size(), 1);
    EXPECT_NE(next, mark) << "the next export marks its customers anew";
}

TEST_F(Export, AFinishedCustomerNotYetImportedKeepsHisAnswersAndIsNamed) {
    firm();
    exportWith(firmSettings());
    // The local variable hides the fixture's method of the same name from its own initialiser on,
    // hence the explicit this.
    SqliteConnection file(this->file());
    // Plays the part of the handheld: customer finished and paid, service changed, signature
    // given, and nothing read back into the main database yet.
    file.Execute(QString("UPDATE Kunden SET Erledigt = True, BezahlterBetrag = 50 WHERE ID = %1").arg(berger));
    file.Execute(QString("UPDATE Leistungen SET KennungNeu = 'X', Erledigt = True WHERE KundenID = %1").arg(berger));
    BoundStatement sign(file, "UPDATE Signatur SET Unterschrift = ? WHERE KundenID = ?");
    sign.execute(QVariant(QByteArray("\x01\x02")), berger);
    // Whole rows are compared, so Berger's export mark is included: a skipped customer keeps the
    // mark of the earlier run.
    const QString before = rows(QString("SELECT * FROM Leistungen WHERE KundenID = %1").arg(berger)).join(';') +
                           rows(QString("SELECT * FROM Signatur WHERE KundenID = %1").arg(berger)).join(';') +
                           rows(QString("SELECT * FROM Kunden WHERE ID = %1").arg(berger)).join(';');
    // Drops the closing message of the first run, so that the count of one below belongs to the
    // second.
    interaction().clear();

    exportWith(firmSettings());
    EXPECT_EQ(rows(QString("SELECT * FROM Leistungen WHERE KundenID = %1").arg(berger)).join(';') +
                  rows(QString("SELECT * FROM Signatur WHERE KundenID = %1").arg(berger)).join(';') +
                  rows(QString("SELECT * FROM Kunden WHERE ID = %1").arg(berger)).join(';'),
              before);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("101 Berger")) << interaction().messageTexts().at(0).toStdString();
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("zuerst die Daten ein"));
    QFile log(AppFile("EKKReport.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Nicht exportiert, Ergebnisse noch nicht eingelesen: 101 Berger"));
}

TEST_F(Export, AFailureInTheMiddleLeavesTheFileAsItWasAndTheNextJourneymanIsExported) {
    firm();
    const qint64 second = addJourneyman(2);
    // The first run is needed for the fault: the trigger fires on updates only, and Maier's row
    // must exist before it can be updated.
    exportWith(firmSettings());
    const QStringList before = everything();
    // A fault of the file's own: the update of one customer's row fails.
    SqliteConnection file(this->file());
    // The trigger is created in the file itself and not as a temporary one, so it also fires on
    // the connection the export opens. ABORT makes the statement fail with the given text, which
    // must turn up in the closing message.
    ASSERT_EQ(sqlite3_exec(file.file().handle(),
                           QString("CREATE TRIGGER fail_maier BEFORE UPDATE ON Kunden WHEN NEW.ID = %1 BEGIN "
                                   "SELECT RAISE(ABORT, 'Platte voll'); END")
                               .arg(maier)
                               .toUtf8()
                               .constData(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Changes every customer in the main database. If rows written before the fault stayed in the
    // file, they would show this name and differ from the snapshot.
    exec("UPDATE DS SET Name2 = 'neu'");
    interaction().clear();

    ExportSettings s = firmSettings();
    s.Gesellen = {geselle, second};
    const ExportRun run = exportWith(s);
    ASSERT_EQ(run.Ergebnisse().size(), 2);
    EXPECT_FALSE(run.Ergebnisse().at(0).exportiert);
    EXPECT_TRUE(run.Ergebnisse().at(1).exportiert);
    // Also covers the customers written before Maier: the run for one journeyman is kept as a
    // whole or not at all.
    EXPECT_EQ(everything(), before);
    // Read from the second journeyman's file, which has no trigger. A single distinct value means
    // that all his customers carry the new name.
    EXPECT_EQ(rows("SELECT DISTINCT Name2 FROM Kunden", 2), QStringList{"neu"});
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("Geselle 1: ")) << interaction().messageTexts().at(0).toStdString();
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("Platte voll"));
}

TEST_F(Export, JourneymenWithoutAFileOrARecordAreReportedAndRefusedInputOpensNothing) {
    firm();
    // Added as a bare record and not through addJourneyman, which would create the database file
    // at once.
    const qint64 without = addRow("GS", "ID", {{"Geselle_Nummer", 7}, {"Geselle_Rufname", "Sepp"}}).toLongLong();
    ExportSettings s = firmSettings();
    s.Gesellen = {without, 9999, geselle};
    interaction().answerMessage(MsgResult::No); // no file for journeyman 7
    const ExportRun run = exportWith(s);
    // The results follow the order of the given journeymen, with failures in their places, so
    // position 1 is the unknown key 9999.
    ASSERT_EQ(run.Ergebnisse().size(), 3);
    EXPECT_TRUE(interaction().messageTexts().at(0).startsWith(
        "Für den Gesellen 007 gibt es noch keine Gesellendatenbank"));
    // The question shows the number with three digits, the file name with two.
    EXPECT_TRUE(run.Ergebnisse().at(0).fehler.contains("Ges07")) << run.Ergebnisse().at(0).fehler.toStdString();
    EXPECT_EQ(run.Ergebnisse().at(1).fehler, "Fehler bei Zugriff auf Gesellenstamm!");
    EXPECT_TRUE(run.Ergebnisse().at(2).exportiert);
    EXPECT_FALSE(QFile::exists(HandheldServices::DatabasePath(7)));

    // Said yes, the new journeyman's file is made and filled at once.
    interaction().clear();
    // The answer must be waiting before the run starts, because the question comes up in the
    // middle of it.
    interaction().answerMessage(MsgResult::Yes);
    s.Gesellen = {without};
    const ExportRun made = exportWith(s);
    EXPECT_TRUE(made.Ergebnisse().at(0).exportiert);
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden", 7), QStringList{"4"});
    // The question was recorded first, so the closing message is the last one.
    EXPECT_TRUE(interaction().messageTexts().last().startsWith(
        "Export beendet.\nGeselle 7: 4 Kunden mit 5 Leistungen exportiert."))
        << interaction().messageTexts().last().toStdString();

    interaction().clear();
    const QStringList before = everything();
    s.Gesellen = {geselle};
    s.InfoVon = "1; DROP";
    // Built by hand, as exportWith throws away the return value of ExportStarten, which is what
    // counts here.
    ExportRun refused(s);
    EXPECT_FALSE(refused.ExportStarten());
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("'1; DROP'"));
    // A refused setting ends the run before a row is touched, so the earlier export is still
    // complete.
    EXPECT_EQ(everything(), before);
}

TEST_F(Export, MoreThanAHundredCustomersNeedTheUsersYes) {
    // Creates the numbers 1000 to 1100, one more than the limit. The upper bound 1099 then leaves
    // exactly 100, which must pass without a question.
    for (int n = 0; n < 101; ++n)
        plan(customer(QString::number(1000 + n)), 3, "K");
    ExportSettings s = settings();
    s.KNRBis = "1099";
    exportWith(s);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Export beendet.\nGeselle 1: 100 Kunden mit 100 Leistungen exportiert."});
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden"), QStringList{"100"});

    s.KNRBis = "[Letzter]";
    interaction().clear();
    interaction().answerMessage(7);
    exportWith(s);
    // The question and the closing message. The refusal leaves the 100 customers of the first run
    // in the file.
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("auf das Handheld exportiert (101 Kunden)"));
    EXPECT_EQ(interaction().messageTexts().at(1), "Export beendet.\nGeselle 1: nicht exportiert.");
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden"), QStringList{"100"});
}

TEST_F(Export, ZeroCustomersStillRefreshTheFirmRowsAndTheLogSaysSo) {
    plan(customer("300", {{"TarifberJahr", QVariant()}}), 3, "K"); // due, but never calculated
    exportWith(settings());
    EXPECT_EQ(rows("SELECT Count(*) FROM Kunden"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT BAKurztext FROM Bauarten WHERE ID = " + QString::number(kamin)), QStringList{"KAM"});
    EXPECT_EQ(rows("SELECT Count(*) FROM Optionen"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT LNR FROM Preisliste"), QStringList{"1200"});
    // The test never wrote this file, so the export itself must have created it.
    EXPECT_TRUE(QFile::exists(AppFile("txtbausteine.txt")));
    QFile log(AppFile("EKKReport.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Kept in a variable, since a second readAll would start at the end of the file and return
    // nothing.
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("\tKunden: 0\t"));
    EXPECT_TRUE(text.contains("\tNicht exportiert, ohne Jahr der Tarifberechnung: 1 Kunden\r\n"));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("\n\n1 Kunden mit fälligen Leistungen"));
}

// An export that takes nobody says why instead of counting nothing.
TEST_F(Export, AnExportOfNobodySaysWhy) {
    const struct {
        const char* knr;
        int tariffYear, tariffMonth;
        int plannedMonth;
        const char* why;
    } cases[] = {
        {"300", 2026, 3, 3,
         "Es wurde kein Kunde exportiert: 1 Kunden haben im Monat 03/2026 fällige Leistungen, ihr Tarif ist "
         "aber "
         "dafür bereits berechnet."},
        {"301", 2025, 12, 4,
         "Es wurde kein Kunde exportiert: Im Monat 03/2026 hat kein Kunde der Auswahl fällige "
         "Leistungen."},
    };
    // In the first case a service is due, but the tariff already reaches March 2026. In the second
    // the tariff would allow it, but the service is planned for April.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knr);
        // The customer of the earlier case stays in the database. Without his planned services he
        // is no longer due, so he cannot change the reason given for the next one.
        exec("DELETE FROM DLSollDetail");
        exec("DELETE FROM DLSoll");
        plan(customer(c.knr, {{"TarifberJahr", c.tariffYear}, {"TarifberMonat", c.tariffMonth}}),
             c.plannedMonth, "K");
        interaction().clear();
        exportWith(settings());
        EXPECT_EQ(interaction().messageTexts(),
                  QStringList{QStringLiteral("Export beendet.\nGeselle 1: kein Kunde exportiert.\n\n") +
                              QString::fromUtf8(c.why)});
    }
}

TEST_F(Export, TheLogBlockHasItsFixedLayout) {
    firm();
    // Pins the time, so that a time written to the log is the same on every run and can match the
    // stored file.
    Clock::fix(Clock::wallClock(QDate(2026, 12, 13), QTime(10, 5, 7)));
    ExportSettings s = firmSettings();
    exportWith(s);
    // The second run takes the other branch of the settings, a date range and a lower customer
    // number, so both forms are compared.
    s.Datumsbereich = true;
    s.DatumVon = QDate(2026, 3, 1);
    s.DatumBis = QDate(2026, 3, 31);
    s.KNRVon = "101";
    exportWith(s);
    QFile log(AppFile("EKKReport.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The directory macro must expand to a string literal, as it is joined with the file name next
    // to it at compile time.
    QFile golden(QStringLiteral(RUVOL_HANDHELD_TEST_DIR "/EKKReport.golden.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), golden.readAll());
}

TEST(ExportWriterRules, DueDatesOfTheRegisterCarryLikeADateSerial) {
    struct Case {
        QVariant befDat;
        QVariant intMon;
        QDate due;
    };
    // The day is carried over and not clipped: 31 January plus one month is 31 February, and as
    // February 2024 has 29 days, the 2 left over give 2 March. Without an interval the date itself
    // is due, and without a date the result is 1 January 1980, whatever the interval.
    const Case cases[] = {
        {QDate(2024, 1, 31), 1, QDate(2024, 3, 2)},
        {QDate(2023, 11, 15), 14, QDate(2025, 1, 15)},
        {QDate(2024, 5, 10), QVariant(), QDate(2024, 5, 10)},
        {QVariant(), 12, QDate(1980, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportWriters::FaelligDatum(c.befDat, c.intMon), c.due) << c.befDat.toString().toStdString();
}

} // namespace

namespace {

TEST(CashPayerRuleTest, EachKindOfValueComparesAsTheWindowShowsIt) {
    static const QStringList columns = {"ID", "Barzahler", "CODE2a", "AnzAkonto"};
    // The customers differ in one point each: a capital B, a small b and the cash payer flag.
    // Values stand in the order of the columns list, which is handed over by address.
    const ExportCustomer b(&columns, {1, false, "B", 4});
    const ExportCustomer lower(&columns, {2, false, "b", QVariant()});
    const ExportCustomer flagged(&columns, {3, true, QVariant(), 2});
    struct Case {
        const char* rule;
        bool b, lower, flagged;
        bool refused;
    };
    // The flagged customer holds in every case, even when the rule is refused, since his own flag
    // is enough. Blanks and case in the column name do not matter, but the case of the value does.
    // Quoted text is trimmed, so "  B " still matches. Numbers are compared by value with a
    // decimal comma, so 4,0 equals 4.
    const Case cases[] = {
        {"", false, false, true, false},
        {"Code2A=\"B\"", true, false, true, false},
        {"Code 2A = \"  B \"", true, false, true, false},
        {"CODE2a=B", true, false, true, false},
        {"CODE2a= B", false, false, true, false}, // unquoted text stands as it is
        {"AnzAkonto=4", true, false, true, false},
        {"AnzAkonto=4,0", true, false, true, false},
        {"Code2A", false, false, true, true},
        {"EMail=\"x\"", false, false, true, true}, // not a column of the query
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        QString error;
        const CashPayerRule rule(QString::fromUtf8(c.rule), &error);
        EXPECT_EQ(!error.isEmpty(), c.refused);
        EXPECT_EQ(rule.holds(b), c.b);
        EXPECT_EQ(rule.holds(lower), c.lower);
        EXPECT_EQ(rule.holds(flagged), c.flagged);
    }
}

// Adds nothing to the fixture; it only gives the tests of the row writers a suite of their own.
class Writers : public ExportFixture {};

TEST_F(Writers, TextsAreCutToTheHandheldsWidthsAndFlatRateLinesCarryGrossPrices) {
    exec("UPDATE FS SET Code_BruttoNetto = 1, Mehrwertsteuer = 20;");
    SqliteConnection file(this->file());
    ExportFirm firm{.bruttoTarif = false, .mehrwertsteuer = 20, .firmenkopf = {}, .steuernummer = {}};
    ExportWriters writers(file, geselle, 2026, 3, firm);
    const QStringList& columns = ExportSelection::CustomerColumns();
    // One null value for each column, so the customer is complete and the test sets only what it
    // looks at.
    QVariantList values(columns.size());
    // The name must match the spelling in CustomerColumns exactly: indexOf respects case and gives
    // -1 for an unknown name, which is no valid index.
    auto set = [&](const char* column, const QVariant& value) { values[columns.indexOf(column)] = value; };
    set("ID", 77);
    set("KNR", "12345678901234");
    set("NAME1", "Oberhuber-Wimmleitner-Schwarzenberger");
    set("Vorname", "Maximiliane");
    set("STR", "Untere Donaulände 123 Stiege 4");
    set("PLZ", "A-4020-LINZ");
    set("MATCHCODE", "OBERHUBERWIMM");
    set("Titel", "Univ.-Prof. Dr.");
    const ExportCustomer customer(&columns, values);
    EXPECT_FALSE(writers.SchreibeKunde(customer, false, nullptr, {}, false, QDate(2999, 12, 31)));
    writers.SchreibePauschalLeistung({77, 2, "9991", 1, 3, 2026, 2.0, 10.04, "KAM", "Kamin gemauert"});
    // Same customer, number and month as the call before, so it replaces that row and its 10.04 is
    // gone from the table.
    writers.SchreibePauschalLeistung({77, 2, "9991", 1, 3, 2026, 2.0, 20.0, "KAM", "Kamin gemauert"});

    // The widths are 13, 30, 25, 7, 8 and 10 characters, with the umlaut counted as one. Name1 and
    // first name are joined before the cut, so the long surname leaves no room for the first name.
    EXPECT_EQ(rows("SELECT KNR, Name, Strasse, PLZ, Matchcode, Titel, Termin FROM Kunden"),
              QStringList{"1234567890123|Oberhuber-Wimmleitner-Schwarze|Untere Donaulände 123 Sti|A-4020-|OBERHUBE|"
                          "Univ.-Prof|2999-12-31"});
    // 20.00 net plus 20 % tax gives 24. The amount is that of the whole line and is not multiplied
    // by the quantity of 2.
    EXPECT_EQ(rows("SELECT KundenID, LeistungsID, LNR, lfdNr, Monat, Jahr, Plandatum, Durchgefuehrt, Preis, Kennung, "
                   "Menge, KennungNeu FROM Leistungen"),
              QStringList{"77|0|9991|1|3|2026||true|24|o|2|o"});
}

} // namespace

// An export writes a row per planned service and month, one per overview
// line and the register lines into files that hold the rows of earlier
// exports: each finds its earlier rows through the customer's index, never
// by reading the whole table, which would grow the export with the square
// of its rows.
TEST_F(Writers, EarlierRowsAreFoundWithoutReadingTheWholeTable) {
    SqliteConnection file(this->file());
    ExportWriters writers(file, geselle, 2026, 3, ExportFirm{});
    const auto service = [](qint64 id, qint64 customer, const char* code) {
        return QVariantList{id, customer, 1, "1203", 0, "KAM", "Kamin", 1, 3, code, QDate(2026, 3, 5)};
    };
    // The twelve month texts follow the Bauart, and the third of them is March, read back below as
    // Monat03.
    const auto overview = [](qint64 id, qint64 customer, const char* march) {
        return QVariantList{id, customer, 1,  "1203", 0,  "KAM", "", "", march,
                            "", "",       "", "",     "", "",    "", "", ""};
    };
    // Sets the first five columns only, the last of them being the first test kind; the others
    // stay null.
    const auto registerRow = [](qint64 id, qint64 customer, const char* kind) {
        QVariantList row(ExportWriters::RegisterColumns().size());
        row[0] = id;
        row[1] = customer;
        row[2] = 1;
        row[3] = "Therme";
        row[4] = kind;
        return row;
    };
    // Forty customers with one row in each table, so a search without an index would have to step
    // over foreign rows and be counted.
    for (qint64 k = 1; k <= 40; ++k) {
        writers.SchreibeLeistung(service(k, 1000 + k, "K"), Cents());
        writers.SchreibeLeistungsuebersicht(overview(k, 1000 + k, "K"));
        writers.SchreibeLeistungsuebersichtIst(overview(k, 1000 + k, "K"));
        writers.SchreibeEvidenz(registerRow(k, 1000 + k, "Abgas"));
    }
    int steps = 0;
    // SQLite calls this when a statement has finished. It takes a plain function pointer, so the
    // lambda captures nothing and reaches the counter through the context pointer.
    sqlite3_trace_v2(
        file.file().handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* context, void* statement, void*) {
            auto* stmt = static_cast<sqlite3_stmt*>(statement);
            // Lookups in the schema table are left out, as they would count as scans although they
            // say nothing about the writers' own searches.
            if (!QByteArray(sqlite3_sql(stmt)).contains("sqlite_master"))
                *static_cast<int*>(context) += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
            // The last argument sets the statement's counter back to 0 after reading, so that a
            // statement run again does not add its earlier steps once more.
            return 0;
        },
        &steps);
    // Customer 1007 already has a row in each of the four tables, so every writer has to find it
    // and put the new content in its place.
    writers.SchreibeLeistung(service(7, 1007, "X"), Cents());
    writers.SchreibeLeistungsuebersicht(overview(7, 1007, "2 K"));
    writers.SchreibeLeistungsuebersichtIst(overview(7, 1007, "2 K"));
    writers.SchreibeEvidenz(registerRow(7, 1007, "Kamin"));
    // The connection outlives the local counter, so the callback that writes to it is taken off
    // first.
    sqlite3_trace_v2(file.file().handle(), 0, nullptr, nullptr);
    EXPECT_EQ(steps, 0);
    // A comparison yields 1 or 0 in SQLite, so the sum counts the matching rows. 40 and 1 mean
    // that the one row was replaced and none was added.
    EXPECT_EQ(rows("SELECT Count(*), Sum(Kennung = 'X') FROM Leistungen"), QStringList{"40|1"});
    EXPECT_EQ(rows("SELECT Count(*), Sum(Monat03 = '2 K') FROM Leistungsuebersicht"), QStringList{"40|1"});
    EXPECT_EQ(rows("SELECT Count(*), Sum(Monat03 = '2 K') FROM Leistungsuebersicht_IST"),
              QStringList{"40|1"});
    EXPECT_EQ(rows("SELECT Count(*), Sum(Evidenztext = 'Kamin') FROM Evidenz"), QStringList{"40|1"});
}
