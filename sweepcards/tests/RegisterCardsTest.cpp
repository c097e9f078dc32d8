#include "reports/clsFormulare.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"

namespace {

namespace Type = ReportEngine::ValueType;

const QString kWiesenhalter = QStringLiteral("Kehrkartei Wiesenhalter");
const QString kEvidenzKarte = QStringLiteral("Kehrkartei mit Preis und Evidenz");
const QString kRueckseite = QString::fromUtf8("Evidenz KK Rückseite");
const QString kRueckseiteZandl = QString::fromUtf8("Evidenz Zandl Ansgar KK Rückseite");
const QString kMonthlyForm = QStringLiteral("Kehrkartei Klein (12 Monate/Seite)");

using Routine = void (SweepDocuments::*)(const SweepArguments&);

// Seven inspection kinds; the cards show the first six.
class RegisterCards : public SweepFixture {
protected:
    RegisterCards() {
        setRegion(0, 1);
        addEntry("1000", {{"Preis1", 20}});
        for (const QString& key : {kWiesenhalter, kEvidenzKarte, kMonthlyForm, QStringLiteral("Evidenz Kehrkartei"),
                                   QStringLiteral("Evidenz Kehrkartei A.Zandl")})
            clsFormulare().Add(key, QStringLiteral("register.crd"), true, key);
        for (int n = 1; n <= 7; ++n)
            addRow("Evidenzstamm", "ID",
                   {{"Nummer", 8 - n}, {"Kurzbez", QStringLiteral("Art%1").arg(8 - n)}, {"Intervall", n * 6}});
    }
    const RecordedJob& print(const SweepArguments& a, Routine routine) {
        jobs.jobs.clear();
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        (documents.*routine)(a);
        return jobs.only();
    }
    // `count` services, each due in March.
    void services(qint64 customer, int count, int z1 = 1) {
        for (int n = 0; n < count; ++n)
            addPlan(customer, QString::number(1010 + n), {{3, "K"}}, 1, 2020, {{"Preis", 0}, {"Z1", z1}});
    }
    void registerLine(qint64 customer, int lfdNr, const QString& anlage) {
        addRow("Evidenz", "ID",
               {{"KundenID", customer}, {"lfdNr", lfdNr}, {"Anlage", anlage}, {"PrfArt1", "Eigen"},
                {"IntMon1", 12}, {"BefDat1", "2025-05-02"}});
    }
    void infoLine(qint64 customer, int nr) {
        addRow("DI", {}, {{"KundenNr", customer}, {"NR", nr}, {"Text", QStringLiteral("Info %1").arg(nr)}});
    }

    RecordedSweepJobs jobs;
};

// Installations by number: four give the first three, a measurement
// without occasion gives a blank, an installation without measurement no
// date and an empty occasion; a customer without installations gets blanks.
TEST_F(RegisterCards, ShowTheFirstThreeInstallationsWithTheirLatestMeasurement) {
    addRow("KDBrennstoffarten", {}, {{"Brennstoffnummer", 91}, {"Brennstoffname", "Pellets"}});
    addRow("KDAnlass", {}, {{"AnlassNummer", 91}, {"AnlassText", "Abgasmessung"}});
    const qint64 four = addSweepCustomer("1000");
    qint64 installation[5] = {};
    for (int keNr : {4, 2, 1, 3})
        installation[keNr] = addRow("KDKesseldaten", "ID",
                                    {{"KundenID", four}, {"KeNr", keNr}, {"KType", QStringLiteral("Typ%1").arg(keNr)},
                                     {"HAR", keNr == 1 ? 91 : 99}})
                                 .toLongLong();
    addRow("KDMessdaten", "ID", {{"KDID", installation[1]}, {"MDDat", "2020-04-01"}, {"Mes", 91}});
    addRow("KDMessdaten", "ID", {{"KDID", installation[1]}, {"MDDat", "2023-04-01"}, {"Mes", 99}});
    addRow("KDMessdaten", "ID", {{"KDID", installation[2]}, {"MDDat", "2022-01-01"}, {"Mes", 91}});
    const qint64 none = addSweepCustomer("2000");
    const qint64 one = addSweepCustomer("3000");
    addRow("KDKesseldaten", "ID", {{"KundenID", one}, {"KeNr", 5}, {"KType", "Gas"}, {"HAR", 91}});
    const RecordedJob& job = print(cardArguments(kWiesenhalter), &SweepDocuments::DruckKehrunterlagenWiesenhalter);
    ASSERT_EQ(job.cards.size(), 3);
    const auto installations = [&job](int card) {
        QStringList items;
        for (int i = 1; i <= 3; ++i) {
            const auto value = [&](const char* name) { return *job.value(card, QStringLiteral("Kehrkartei.KesselMess.%1%2").arg(name).arg(i)); };
            items << value("KesselNr") + "/" + value("KType") + "/" + value("Brennstoffname") + "/" +
                         value("LetztesMDDat") + "/" + value("AnlassText");
        }
        return items;
    };
    // 1 April 2023 is day 45017, 1 January 2022 day 44562.
    EXPECT_EQ(installations(0), (QStringList{QString::fromUtf8("1/Typ1/Pellets/45017/ "),
                                             "2/Typ2/ /44562/Abgasmessung", "3/Typ3/ /1E+100/"}));
    EXPECT_EQ(installations(1), (QStringList{" / / /1E+100/ ", " / / /1E+100/ ", " / / /1E+100/ "}));
    EXPECT_EQ(installations(2),
              (QStringList{QString::fromUtf8("5/Gas/Pellets/1E+100/"), " / / /1E+100/ ", " / / /1E+100/ "}));
    EXPECT_EQ(job.value(0, "Kunde.Nummer"), "1000");
    Q_UNUSED(none);
}

// Nine rows a card: the extra row repeats the next card's first service.
// The cells pad a quantity with one blank and carry the stored value.
TEST_F(RegisterCards, SpreadTheInstallationCardsOverNineRows) {
    const struct {
        int services;
        int cards;
    } cases[] = {{9, 1}, {10, 2}, {19, 2}, {20, 3}};
    int knr = 1000;
    for (const auto& c : cases) {
        services(addSweepCustomer(QString::number(++knr)), c.services, 2);
        SweepArguments a = cardArguments(kWiesenhalter);
        a.strKNRVon = a.strKNRBis = QString::number(knr);
        const RecordedJob& job = print(a, &SweepDocuments::DruckKehrunterlagenWiesenhalter);
        EXPECT_EQ(job.cards.size(), c.cards) << c.services;
        EXPECT_EQ(job.value(0, "Leistung.Feld3_1"), "K 2");
        EXPECT_EQ(job.value(0, "Leistung.Wert3_1"), "40");
        EXPECT_EQ(job.value(0, "Leistung.EinzelPreis3_1"), "0") << "not on this card";
    }
}

// The register card: each card shows the customer's first register line, or
// without one the first six inspection kinds; the info lines stand at
// their numbers; prices come from the first stored line of a planned line.
TEST_F(RegisterCards, CarryTheCustomersOwnRegisterLineOrTheEvidenzstammReader) {
    setRegion(0, 6); // Tirol prices the plan's heads
    const qint64 with = addSweepCustomer("1000");
    services(with, 12);
    registerLine(with, 2, "Zweite");
    registerLine(with, 1, "Erste");
    for (int nr : {12, 3, 16})
        infoLine(with, nr);
    const qint64 without = addSweepCustomer("2000");
    services(without, 1);
    const RecordedJob& job = print(cardArguments(kEvidenzKarte), &SweepDocuments::DruckKehrunterlagenMitPreisUndEvidenz);
    ASSERT_EQ(job.cards.size(), 3);
    for (int card : {0, 1}) {
        EXPECT_EQ(job.value(card, "Evidenz.Anlage"), "Erste");
        EXPECT_EQ(job.value(card, "Evidenz.PrfArt1"), "Eigen");
        EXPECT_EQ(job.value(card, "Evidenz.BefDat1"), "45779"); // 2 May 2025
        EXPECT_EQ(job.value(card, "Kehrkartei.Zusatztext12"), "Info 12");
        EXPECT_EQ(job.value(card, "Kehrkartei.Zusatztext03"), "Info 3");
        EXPECT_EQ(job.value(card, "Kehrkartei.Zusatztext01"), " ");
        EXPECT_FALSE(job.value(card, "Kehrkartei.Zusatztext16"));
    }
    EXPECT_EQ(job.value(0, "Leistung.Wert3_1"), "20");
    EXPECT_EQ(job.value(0, "Leistung.EinzelPreis3_1"), "20");
    EXPECT_EQ(job.value(1, "Leistung.LNR1"), "1021");
    EXPECT_EQ(job.value(2, "Kunde.Nummer"), "2000");
    EXPECT_EQ(job.value(2, "Evidenz.Anlage"), "");
    EXPECT_EQ(job.value(2, "Evidenz.BefDat1"), "1E+100");
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(job.value(2, QStringLiteral("Evidenz.PrfArt%1").arg(j)), QStringLiteral("Art%1").arg(j));
        EXPECT_EQ(job.value(2, QStringLiteral("Evidenz.IntMon%1").arg(j)), QString::number((8 - j) * 6));
    }
    EXPECT_EQ(job.value(2, "Evidenz.PrfArt7"), "");
    EXPECT_EQ(job.cards[2].value("Evidenz.IntMon1").type, Type::Number);
}

// The designer sees every name of each card with a sample, among them the
// register's columns with the values of its first line.
TEST_F(RegisterCards, OfferTheDesignerEveryName) {
    registerLine(addSweepCustomer("1000"), 1, "Erste");
    const struct {
        Routine routine;
        QString form;
        QStringList names;
    } cases[] = {
        {&SweepDocuments::DruckKehrunterlagenWiesenhalter, kWiesenhalter,
         {"Kehrkartei.KesselMess.LetztesMDDat3", "Kehrkartei.BetragMonat12", "Leistung.Wert12_10", "Kunde.Telefax"}},
        {&SweepDocuments::DruckKehrunterlagenMitPreisUndEvidenz, kEvidenzKarte,
         {"Kehrkartei.Zusatztext15", "Leistung.EinzelPreis12_12", "Evidenz.Anlage", "Evidenz.BefDatVorl6"}},
        {&SweepDocuments::DruckKKEvidenz, kRueckseite, {"Kehrkartei.Zusatztext03", "Evidenz.Anlage", "Kunde.GeselleName"}},
    };
    for (const auto& c : cases) {
        SweepArguments a = cardArguments(c.form);
        a.nDesign = true;
        const RecordedJob& job = print(a, c.routine);
        ASSERT_TRUE(job.designed) << c.form.toStdString();
        EXPECT_TRUE(job.cards.isEmpty());
        for (const QString& name : c.names)
            EXPECT_TRUE(job.designNames.contains(name)) << c.form.toStdString() << ": " << name.toStdString();
    }
}

// The backs of a customer are exactly his fronts: the same number, card
// numbers and carry-over marks, on the small card of seven rows and, with
// user code 56, on the large card of eleven. Services without an interval
// are no due count, yet they fill columns of the fronts.
TEST_F(RegisterCards, CountTheBacksAsTheFronts) {
    const qint64 mixed = addSweepCustomer("1000");
    services(mixed, 3);
    for (int n = 0; n < 6; ++n) {
        const qint64 open =
            addPlanned(mixed, QString::number(2010 + n), {{"Z1", 1}, {"lfdNr", 0}, {"Gruppe", 0}});
        addPlannedMonth(open, 3, "K", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    }
    services(addSweepCustomer("1001"), 8);
    services(addSweepCustomer("1002"), 24);
    addSweepCustomer("1003");
    // Each card as customer, card number and carry-over mark.
    const auto cards = [](const RecordedJob& job) {
        QStringList shown;
        for (int card = 0; card < job.cards.size(); ++card)
            shown << *job.value(card, "Kunde.Nummer") + '/' + *job.value(card, "Kehrkartei.Nummer") +
                         (job.value(card, "Kehrkartei.Uebertrag")->isEmpty() ? "" : "+");
        return shown;
    };
    const struct {
        bool code56;
        const char* front;
        const char* back;
        QStringList expected;
    } cases[] = {
        {false,
         "Kehrkartei Klein (6 Monate/Seite)",
         "Evidenz KK Rückseite",
         {"1000/1+", "1000/2", "1001/1+", "1001/2", "1002/1+", "1002/2+", "1002/3+", "1002/4", "1003/1"}},
        {true,
         "Kehrkartei Gross (12 Monate/Seite)",
         "Evidenz Zandl Ansgar KK Rückseite",
         {"1000/1", "1001/1", "1002/1+", "1002/2+", "1002/3", "1003/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front);
        userCodes(c.code56 ? QList<int>{56} : QList<int>{});
        const QStringList fronts =
            cards(print(cardArguments(QString::fromUtf8(c.front)), &SweepDocuments::DruckKehrunterlagen));
        EXPECT_EQ(fronts, c.expected);
        EXPECT_EQ(cards(print(cardArguments(QString::fromUtf8(c.back)), &SweepDocuments::DruckKKEvidenz)),
                  fronts);
    }
}

// The back prints the register for each counted card, with the info lines
// NR 1 to 3 in turn, or with user code 56 NR 5 to 20 from place 05 on.
TEST_F(RegisterCards, PrintTheBacksWithTheirInfoLines) {
    const qint64 customer = addSweepCustomer("1000");
    services(customer, 9);
    for (int nr : {2, 4, 7, 9})
        infoLine(customer, nr);
    const struct {
        bool code56;
        QString caption;
        QStringList lines; // Zusatztext01 onwards
        int backs;
    } cases[] = {
        {false, kRueckseite, {"Info 2", " ", " "}, 2},
        {true, kRueckseiteZandl, {" ", " ", " ", " ", "Info 7", "Info 9", " "}, 1},
    };
    for (const auto& c : cases) {
        userCodes(c.code56 ? QList<int>{56} : QList<int>{});
        SweepArguments a = cardArguments(c.caption);
        a.Zusatztext1 = QStringLiteral("frei");
        const RecordedJob& job = print(a, &SweepDocuments::DruckKKEvidenz);
        ASSERT_EQ(job.cards.size(), c.backs) << c.code56;
        EXPECT_EQ(job.started->title, "Evidenz-Kehrkartei");
        EXPECT_EQ(job.value(0, "Kehrkartei.Zusatzzeile1"), " ");
        for (int n = 1; n <= c.lines.size(); ++n)
            EXPECT_EQ(job.value(0, QStringLiteral("Kehrkartei.Zusatztext%1").arg(n, 2, 10, QChar('0'))),
                      c.lines[n - 1])
                << n;
        // No register line: the kinds, and the register's dates as "-".
        EXPECT_EQ(job.value(0, "Evidenz.PrfArt1"), "Art1");
        EXPECT_EQ(job.value(0, "Evidenz.BefDat1"), "-");
        EXPECT_EQ(job.value(c.backs - 1, "Kehrkartei.Uebertrag"), "");
    }
}

// The plainer cards priced from the plan's heads (Tirol): a service by
// number, running number and construction type. The heads are stored under
// their month code rather than a calendar month, so the cells, which read
// the store by month, find no value.
TEST_F(RegisterCards, PriceTheMonthlyCardsFromThePlansHeads) {
    setRegion(0, 6);
    addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "OF"}, {"BAText", "Ofen"}});
    const qint64 customer = addSweepCustomer("1000", {{"FAX", "0512 1"}});
    addPlan(customer, "1010", {{3, "K"}, {9, "K"}}, 1, 2020, {{"Preis", 0}, {"Z1", 2}, {"lfdNr", 4}, {"Bauart", 1}});
    infoLine(customer, 3);
    const RecordedJob& job = print(cardArguments(kMonthlyForm), &SweepDocuments::DruckKehrUnterlagenMitPreisProMonat);
    ASSERT_EQ(job.cards.size(), 1);
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"Leistung.LNR1", "1010"},       {"Leistung.Lfd1", "4"},        {"Leistung.Bauart1", "OF"},
        {"Leistung.Feld3_1", "K  2"},    {"Leistung.Feld9_1", "K  2"},  {"Leistung.Wert3_1", "0"},
        {"Leistung.EinzelPreis3_1", "0"}, {"Leistung.Feld4_1", ""},     {"Kunde.Telefax", "0512 1"},
        {"Kehrkartei.Zusatztext01", "Info 3"}, {"Kehrkartei.Zusatztext04", " "}, {"Leistung.Z11", ""},
        {"Evidenz.Anlage", ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(job.value(0, e.name), QString::fromUtf8(e.value)) << e.name;
    EXPECT_EQ(count("DLSollPauschal", QStringLiteral("KundenNr = %1 AND Monat = 75").arg(customer)), 1);
}

} // namespace
