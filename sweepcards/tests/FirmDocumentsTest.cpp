#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PrintFormDispatch.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"

namespace {

namespace Type = ReportEngine::ValueType;

const QString kOelFest = QString::fromUtf8("Kehrunterlagen Kastelbrun Öl+Fest");
const QString kGas = QStringLiteral("Kehrunterlagen Kastelbrun Gas");
const QString kGasNotice = QString::fromUtf8("Kehrunterlagen Kastelbrun Verständigung Gas");
const QString kMonthly = QStringLiteral("Kehrunterlagen Kastelbrun Monatlich");
const QString kMonthNotice = QString::fromUtf8("Kehrunterlagen Kastelbrun Verständigung Monat");
const QString kInfoLines = QStringLiteral("Kehrkartei Gollmatz");

// The firm's documents run from the dialog's item data, as the dialog does.
class FirmForms : public SweepFixture {
protected:
    void registerForms() {
        const struct {
            const QString& key;
            const char* file;
        } forms[] = {
            {kOelFest, "KehrunterlagenKastelbrunOelFest.crd"},
            {kGas, "KehrunterlagenKastelbrunGas.crd"},
            {kGasNotice, "KehrunterlagenKastelbrunVerstaendigungGas.crd"},
            {kMonthly, "KehrunterlagenKastelbrunMonatlich.crd"},
            {kMonthNotice, "KehrunterlagenKastelbrunVerstaendigungMonat.crd"},
            {kInfoLines, "KehrkarteiGollmatz.crd"},
        };
        for (const auto& form : forms)
            registerShippedForm(form.key, QString::fromLatin1(form.file));
    }

    void run(int itemData, const SweepArguments& a) {
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        (*PrintFormDispatch::RoutineOf(itemData))(documents, a, false);
    }

    // A planned line with one entry per month: month, code and date (null
    // for an entry without one).
    qint64 addDatedPlan(qint64 customer, const QString& lnr,
                        const QList<std::tuple<int, QString, QVariant>>& months,
                        const QVariantMap& columns = {}) {
        QVariantMap line{{"Gruppe", 0}, {"lfdNr", 0}, {"Z1", 1}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            line.insert(it.key(), it.value());
        const qint64 id = addPlanned(customer, lnr, line);
        for (const auto& [month, code, date] : months)
            addPlannedMonth(id, month, code, {{"Datum", date}});
        return id;
    }
};

class FirmDocuments : public FirmForms {
protected:
    FirmDocuments() { registerForms(); }

    const RecordedJob& print(int itemData, const SweepArguments& a = cardArguments(QString())) {
        jobs.jobs.clear();
        run(itemData, a);
        return jobs.only();
    }

    // The values of a card under names built from one pattern ("%1" the index).
    static QStringList values(const RecordedJob& job, int card, const QString& pattern, int from, int to) {
        QStringList items;
        for (int n = from; n <= to; ++n)
            items << job.value(card, pattern.arg(n)).value_or(QStringLiteral("<none>"));
        return items;
    }

    RecordedSweepJobs jobs;
};

class MissingForms : public FirmForms {
protected:
    RecordedSweepJobs jobs;
};

class FirmProjects : public FirmForms {};

QStringList blanks(int count) {
    return QStringList(count, QStringLiteral(" "));
}

// Eleven lines: the first card shows ten of them in the order group,
// service number, running number, and a second card the eleventh instead
// of leaving it off. A month's date comes from the last line with an entry
// in that month, blank when that entry has no date; a time of day still
// gives its day.
TEST_F(FirmDocuments, OilAndSolidFuelCardsShowEveryLineByGroupAndNumber) {
    addTourDate(tour, 2026, 1, QDate(2026, 1, 12));
    addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "OF"}});
    const qint64 customer = addSweepCustomer("1000", {{"Name1", "Huber"}});
    for (int n = 11; n >= 1; --n) // stored out of order
        addDatedPlan(customer, QString::number(1000 + n), {{1, "K", QDate(2026, 1, n)}},
                     {{"Gruppe", n == 1 ? 1 : 0}, {"Bauart", n == 2 ? 1 : 0}, {"Z1", n}});
    addDatedPlan(customer, "1005", {{6, "S", QDate(2026, 6, 1)}, {11, "K", QDate(2026, 11, 2)}},
                 {{"lfdNr", 1}});
    addDatedPlan(customer, "1005",
                 {{6, "s", QDateTime(QDate(2026, 6, 3), QTime(14, 30))}, {11, "K", QVariant()}},
                 {{"lfdNr", 2}});
    addRow("DI", {}, {{"KundenNr", customer}, {"NR", 2}, {"Text", "zweite"}});
    addRow("DI", {}, {{"KundenNr", customer}, {"NR", 12}, {"Text", "zu hoch"}});

    SweepArguments a = cardArguments(kOelFest);
    a.Zusatztext1 = "frei";
    const RecordedJob& job = print(20, a);
    ASSERT_EQ(job.cards.size(), 2);
    EXPECT_EQ(job.started->title, "Kehrkartei");
    EXPECT_EQ(job.started->file, clsFormulare().FormularName(kOelFest));
    // Group 0 first: 1002 to 1011 with 1005 three times (running numbers 0 to 2), then group 1.
    EXPECT_EQ(values(job, 0, "Kehrkartei.Anzahl%1", 0, 9),
              (QStringList{"2", "3", "4", "5", "1", "1", "6", "7", "8", "9"}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Bezeichnung%1", 0, 1), (QStringList{"OF", " "}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe2_%1", 3, 5), (QStringList{" ", "S", "s"}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe4_%1", 3, 5), (QStringList{" ", "K", "K"}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Datum%1", 0, 4), (QStringList{"09.01", " ", "03.06", " ", " "}));
    EXPECT_EQ(values(job, 1, "Kehrkartei.Anzahl%1", 0, 3), (QStringList{"10", "11", "1", " "}));
    EXPECT_EQ(values(job, 1, "Kehrkartei.Vorgabe0_%1", 2, 3), (QStringList{"K", " "}));
    EXPECT_EQ(values(job, 1, "Kehrkartei.Datum%1", 0, 4), (QStringList{"01.01", " ", " ", " ", " "}));
    for (int card : {0, 1}) {
        EXPECT_EQ(job.value(card, "Kunde.KNR"), "1000");
        EXPECT_EQ(job.value(card, "Kunde.Name"), "Huber");
        EXPECT_EQ(job.value(card, "Kunde.NichtAbrechnen"), "F");
        EXPECT_EQ(values(job, card, "Infozeile.Zeile%1", 1, 3), (QStringList{"zweite", " ", " "}));
        EXPECT_EQ(values(job, card, "Kehrkartei.Zusatztext0%1", 1, 3), blanks(3));
        EXPECT_EQ(job.value(card, "Kehrkartei.Zusatzzeile1"), "frei ");
        EXPECT_EQ(job.value(card, "Kehrkartei.Zusatzzeile2"), " ");
        EXPECT_FALSE(job.cards[card].contains("Kehrkartei.Datum5"));
    }
    EXPECT_EQ(job.value(0, "Kehrkartei.Nummer"), "1");
    EXPECT_EQ(job.value(0, "Kehrkartei.Uebertrag"), QString::fromUtf8("Übertrag"));
    EXPECT_EQ(job.value(1, "Kehrkartei.Nummer"), "2");
    EXPECT_EQ(job.value(1, "Kehrkartei.Uebertrag"), " ");
    EXPECT_TRUE(job.finished);
}

// Every customer of the range gets a card, ordered by tour, journeyman's
// call name and number; one without planned lines, or whose tour has no
// date, gets blanks where the grid would be, never the designer's samples.
TEST_F(FirmDocuments, OilAndSolidFuelCardsGoToEveryCustomerOfTheRange) {
    addTourDate(tour, 2026, 3, QDate(2026, 3, 2));
    const qint64 undated = addTour("A0");
    const qint64 anna =
        addRow("GS", "ID", {{"Geselle_Nummer", "1"}, {"Geselle_Rufname", "Anna"}}).toLongLong();
    const qint64 bert =
        addRow("GS", "ID", {{"Geselle_Nummer", "2"}, {"Geselle_Rufname", "Bert"}}).toLongLong();
    addDatedPlan(addSweepCustomer("3000", {{"Stammgeselle", anna}}), "1010", {{3, "K", QDate(2026, 3, 2)}});
    addSweepCustomer("2000", {{"Stammgeselle", bert}});
    addSweepCustomer("1000", {{"Stammgeselle", bert}});
    addDatedPlan(addSweepCustomer("4000", {{"KehrtourID", undated}}), "1010", {{3, "K", QDate(2026, 3, 2)}});

    const RecordedJob& job = print(20);
    ASSERT_EQ(job.cards.size(), 4);
    QStringList order;
    for (int card = 0; card < 4; ++card)
        order << *job.value(card, "Kunde.KNR");
    EXPECT_EQ(order, (QStringList{"4000", "3000", "1000", "2000"}));
    EXPECT_EQ(job.value(1, "Kehrkartei.Vorgabe1_0"), "K");
    for (int card : {0, 2, 3}) {
        for (auto it = job.cards[card].cbegin(); it != job.cards[card].cend(); ++it) {
            if (it.key().startsWith("Kehrkartei.Vorgabe") || it.key().startsWith("Kehrkartei.Datum") ||
                it.key().startsWith("Kehrkartei.Bezeichnung") || it.key().startsWith("Kehrkartei.Anzahl")) {
                EXPECT_EQ(it->content, " ") << card << ' ' << it.key().toStdString();
            }
        }
        EXPECT_EQ(job.cards[card].size(), job.cards[1].size());
    }
}

// The gas card and notice: one per customer and distinct planned date in
// May, ordered by that date (an undated entry first) and then by number;
// every card of a customer alike; a customer without a May entry none.
TEST_F(FirmDocuments, GasDocumentsComePerPlannedDateInMay) {
    const qint64 twice = addSweepCustomer("1000");
    addDatedPlan(twice, "1010", {{5, "G", QDate(2026, 5, 20)}});
    addDatedPlan(twice, "1020", {{5, "G", QDate(2026, 5, 4)}, {3, "K", QDate(2026, 3, 3)}});
    // Eleven lines: a second gas card, but one letter.
    const qint64 many = addSweepCustomer("2000");
    addDatedPlan(many, "1010", {{5, "G", QDate(2026, 5, 12)}});
    for (int n = 1; n <= 10; ++n)
        addDatedPlan(many, QString::number(2000 + n), {{3, "K", QDate(2026, 3, n)}});
    addDatedPlan(addSweepCustomer("3000"), "1010", {{5, "G", QVariant()}});
    addDatedPlan(addSweepCustomer("4000"), "1010", {{6, "G", QDate(2026, 6, 12)}});

    const struct {
        int itemData;
        const char* date; // of customer 1000's letters
        QStringList order;
    } cases[] = {
        {21, "04.05", {"3000", "1000", "2000", "2000", "1000"}},
        {22, "Montag, 04.05.2026", {"3000", "1000", "2000", "1000"}},
    };
    for (const auto& c : cases) {
        const RecordedJob& job = print(c.itemData);
        QStringList order;
        for (int card = 0; card < job.cards.size(); ++card)
            order << *job.value(card, "Kunde.KNR");
        ASSERT_EQ(order, c.order) << c.itemData;
        EXPECT_EQ(job.cards[1], job.cards.last());
        EXPECT_EQ(job.value(1, "Kehrkartei.Datum0"), QString::fromUtf8(c.date)) << c.itemData;
        EXPECT_EQ(values(job, 1, "Kehrkartei.Vorgabe0_%1", 0, 2), (QStringList{"G", "G", " "}));
        EXPECT_EQ(job.value(0, "Kehrkartei.Datum0"), " ");
        EXPECT_FALSE(job.cards[1].contains("Kehrkartei.Datum1"));
        EXPECT_EQ(job.started->file, clsFormulare().FormularName(c.itemData == 21 ? kGas : kGasNotice));
    }
}

// The gas letter shows ten lines, yet takes its date from every line: a
// May entry on the eleventh line dates the letter.
TEST_F(FirmDocuments, TheGasNoticeTakesItsDateFromEveryLine) {
    const qint64 customer = addSweepCustomer("1000");
    for (int n = 1; n <= 10; ++n)
        addDatedPlan(customer, QString::number(2000 + n), {{3, "K", QDate(2026, 3, n)}});
    addDatedPlan(customer, "2011", {{5, "G", QDate(2026, 5, 12)}});
    const RecordedJob& job = print(22);
    ASSERT_EQ(job.cards.size(), 1);
    EXPECT_EQ(job.value(0, "Kehrkartei.Datum0"), QString::fromUtf8("Dienstag, 12.05.2026"));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe0_%1", 0, 9), blanks(10));
    EXPECT_FALSE(job.cards[0].contains("Kehrkartei.Vorgabe0_10"));
}

// The monthly card fills all twelve months.
TEST_F(FirmDocuments, MonthlyCardsShowAllTwelveMonths) {
    addTourDate(tour, 2026, 1, QDate(2026, 1, 12));
    const qint64 customer = addSweepCustomer("1000");
    QList<std::tuple<int, QString, QVariant>> months;
    for (int m = 1; m <= 12; ++m)
        months.append({m, m % 2 ? "K" : "k", QDate(2026, m, m + 10)});
    addDatedPlan(customer, "1010", months);
    const RecordedJob& job = print(23);
    ASSERT_EQ(job.cards.size(), 1);
    EXPECT_EQ(values(job, 0, "Kehrkartei.Datum%1", 0, 11),
              (QStringList{"11.01", "12.02", "13.03", "14.04", "15.05", "16.06", "17.07", "18.08", "19.09",
                           "20.10", "21.11", "22.12"}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe%1_0", 10, 11), (QStringList{"K", "k"}));
    EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe11_%1", 1, 9), blanks(9));
}

// The monthly notice: one letter per customer and distinct date of the
// range, each with the dates of every month of the range in the long form,
// blank outside the range and where no entry of the month has a date.
TEST_F(FirmDocuments, MonthlyNoticesShowTheDatesOfTheRange) {
    const qint64 march = addSweepCustomer("1000");
    addDatedPlan(march, "1010",
                 {{3, "K", QDate(2026, 3, 14)}, {5, "K", QDate(2026, 5, 9)}, {6, "K", QDate(2026, 6, 1)}});
    const qint64 open = addSweepCustomer("2000");
    addDatedPlan(open, "1010", {{4, "K", QVariant()}, {5, "S", QDate(2026, 5, 2)}});

    const struct {
        int von, bis;
        QStringList letters;    // customer number of each letter
        QStringList firstDates; // months 3 to 6 of the first letter
    } cases[] = {
        {3, 5, {"2000", "1000", "2000", "1000"}, {" ", " ", "Samstag, 02.05.2026", " "}},
        {5, 5, {"2000", "1000"}, {" ", " ", "Samstag, 02.05.2026", " "}},
        {6, 12, {"1000"}, {" ", " ", " ", "Montag, 01.06.2026"}},
    };
    for (const auto& c : cases) {
        SweepArguments a = cardArguments(kMonthNotice);
        a.MonatVon = c.von;
        a.MonatBis = c.bis;
        const RecordedJob& job = print(24, a);
        QStringList letters;
        for (int card = 0; card < job.cards.size(); ++card)
            letters << *job.value(card, "Kunde.KNR");
        EXPECT_EQ(letters, c.letters) << c.von << '-' << c.bis;
        EXPECT_EQ(values(job, 0, "Kehrkartei.Datum%1", 2, 5), c.firstDates) << c.von << '-' << c.bis;
        EXPECT_EQ(values(job, 0, "Kehrkartei.Datum%1", 0, 1), blanks(2));
        EXPECT_EQ(values(job, 0, "Kehrkartei.Bezeichnung%1", 0, 9), blanks(10));
        EXPECT_EQ(values(job, 0, "Kehrkartei.Vorgabe11_%1", 0, 9), blanks(10));
    }
    SweepArguments a = cardArguments(kMonthNotice);
    a.MonatVon = 3;
    a.MonatBis = 5;
    const RecordedJob& job = print(24, a);
    ASSERT_EQ(job.cards.size(), 4);
    EXPECT_EQ(job.cards[1], job.cards[3]);
    EXPECT_EQ(values(job, 1, "Kehrkartei.Datum%1", 2, 4),
              (QStringList{"Samstag, 14.03.2026", " ", "Samstag, 09.05.2026"}));
}

TEST_F(FirmDocuments, RefuseAReversedMonthRange) {
    addDatedPlan(addSweepCustomer("1000"), "1010", {{4, "K", QDate(2026, 4, 1)}});
    SweepArguments a = cardArguments(kMonthNotice);
    a.MonatVon = 5;
    a.MonatBis = 3;
    SweepDocuments documents;
    documents.DruckKehrUnterlagenKastelbrunVerstaendigungMonat(a);
    EXPECT_TRUE(jobs.jobs.isEmpty());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("erste Monat darf nicht nach dem letzten"));
}

// Without a registered form, or with one that has no project, the user is
// told and nothing is printed.
TEST_F(MissingForms, TellTheUserAndPrintNothing) {
    addDatedPlan(addSweepCustomer("1000"), "1010", {{5, "K", QDate(2026, 5, 1)}});
    const struct {
        int itemData;
        QString key;
        bool registered;
        const char* message;
    } cases[] = {
        {20, kOelFest, false,
         "Sie haben noch kein Formular für 'Kehrunterlagen Kastelbrun Öl+Fest' hinterlegt!"},
        {21, kGas, false, "Formular 'Kehrunterlagen Kastelbrun Gas' nicht in 'Extras'-'Formulare' gefunden!"},
        {23, kMonthly, true,
         "Sie haben noch kein Formular für 'Kehrunterlagen Kastelbrun Monatlich' hinterlegt!"},
        {24, kMonthNotice, false,
         "Formular 'Kehrunterlagen Kastelbrun Verständigung Monat' nicht in 'Extras'-'Formulare' gefunden!"},
        {10, kInfoLines, false, "Sie haben noch kein Formular für 'Kehrkartei Gollmatz' hinterlegt!"},
    };
    for (const auto& c : cases) {
        if (c.registered)
            clsFormulare().Add(c.key, QString(), true, c.key);
        interaction().clear();
        SweepArguments a = cardArguments(c.key);
        a.MonatVon = 5;
        a.MonatBis = 5;
        run(c.itemData, a);
        EXPECT_TRUE(jobs.jobs.isEmpty()) << c.itemData;
        ASSERT_EQ(interaction().messageTexts().size(), 1) << c.itemData;
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.message)))
            << interaction().messageTexts().first().toStdString();
    }
}

// The designer gets every name of the family with its sample; the caller's
// year replaces the current one.
TEST_F(FirmDocuments, OpenTheDesignerOnTheSamples) {
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2031", Type::Text);
    SweepArguments a = cardArguments(kMonthly);
    a.nDesign = true;
    a.Variablen = &variablen;
    const RecordedJob& job = print(23, a);
    ASSERT_TRUE(job.designed);
    EXPECT_FALSE(job.started);
    const RecordedNames& names = job.designNames;
    EXPECT_EQ(names.value("Jahr").content, "2031");
    EXPECT_EQ(names.value("Kunde.KNR").content, "KNR");
    EXPECT_EQ(names.value("Kunde.NichtAbrechnen"), (RecordedValue{"F", Type::Boolean}));
    EXPECT_EQ(names.value("Kehrkartei.Datum11").content, "01.12.");
    EXPECT_EQ(names.value("Kehrkartei.Vorgabe11_9").content, "X");
    EXPECT_EQ(names.value("Kehrkartei.Bezeichnung9").content, "BEZ9");
    EXPECT_EQ(names.value("Kehrkartei.Anzahl0").content, "ANZ0");
    EXPECT_EQ(names.value("Infozeile.Zeile3").content, " ");
    EXPECT_FALSE(names.contains("Kehrkartei.Datum12"));
    EXPECT_TRUE(names.contains("Firmenstamm.Firmenkopf1"));
}

// The cards with info lines: NR 1 to 4 in their places, the first line of a
// number counting; the year, the months and the excluded services change
// nothing, and the cards come by customer number also with user code 51.
TEST_F(FirmDocuments, InfoLineCardsShowTheFirstLineOfEachNumber) {
    userCodes({51});
    // An old file may hold two lines of one number.
    exec("DROP TABLE DI");
    exec("CREATE TABLE DI (KundenNr LONG, NR INTEGER, [Text] TEXT(60), ZeilenFarbe LONG)");
    const qint64 first =
        addSweepCustomer("2000", {{"Code2a", "A"}, {"FAX", "0662 1"}, {"Matchcode", "HUBER"}});
    for (const auto& [nr, text] : QList<std::pair<int, QString>>{
             {1, "eins"}, {1, "eins doppelt"}, {3, "drei"}, {5, "fünf"}, {2, "zwei"}})
        addRow("DI", {}, {{"KundenNr", first}, {"NR", nr}, {"Text", text}});
    addSweepCustomer("1000", {{"Code2a", "Z"}});
    addPlan(first, "1010", {{3, "K"}});
    addSweepCustomer("0500", {{"KehrtourID", 9999}});

    QList<RecordedNames> runs;
    for (const auto& [year, von, lnr] :
         QList<std::tuple<int, int, QString>>{{2026, 1, ""}, {2031, 7, " AND NOT ((LNR = '1010'))"}}) {
        SweepArguments a = cardArguments(kInfoLines, year);
        a.MonatVon = von;
        a.strLNR = lnr;
        const RecordedJob& job = print(10, a);
        ASSERT_EQ(job.cards.size(), 2);
        EXPECT_EQ(job.value(0, "Kunde.Nummer"), "1000");
        EXPECT_EQ(values(job, 1, "Kehrkartei.Zusatztext0%1", 1, 4),
                  (QStringList{"eins", "zwei", "drei", " "}));
        EXPECT_EQ(job.value(1, "Kunde.Telefax"), "0662 1");
        EXPECT_EQ(job.value(1, "Kunde.Matchcode"), "HUBER");
        EXPECT_EQ(job.value(0, "Kunde.GeselleName"), "");
        EXPECT_FALSE(job.cards[1].contains("Leistung.LNR1"));
        runs << job.cards[1];
    }
    EXPECT_EQ(runs[0], runs[1]);

    SweepArguments design = cardArguments(kInfoLines);
    design.nDesign = true;
    const RecordedNames& names = print(10, design).designNames;
    EXPECT_EQ(names.value("Kunde.Name").content, "Name");
    EXPECT_EQ(names.value("Kunde.GeselleRufName").content, "ABCD");
    EXPECT_EQ(names.value("Kunde.Jahrespauschale"), (RecordedValue{"0", Type::Number}));
    EXPECT_EQ(names.value("Kehrkartei.Zusatztext04").content, "Infozeile 4");
    EXPECT_EQ(names.value("Kunde.Telefax").content, "FAX");
}

// One shipped project of each kind printed for real to a PDF file.
TEST_F(FirmProjects, PrintToPdf) {
    ASSERT_TRUE(PdfText::available());
    registerForms();
    addTourDate(tour, 2026, 1, QDate(2026, 1, 12));
    addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "Ofen"}});
    const qint64 customer = addSweepCustomer("4711", {{"Name1", "Huber"}, {"Str", "Lindengasse 3"}});
    addDatedPlan(customer, "1010", {{3, "K", QDate(2026, 3, 14)}, {11, "S", QDate(2026, 11, 9)}},
                 {{"Bauart", 1}, {"Z1", 2}});
    addRow("DI", {}, {{"KundenNr", customer}, {"NR", 1}, {"Text", "Hund im Hof"}});
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2026", Type::Text);
    const struct {
        int itemData;
        int von, bis;
        QStringList expected;
    } cases[] = {
        {20,
         1,
         12,
         {"Kd.-Nr. 4711", "4711 Huber", "Lindengasse 3", "Hund im Hof", "Ofen", "14.03", "09.11", "Karte 1"}},
        {24, 3, 11, {"Samstag, 14.03.2026", "Montag, 09.11.2026", "Huber", "Lindengasse 3", "Hund im Hof"}},
        {10, 1, 12, {"Kehrkartei 2026", "4711 Huber", "Lindengasse 3", "Hund im Hof"}},
    };
    for (const auto& c : cases) {
        SweepArguments a = cardArguments(QString());
        a.strWelcheListe = c.itemData == 10 ? kInfoLines : QString();
        a.MonatVon = c.von;
        a.MonatBis = c.bis;
        a.Variablen = &variablen;
        const QString pdf = env.file(QStringLiteral("dokument%1.pdf").arg(c.itemData));
        printNextToPdf(pdf);
        run(c.itemData, a);
        EXPECT_EQ(PdfText::pageCount(pdf), c.itemData == 24 ? 2 : 1) << c.itemData;
        const QString text = PdfText::text(pdf).simplified();
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(expected))
                << c.itemData << ": " << expected.toStdString() << " in " << text.toStdString();
    }
}

} // namespace
