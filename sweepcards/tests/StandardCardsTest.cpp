/*
 * Prints sweep cards from a small test database and checks what reaches the report, name by name.
 * A test adds customers and planned services, calls print() with a form key and a month range, and
 * then reads the recorded job by card index and field name. The recorder stands in for the report
 * engine and also keeps the progress texts, the designer's samples and whether the job finished or
 * was aborted. It is read through only(), so a test that prints again empties it first. The last
 * fixture has no recorder and reads the text of a real PDF instead.
 */
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/ValueReading.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"

#include <QDir>

namespace {

namespace Type = ReportEngine::ValueType;

// The key picks the form and, through CardGeometry, the size of the card: 6 months by 7 rows, 12
// by 11 and 12 by 7 for these three. It is matched letter by letter, so the spelling must stay as
// it is.
const QString kKlein6 = QStringLiteral("Kehrkartei Klein (6 Monate/Seite)");
const QString kGross = QStringLiteral("Kehrkartei Gross (12 Monate/Seite)");
const QString kKlein12 = QStringLiteral("Kehrkartei Klein (12 Monate/Seite)");

class StandardCards : public SweepFixture {
protected:
    // Sets the dialog's selection before the print routine runs, then hands out the recorded job.
    // The reference belongs to the recorder, so after emptying jobs.jobs a test has to take a new
    // one from here.
    const RecordedJob& print(const SweepArguments& a) {
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        documents.DruckKehrunterlagen(a);
        return jobs.only();
    }
    // A card's rows from 1 on as "LNR:cell of month position 1" items.
    static QStringList rows(const RecordedJob& job, int card, int count) {
        QStringList items;
        // In a cell name the month position comes first and the row second: Feld1_3 is the first
        // month in row 3. Both values are dereferenced unchecked, so count may not go beyond the
        // rows the card defines, the carry-over row included (12 on the card of eleven rows).
        for (int r = 1; r <= count; ++r)
            items << *job.value(card, QStringLiteral("Leistung.LNR%1").arg(r)) + ':' +
                         *job.value(card, QStringLiteral("Leistung.Feld1_%1").arg(r));
        return items;
    }

    // GoogleTest builds a new fixture for each test, so recorded jobs do not pass from one test to
    // the next; within a test they stay until jobs.jobs is emptied.
    RecordedSweepJobs jobs;
};

TEST(CardGeometry, FollowsTheFormKeyExactly) {
    // The lower-case key differs from the first one in its letter case alone and yet gives 12
    // months instead of 6: it falls back to 12 by 7, just like a key that names no size.
    const struct {
        const char* key;
        int months;
        int rows;
    } cases[] = {
        {"Kehrkartei Klein (6 Monate/Seite)", 6, 7},
        {"Kehrkartei Gross (12 Monate/Seite)", 12, 11},
        {"Kehrkartei Klein (12 Monate/Seite)", 12, 7},
        {"documenti per pulizia - piccolo (6 mese/pagina)", 6, 7},
        {"documenti per pulizia - grande (12 mese/pagina)", 12, 11},
        {"documenti per pulizia - piccolo (12 mese/pagina)", 12, 7},
        {"kehrkartei klein (6 monate/seite)", 12, 7},
        {"Kehrkartei mit SOLL-Datum", 12, 7},
    };
    for (const auto& c : cases) {
        const CardGeometry geometry = CardGeometry::Of(QString::fromUtf8(c.key));
        EXPECT_EQ(geometry.months, c.months) << c.key;
        EXPECT_EQ(geometry.rows, c.rows) << c.key;
    }
}

// Twelve services on the large card of eleven rows: the first card shows
// services 1 to 11 and, in its extra row, service 12 as the carry-over;
// the second card shows service 12 in its first row and nothing else, not
// even a month code left from the first card.
TEST_F(StandardCards, SpreadTwelveServicesOverTwoLargeCards) {
    const qint64 customer = addSweepCustomer("1000", {{"Name1", "Huber"}});
    // Services 1001 to 1012, each with K in month 1 and k in month 12. The last alone has a
    // quantity of 2, which makes it recognisable both as carry-over and as first row of the next
    // card.
    for (int n = 1; n <= 12; ++n)
        addPlan(customer, QString::number(1000 + n), {{1, "K"}, {12, "k"}}, 1, 2020,
                {{"Z1", n == 12 ? 2 : 1}});
    const RecordedJob& job = print(cardArguments(kGross));
    ASSERT_EQ(job.cards.size(), 2);
    QStringList first;
    // A quantity of 1 is not printed, a larger one follows the code right-aligned in three places:
    // 1011 gives "K", 1012 gives "K  2".
    for (int n = 1; n <= 12; ++n)
        first << QStringLiteral("%1:K%2").arg(1000 + n).arg(n == 12 ? "  2" : "");
    EXPECT_EQ(rows(job, 0, 12), first);
    EXPECT_EQ(rows(job, 1, 12),
              (QStringList{"1012:K  2", ":", ":", ":", ":", ":", ":", ":", ":", ":", ":", ":"}));
    EXPECT_EQ(job.value(0, "Leistung.Feld12_1"), "k");
    // Row 2 of the first card held the k of service 1002 here, so a cell that was not emptied
    // between the cards would show up.
    EXPECT_EQ(job.value(1, "Leistung.Feld12_2"), "");
    EXPECT_EQ(job.value(0, "Kehrkartei.Nummer"), "1");
    EXPECT_EQ(job.value(0, "Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"));
    EXPECT_EQ(job.value(1, "Kehrkartei.Nummer"), "2");
    EXPECT_EQ(job.value(1, "Kehrkartei.Uebertrag"), "");
    EXPECT_EQ(job.value(0, "Kehrkartei.Monat12"), SweepDocuments::MonatsName(12));
    EXPECT_EQ(job.started->title, "Kehrkartei");
    EXPECT_TRUE(job.finished);
}

// The months of the card follow the chosen range; a position of the form
// beyond it stays empty. An entry without interval and one with an interval
// in the same month make one row of that month.
TEST_F(StandardCards, FillTheChosenMonthsFromOneRowPerMonth) {
    const qint64 customer = addSweepCustomer("1000");
    addPlan(customer, "1010", {{8, "K"}}, 1, 2020);
    // The line is added without a month because the month entry below needs its own year and a
    // NULL interval.
    const qint64 open = addPlanned(customer, "1020", {{"Z1", 1}, {"lfdNr", 0}, {"Gruppe", 0}});
    addPlannedMonth(open, 8, "S", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    SweepArguments a = cardArguments(kKlein6);
    // July to November fills five of the six positions. A month's position is its distance from
    // the first month plus one, so August (8 - 7 + 1) stands in Feld2 and position 6 has no month.
    a.MonatVon = 7;
    a.MonatBis = 11;
    const RecordedJob& job = print(a);
    ASSERT_EQ(job.cards.size(), 1);
    EXPECT_EQ(job.value(0, "Kehrkartei.Monat01"), SweepDocuments::MonatsName(7));
    EXPECT_EQ(job.value(0, "Kehrkartei.Monat05"), SweepDocuments::MonatsName(11));
    EXPECT_EQ(job.value(0, "Kehrkartei.Monat06"), "");
    EXPECT_EQ(job.value(0, "Leistung.Feld2_1"), "K");
    EXPECT_EQ(job.value(0, "Leistung.Feld2_2"), "S");
    EXPECT_EQ(job.value(0, "Leistung.Feld1_1"), "");
    EXPECT_EQ(job.value(0, "Leistung.Feld6_1"), "");
}

TEST_F(StandardCards, NameTheMonthsInTheFirmsLanguage) {
    EXPECT_EQ(SweepDocuments::MonatsName(1), QString::fromUtf8("Jän."));
    EXPECT_EQ(SweepDocuments::MonatsName(3), QString::fromUtf8("März"));
    Globales::AktuelleSprache = 1;
    EXPECT_EQ(SweepDocuments::MonatsName(1), QStringLiteral("gen"));
    // The language is a static value that outlives the fixture; left at 1 it would give later
    // tests the Italian month names. The checks above are EXPECTs, which let the test run on to
    // this reset.
    Globales::AktuelleSprache = 0;
}

// The rows name the construction type by its short text in the firm's
// language.
TEST_F(StandardCards, NameTheConstructionTypeInTheFirmsLanguage) {
    addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "OF"}, {"BAKurzText2", "ST"}, {"BAText", "Ofen"}});
    addPlan(addSweepCustomer("1000"), "1010", {{3, "K"}}, 1, 2020, {{"Bauart", 1}});
    for (const auto& [language, shortText] : QList<std::pair<int, QString>>{{0, "OF"}, {1, "ST"}}) {
        // The language is held both in table FS and in the global value; both are changed so that
        // they agree during the print.
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(language));
        Globales::AktuelleSprache = language;
        jobs.jobs.clear();
        const RecordedJob& job = print(cardArguments(kKlein12));
        EXPECT_EQ(job.value(0, "Leistung.Bauart1"), shortText) << language;
        EXPECT_EQ(job.value(0, "Leistung.Feld3_1"), "K") << language;
    }
    Globales::AktuelleSprache = 0;
}

// A collective-invoice customer's card lists its dependants' services as
// columns of their own and counts them for its cards; the dependant gets
// no card of its own.
TEST_F(StandardCards, ShowADependantsServicesOnTheCollectiveCard) {
    const qint64 collective = addSweepCustomer("2000", {{"Grossrechnung", true}});
    const qint64 dependant = addSweepCustomer("2001", {{"AbhaengigVon", "2000"}});
    // Four own and four dependant's services make eight, one more than the seven rows of this
    // card. Rows 1 to 4 hold 1010 to 1013, rows 5 to 7 hold 3010 to 3012, and 3013 opens the
    // second card.
    for (int n = 0; n < 4; ++n)
        addPlan(collective, QString::number(1010 + n), {{5, "K"}});
    for (int n = 0; n < 4; ++n)
        addPlan(dependant, QString::number(3010 + n), {{6, "K"}});
    const RecordedJob& job = print(cardArguments(kKlein12));
    ASSERT_EQ(job.cards.size(), 2);
    EXPECT_EQ(job.value(0, "Kunde.Nummer"), "2000");
    EXPECT_EQ(job.value(1, "Kunde.Nummer"), "2000");
    EXPECT_EQ(job.value(0, "Leistung.LNR5"), "3010");
    EXPECT_EQ(job.value(0, "Leistung.Feld6_5"), "K");
    EXPECT_EQ(job.value(1, "Leistung.LNR1"), "3013");
}

// With user code 59 the dates are the performed ones of the year before,
// even with 16 set; with 16 alone the planned dates of the month.
TEST_F(StandardCards, DateTheCellsByUserCodes59And16) {
    const qint64 customer = addSweepCustomer("1000");
    const qint64 line = addPlan(customer, "1010", {{3, "K"}});
    // Access date literals put the month first: this is 17 March 2026.
    exec(QStringLiteral("UPDATE DLSollDetail SET Datum = #03/17/2026# WHERE ID_DLSOLL = %1").arg(line));
    const qint64 performed = addPerformed(customer, "1010", {{"lfdNr", 0}});
    addPerformedMonth(performed, 2025, 3, "K", {{"Datum", QDate(2025, 3, 12)}});
    // Two dates in the same month of 2025: the earlier one, 12 March, is expected on the card. The
    // entry of 2024 is earlier still but belongs to the wrong year.
    addPerformedMonth(performed, 2025, 3, "K", {{"Datum", QDate(2025, 3, 20)}});
    addPerformedMonth(performed, 2024, 3, "K", {{"Datum", QDate(2024, 3, 1)}});
    const auto day = [](const QDate& date) {
        return QString::number(Globales::DateToSerial(QDateTime(date, QTime(0, 0), Qt::UTC)), 'g', 15);
    };
    const struct {
        QList<int> codes;
        // No value means that the card does not define the date name at all. That differs from a
        // month without a date, which is defined as "0" once dates are printed.
        std::optional<QString> date;
    } cases[] = {
        {{59, 16}, day(QDate(2025, 3, 12))},
        {{16}, day(QDate(2026, 3, 17))},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        userCodes(c.codes);
        jobs.jobs.clear();
        const RecordedJob& job = print(cardArguments(kKlein12));
        EXPECT_EQ(job.value(0, "Leistung.Datum3_1"), c.date);
        if (c.date) {
            EXPECT_EQ(job.value(0, "Leistung.Datum4_1"), "0");
            EXPECT_EQ(job.cards[0].value("Leistung.Datum3_1").type, Type::DayNumber);
        }
    }
}

// Federal state 5 prints the four highest boiler numbers; others none.
TEST_F(StandardCards, ListTheBoilerNumbersInSalzburg) {
    // Up to three numbers are listed in ascending order, whatever order they were stored in, and
    // filled with zeros to five digits (812 gives 00812). With four, the three highest follow a
    // star. Without boilers, or in another state, the name is still defined but empty.
    const struct {
        QList<int> boilers;
        int bundesland;
        const char* numbers;
    } cases[] = {
        {{14000, 15000, 15500, 16000}, 5, "*, 15000, 15500, 16000"},
        {{15500, 16000, 15000}, 5, "15000, 15500, 16000"},
        {{812}, 5, "00812"},
        {{}, 5, ""},
        {{812}, 6, ""},
    };
    for (const auto& c : cases) {
        // The cases share one database, so the customer and the boilers of the case before must
        // go; otherwise card 0 could belong to an earlier customer.
        exec("DELETE FROM DS");
        exec("DELETE FROM KDKesseldaten");
        setRegion(0, c.bundesland);
        const qint64 customer = addSweepCustomer("1000");
        for (int keNr : c.boilers)
            addRow("KDKesseldaten", "ID", {{"KundenID", customer}, {"KeNr", keNr}});
        jobs.jobs.clear();
        EXPECT_EQ(print(cardArguments(kKlein6)).value(0, "Kehrkartei.Kesselnummern"), c.numbers);
    }
}

// The info lines: NR 1 to 4 in their places with user code 56, NR 11, 22
// and 25 in turn with 9, else NR 1 to 3 in turn; the first line of a number
// counts when an old file holds two.
TEST_F(StandardCards, FillTheInfoLinesByUserCode) {
    exec("DROP TABLE DI");
    // The table is created anew without a key, so that it accepts the two rows with NR 3.
    exec("CREATE TABLE DI (KundenNr LONG, NR INTEGER, [Text] TEXT(60))");
    const qint64 customer = addSweepCustomer("1000");
    for (const auto& [nr, text] : QList<std::pair<int, QString>>{
             {1, "eins"}, {3, "drei"}, {3, "drei doppelt"}, {11, "elf"}, {25, "fünfundzwanzig"}, {4, "vier"}})
        addRow("DI", {}, {{"KundenNr", customer}, {"NR", nr}, {"Text", text}});
    const struct {
        QList<int> codes;
        QStringList lines;
    } cases[] = {
        {{56}, {"eins", " ", "drei", "vier"}},
        {{9}, {"elf", QString::fromUtf8("fünfundzwanzig"), " "}},
        {{}, {"eins", "drei", " "}},
    };
    for (const auto& c : cases) {
        userCodes(c.codes);
        jobs.jobs.clear();
        const RecordedJob& job = print(cardArguments(kKlein6));
        QStringList lines;
        // Asks for four lines in every case and skips names that are not defined, so the length of
        // the list also checks that the fourth line exists with user code 56 alone.
        for (int n = 1; n <= 4; ++n)
            if (const auto line = job.value(0, QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n)))
                lines << *line;
        EXPECT_EQ(lines, c.lines);
    }
}

// Every card defines every name it shows: no sample of the designer and
// nothing of the customer before reaches it.
TEST_F(StandardCards, CarryNothingFromTheDesignerOrTheCustomerBefore) {
    userCodes({57});
    addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "OF"}, {"BAText", "Ofen"}});
    const qint64 first = addSweepCustomer("1000", {{"NichtAbrechnen", true}, {"Str", "Gasse 1"}});
    // Eight services on seven rows give the first customer two cards, so the card of customer 1001
    // is the one with index 2. Row 8 of card 0 is the carry-over row.
    for (int n = 0; n < 8; ++n)
        addPlan(first, QString::number(1010 + n), {{2, "K"}}, 1, 2020, {{"Bauart", 1}, {"TextFeld1", "T"}});
    addSweepCustomer("1001");
    SweepArguments a = cardArguments(kKlein6);
    a.Zusatztext1 = "frei";
    const RecordedJob& job = print(a);
    ASSERT_EQ(job.cards.size(), 3);
    EXPECT_EQ(job.value(0, "Leistung.BauartText1"), "Ofen");
    EXPECT_EQ(job.value(0, "Leistung.Feld2_8"), "K");
    EXPECT_EQ(job.value(0, "Kunde.NichtAbrechnen"), "T");
    EXPECT_EQ(job.value(0, "Kehrkartei.Zusatzzeile1"), "frei ");
    const RecordedNames& other = job.cards[2];
    EXPECT_EQ(other.value("Kunde.Nummer").content, "1001");
    EXPECT_EQ(other.value("Kunde.NichtAbrechnen").content, "F");
    // Customer 1001 has no services, so whatever a service name holds here would come from the
    // customer before or from the samples.
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        if (it.key().startsWith("Leistung.")) {
            EXPECT_TRUE(it->content.isEmpty()) << it.key().toStdString() << ": " << it->content.toStdString();
        }
    }
    // Progress is reported once per customer and not per card: two texts for three cards. A
    // customer without a street has no third line.
    EXPECT_EQ(job.progressTexts,
              (QStringList{QString::fromUtf8("Drucke Kehrkartei für Kunde \n1000 Kunde 1000\nGasse 1"),
                           QString::fromUtf8("Drucke Kehrkartei für Kunde \n1001 Kunde 1001")}));
}

// The designer gets every name with a sample; nothing is printed.
TEST_F(StandardCards, OpenTheDesignerOnTheSamples) {
    // The two codes add names to the form: 56 the fourth info line, 16 the dates of the cells.
    userCodes({56, 16});
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2026", Type::Text);
    SweepArguments a = cardArguments(kKlein6);
    a.nDesign = true;
    a.Variablen = &variablen;
    const RecordedJob& job = print(a);
    ASSERT_TRUE(job.designed);
    EXPECT_FALSE(job.started);
    EXPECT_TRUE(job.cards.isEmpty());
    const RecordedNames& names = job.designNames;
    EXPECT_EQ(names.value("Kunde.NichtAbrechnen"), (RecordedValue{"F", Type::Boolean}));
    EXPECT_EQ(names.value("Kunde.Jahrespauschale"), (RecordedValue{"1999.99", Type::Number}));
    // The last cell of this form: month 6 in row 8, which is the carry-over row below the seven
    // service rows. A seventh month must not be offered.
    EXPECT_EQ(names.value("Leistung.Feld6_8").content, "Feld6_8");
    EXPECT_EQ(names.value("Leistung.Datum6_8").type, Type::DayNumber);
    EXPECT_FALSE(names.contains("Leistung.Feld7_1"));
    EXPECT_EQ(names.value("Kehrkartei.Zusatztext04").content, " ");
    EXPECT_EQ(names.value("Kehrkartei.Kesselnummern").content, "*, 15000, 15500, 16000");
    EXPECT_EQ(names.value("Jahr").content, "2026");
    EXPECT_TRUE(names.contains("Firmenstamm.Firmenkopf1"));
}

TEST_F(StandardCards, ReportAnEmptySelectionAndStopAtACancel) {
    // Without customers a job is still opened, which is why only() finds one, but it is neither
    // started nor given a card; the user gets a message instead.
    print(cardArguments(kKlein6));
    EXPECT_FALSE(jobs.only().started);
    EXPECT_TRUE(jobs.only().cards.isEmpty());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().endsWith("Es ist noch kein Kunde erfasst."));

    for (const char* knr : {"1000", "1001", "1002"})
        addSweepCustomer(knr);
    jobs.jobs.clear();
    // Of three customers, the first one's card is already recorded when the cancel takes effect.
    // The job must then end as aborted and not also as finished.
    jobs.cancelAtProgress = 1;
    const RecordedJob& job = print(cardArguments(kKlein6));
    EXPECT_EQ(job.cards.size(), 1);
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(job.finished);
}

TEST_F(StandardCards, PrintTheTestCardToThePreview) {
    addSweepCustomer("1000");
    SweepDocuments documents;
    // Called directly and without the dialog's selection: the test card needs neither.
    documents.ProbeDruckKehrunterlagen(cardArguments(kGross));
    const RecordedJob& job = jobs.only();
    ASSERT_TRUE(job.started);
    EXPECT_TRUE(job.started->preview);
    EXPECT_FALSE(job.started->optionsDialog);
    ASSERT_EQ(job.cards.size(), 1);
    const QString line(60, 'X');
    // Compares the whole set of names, so the card must hold the two filled lines and nothing of
    // the customer stored above.
    EXPECT_EQ(job.cards[0], (RecordedNames{{"Kehrkartei.Zusatzzeile1", {line, Type::Text}},
                                           {"Kehrkartei.Zusatzzeile2", {line, Type::Text}}}));
    EXPECT_TRUE(job.finished);
}

// The shipped card project printed for real: its PDF holds the customer,
// its service with the month code, the months and the caller's year.
class ShippedCardProject : public SweepFixture {};

TEST_F(ShippedCardProject, PrintsTheCardsToAPdfFile) {
    ASSERT_TRUE(PdfText::available());
    registerShippedForm(kKlein6, "KehrkarteiKlein6.crd");
    const qint64 customer = addSweepCustomer("4711", {{"Name1", "Huber"}, {"Str", "Lindengasse 3"}});
    // Nine services on seven rows need two cards, hence two pages. The first has a quantity of 2,
    // the last is 1018 and can stand only on the second card.
    for (int n = 0; n < 9; ++n)
        addPlan(customer, QString::number(1010 + n), {{2, "K"}}, 1, 2020, {{"Z1", n == 0 ? 2 : 1}});
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2026", Type::Text);
    SweepArguments a = cardArguments(kKlein6);
    a.Variablen = &variablen;
    const QString pdf = env.file("karten.pdf");
    // Has to come before the print routine, as it directs the next print into the file.
    printNextToPdf(pdf);
    SweepDocuments documents;
    documents.SetParameter1(dialogCriterion());
    documents.DruckKehrunterlagen(a);
    EXPECT_EQ(PdfText::pageCount(pdf), 2);
    // Runs of white space shrink to one blank, so the cell "K  2" is looked for as "K 2" and line
    // breaks in the PDF do not matter.
    const QString text = PdfText::text(pdf).simplified();
    for (const QString& expected :
         {QStringLiteral("Kehrkartei 2026 Karte 1"), QStringLiteral("Kehrkartei 2026 Karte 2"),
          QStringLiteral("4711 Huber"), QStringLiteral("Lindengasse 3"), QStringLiteral("1010"),
          QStringLiteral("1018"), QStringLiteral("K 2"), SweepDocuments::MonatsName(2),
          QString::fromUtf8("Übertrag")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

} // namespace
