#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "reports/PrintOptionsDialog.h"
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

const QString kZandl = QStringLiteral("Kehrkartei Zandl Ottmar");
const QString kOlsburger = QStringLiteral("Kehrkartei Olsburger");
const QString kSalzburg6 = QStringLiteral("Kehrkartei Salzburg mit Preis (6 Monate/Seite)");
const QString kSalzburg12 = QStringLiteral("Kehrkartei Salzburg mit Preis (12 Monate/Seite)");

using Routine = void (SweepDocuments::*)(const SweepArguments&);

// A firm whose tariff prices planned services into the store: the services
// 1000 to 1099 cost 20.00 a unit.
class PricedFirm : public SweepFixture {
protected:
    PricedFirm() {
        setRegion(0, 1);
        addEntry("1000", {{"Preis1", 20}});
    }
    qint64 plan(qint64 customer, const QString& lnr, const QMap<int, QString>& months, int z1 = 1) {
        return addPlan(customer, lnr, months, 1, 2020, {{"Preis", 0}, {"Z1", z1}});
    }
};

class PricedCards : public PricedFirm {
protected:
    PricedCards() {
        for (const QString& key : {kZandl, kOlsburger, kSalzburg6, kSalzburg12})
            clsFormulare().Add(key, QStringLiteral("priced.crd"), true, key);
    }
    const RecordedJob& print(const SweepArguments& a, Routine routine = &SweepDocuments::DruckKehrunterlagenMitPreisProX) {
        jobs.jobs.clear();
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        (documents.*routine)(a);
        return jobs.only();
    }
    // The messages shown, in order.
    QStringList messages() {
        QStringList texts;
        for (const auto& request : interaction().requests())
            if (request.kind == QStringLiteral("message"))
                texts << request.text;
        return texts;
    }

    RecordedSweepJobs jobs;
};

// Net prices at 20 %: a line of 40.00 for two units is 48 gross and 24 a
// unit. The excluded service is not printed but counts in its month's
// total; the dependant's service shows its own value, but the month total
// is the collective customer's alone.
TEST_F(PricedCards, ShowTheStoredGrossValuesAndMonthTotals) {
    exec("UPDATE FS SET Code_BruttoNetto = 1, Mehrwertsteuer = 20;");
    const qint64 collective = addSweepCustomer("1000", {{"Grossrechnung", true}});
    const qint64 dependant = addSweepCustomer("1001", {{"AbhaengigVon", "1000"}});
    plan(collective, "1010", {{3, "K"}}, 2);
    plan(collective, "1020", {{3, "K"}});
    plan(dependant, "1030", {{3, "K"}, {5, "K"}});
    SweepArguments a = cardArguments(kZandl);
    a.strLNR = QStringLiteral(" AND NOT ((LNR = '1020'))");
    const RecordedJob& job = print(a);
    ASSERT_EQ(job.cards.size(), 1);
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"Leistung.LNR1", "1010"},       {"Leistung.Feld3_1", "K  2"},    {"Leistung.Wert3_1", "48"},
        {"Leistung.EinzelPreis3_1", "24"}, {"Leistung.LNR2", "1030"},    {"Leistung.Feld3_2", "K"},
        {"Leistung.Wert3_2", "24"},      {"Leistung.Wert5_2", "24"},      {"Leistung.LNR3", ""},
        {"Leistung.Wert3_3", "0"},       {"Kehrkartei.BetragMonat03", "72"}, {"Kehrkartei.BetragMonat05", "0"},
        {"Kehrkartei.BetragMonat01", "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(job.value(0, e.name), QString::fromUtf8(e.value)) << e.name;
    EXPECT_EQ(job.cards[0].value("Leistung.Wert3_1").type, Type::Number);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// The month positions follow the chosen range: positions of the card beyond
// it are empty, never the designer's samples; a range longer than the form
// defines every position; a customer without due services gets one card
// with empty rows and totals 0.
TEST_F(PricedCards, FillTheChosenMonthsAndNothingElse) {
    const qint64 customer = addSweepCustomer("1000");
    plan(customer, "1010", {{3, "K"}, {8, "K"}});
    addSweepCustomer("2000");
    const struct {
        QString form;
        int von;
        int bis;
        int lastPosition;
    } cases[] = {{kZandl, 3, 8, 12}, {kSalzburg6, 1, 12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form.toStdString());
        SweepArguments a = cardArguments(c.form);
        a.MonatVon = c.von;
        a.MonatBis = c.bis;
        const RecordedJob& job = print(a);
        ASSERT_EQ(job.cards.size(), 2);
        const int march = 3 - c.von + 1;
        EXPECT_EQ(job.value(0, QStringLiteral("Kehrkartei.Monat%1").arg(march, 2, 10, QChar('0'))),
                  SweepDocuments::MonatsName(3));
        EXPECT_EQ(job.value(0, QStringLiteral("Leistung.Feld%1_1").arg(march)), "K");
        EXPECT_EQ(job.value(0, QStringLiteral("Leistung.Wert%1_1").arg(march)), "20");
        EXPECT_EQ(job.value(0, QStringLiteral("Kehrkartei.Monat%1").arg(c.lastPosition)),
                  c.bis - c.von + 1 < c.lastPosition ? "" : SweepDocuments::MonatsName(12));
        EXPECT_EQ(job.value(0, QStringLiteral("Leistung.Feld%1_1").arg(c.lastPosition)), "");
        EXPECT_EQ(job.value(0, "Leistung.Feld1_8"), "");
        // The customer without services.
        EXPECT_EQ(job.value(1, "Kunde.Nummer"), "2000");
        EXPECT_EQ(job.value(1, "Leistung.LNR1"), "");
        EXPECT_EQ(job.value(1, "Leistung.Feld1_1"), "");
        EXPECT_EQ(job.value(1, QStringLiteral("Kehrkartei.BetragMonat%1").arg(march, 2, 10, QChar('0'))), "0");
        EXPECT_EQ(job.value(1, "Kehrkartei.KesselMess.KesselNr1"), "");
    }
}

// A firm whose state has no rules prices nothing: a line stored for the
// customer by an earlier run is not shown, and the closing message counts
// the customer.
TEST_F(PricedCards, ShowNoPricesWhereThisRunPricedNothing) {
    const qint64 customer = addSweepCustomer("1000");
    const qint64 line = plan(customer, "1010", {{3, "K"}});
    exec(QStringLiteral("INSERT INTO DLSollPauschal (DLSoll_ID, KundenNr, LNR, Monat, Betrag, Hauptgebuehr, Menge) "
                        "VALUES (%1, %2, '1010', 3, 99, 0, 1);")
             .arg(line)
             .arg(customer));
    for (const auto& [bundesland, wert] : {std::pair{1, "20"}, std::pair{2, "0"}}) {
        SCOPED_TRACE(bundesland);
        setRegion(0, bundesland);
        const RecordedJob& job = print(cardArguments(kZandl));
        EXPECT_EQ(job.value(0, "Leistung.Feld3_1"), "K");
        EXPECT_EQ(job.value(0, "Leistung.Wert3_1"), wert);
        EXPECT_EQ(job.value(0, "Kehrkartei.BetragMonat03"), wert);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("1 Kunden")) << messages()[0].toStdString();
}

// Salzburg prices a planned code in lower case as its capital on its own
// two forms only.
TEST_F(PricedCards, PriceLowerCaseCodesAsCapitalsOnTheSalzburgForms) {
    setRegion(0, 5);
    addEntry("1200", {{"Preis1", 8}, {"Zuschlag1", 10}});
    const qint64 customer = addSweepCustomer("1000", {{"TE", 1}});
    addPlan(customer, "1203", {{3, "k"}}, 1, 2020, {{"Preis", 0}});
    for (const auto& [form, wert] : {std::pair{kSalzburg12, "30"}, std::pair{kZandl, "0"}}) {
        SCOPED_TRACE(form.toStdString());
        const RecordedJob& job = print(cardArguments(form));
        EXPECT_EQ(job.value(0, "Leistung.Feld3_1"), "k");
        EXPECT_EQ(job.value(0, "Leistung.Wert3_1"), wert);
    }
}

// The customer's appointment wishes and colours, its info lines with their
// colours in turn, and (user code 59) the date each service was performed
// in the same month of the year before.
TEST_F(PricedCards, CarryTheWishesColoursAndLastYearsDates) {
    userCodes({59});
    const qint64 customer =
        addSweepCustomer("1000", {{"TerminUhrzeitVon", "1899-12-30 08:00:00"},
                                  {"TerminWochentagMontag", true},
                                  {"ZeilenFarbe", 255},
                                  {"MATCHCODE", "HUBER"}});
    plan(customer, "1010", {{3, "K"}, {4, "K"}});
    addRow("DI", {}, {{"KundenNr", customer}, {"NR", 2}, {"Text", "Hund!"}, {"ZeilenFarbe", 255}});
    const qint64 done = addPerformed(customer, "1010", {{"lfdNr", 0}});
    addPerformedMonth(done, 2025, 3, "K", {{"Datum", "2025-03-14"}});
    const RecordedJob& job = print(cardArguments(kZandl));
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"Kunde.TerminUhrzeitVon", "0.333333333333333"}, {"Kunde.TerminUhrzeitBis", "0"},
        {"Kunde.TerminWochentagMontag", "T"},            {"Kunde.TerminWochentagFreitag", "F"},
        {"Kunde.Zeilenfarbe", "255"},                    {"Kunde.Matchcode", "HUBER"},
        {"Kehrkartei.Zusatztext01", "Hund!"},            {"Kehrkartei.ZusatztextFarbe01", "255"},
        {"Kehrkartei.Zusatztext02", " "},                {"Kehrkartei.ZusatztextFarbe02", "16777215"},
        {"Leistung.Datum3_1", "45730"},                  {"Leistung.Datum4_1", "0"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(job.value(0, e.name), QString::fromUtf8(e.value)) << e.name;
}

TEST_F(PricedCards, OrderTheCustomersByMatchcodeOnlyForOlsburger) {
    addSweepCustomer("1000", {{"MATCHCODE", "ZEHNER"}});
    addSweepCustomer("2000", {{"MATCHCODE", "AIGNER"}});
    userCodes({51});
    for (const auto& [form, first] : {std::pair{kOlsburger, "2000"}, std::pair{kZandl, "1000"}}) {
        const RecordedJob& job = print(cardArguments(form));
        ASSERT_EQ(job.cards.size(), 2);
        EXPECT_EQ(job.value(0, "Kunde.Nummer"), first) << form.toStdString();
    }
}

// The dialog enters the priced forms: the two others than Salzburg's get
// no price code.
TEST_F(PricedCards, AreEnteredInTheDialogsDispatch) {
    for (int itemData : {6, 7, 8, 9, 11, 25, 26})
        EXPECT_NE(PrintFormDispatch::RoutineOf(itemData), nullptr) << itemData;
    EXPECT_EQ(PrintFormDispatch::RoutineOf(4), nullptr);
}

TEST_F(PricedCards, NeedARegisteredForm) {
    SweepArguments a = cardArguments(QStringLiteral("Kehrkartei ohne Formular"));
    SweepDocuments documents;
    documents.DruckKehrunterlagenMitPreisProX(a);
    EXPECT_TRUE(jobs.jobs.isEmpty());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QString::fromUtf8("Sie haben noch kein Formular für 'Kehrkartei ohne Formular' hinterlegt!"));
}

// The shipped priced project printed for real, with the prices on it.
class ShippedPricedProject : public PricedFirm {};

TEST_F(ShippedPricedProject, PrintsThePricedCardsToAPdfFile) {
    ASSERT_TRUE(PdfText::available());
    registerShippedForm(kSalzburg12, "KehrkarteiSalzburgPreis12.crd");
    const qint64 customer = addSweepCustomer("4711", {{"Name1", "Huber"}});
    plan(customer, "1010", {{2, "K"}}, 2);
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2026", Type::Text);
    SweepArguments a = cardArguments(kSalzburg12);
    a.Variablen = &variablen;
    const QString pdf = env.file("preise.pdf");
    printNextToPdf(pdf);
    SweepDocuments documents;
    documents.SetParameter1(dialogCriterion());
    documents.DruckKehrunterlagenMitPreisProX(a);
    EXPECT_EQ(PdfText::pageCount(pdf), 1);
    const QString text = PdfText::text(pdf).simplified();
    for (const QString& expected : {QStringLiteral("Kehrkartei 2026 Karte 1"), QStringLiteral("4711 Huber"),
                                    QStringLiteral("1010"), QStringLiteral("K 2"), QStringLiteral("40,00"),
                                    QStringLiteral("20,00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

} // namespace
