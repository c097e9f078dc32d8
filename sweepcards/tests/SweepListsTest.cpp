#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PrintFormDispatch.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepLists.h"
#include "sweepcards/SweepVariables.h"
#include "core/util/ValueReading.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"


namespace {

namespace Type = ReportEngine::ValueType;

const QString kList = QStringLiteral("Kehrliste");
const QString kPriced = QStringLiteral("Kehrliste mit Preis");
const QString kTimed = QStringLiteral("Kehrliste mit Preis und Zeitangabe");

using Routine = void (SweepDocuments::*)(const SweepArguments&);

// A firm whose tariff prices the services 1000 to 1099 at 20.00 a unit
// into the store.
class ListFirm : public SweepFixture {
protected:
    ListFirm() {
        setRegion(0, 1);
        addEntry("1000", {{"Preis1", 20}});
    }
    void registerLists(bool preview) {
        for (const QString& key : {kList, kPriced, kTimed})
            clsFormulare().Add(key, QStringLiteral("list.lst"), preview, key);
    }
    qint64 plan(qint64 customer, const QString& lnr, const QMap<int, QString>& months, int z1 = 1,
                int intervall = 1, int jahr = 2020) {
        return addPlan(customer, lnr, months, intervall, jahr, {{"Preis", 0}, {"Z1", z1}});
    }
    static SweepArguments listArguments(int von = 1, int bis = 12, int year = 2026) {
        SweepArguments a = cardArguments(kList, year);
        a.MonatVon = von;
        a.MonatBis = bis;
        return a;
    }
    QStringList messages() {
        QStringList texts;
        for (const auto& request : interaction().requests())
            if (request.kind == QStringLiteral("message"))
                texts << request.text;
        return texts;
    }
};

// The lists' jobs recorded instead of printed.
class RecordingLists : public ListFirm {
protected:
    const RecordedJob& print(const SweepArguments& a, Routine routine = &SweepDocuments::DruckKehrListe,
                             const Zeitangabe& window = {}) {
        jobs.jobs.clear();
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        documents.SetZeitangabe(window);
        (documents.*routine)(a);
        return jobs.only();
    }

    RecordedSweepJobs jobs;
};

// The three lists registered with their preview.
class SweepLists : public RecordingLists {
protected:
    SweepLists() { registerLists(true); }
};

// The cell of the n-th service of a customer planned with a quantity of n + 1.
QString code(int n) {
    return QStringLiteral("K") + QString::number(n + 1).rightJustified(3, QLatin1Char(' '));
}

QString month(int m) {
    return SweepDocuments::MonatsName(m);
}

QString value(const RecordedNames& row, const QString& name) {
    return row.value(name, {QStringLiteral("<undefined>"), 0}).content;
}

// Each row as "kind:name=value,..." for the names asked for.
QStringList rowsOf(const RecordedJob& job, const QStringList& names) {
    QStringList rows;
    for (const RecordedNames& row : job.rows) {
        QStringList parts;
        for (const QString& name : names)
            parts << value(row, name);
        rows << value(row, QStringLiteral("Liste.Satzart")) + QLatin1Char(':') + parts.join(QLatin1Char(','));
    }
    return rows;
}

QList<RecordedNames> rowsOfKind(const RecordedJob& job, const QString& kind) {
    QList<RecordedNames> rows;
    for (const RecordedNames& row : job.rows)
        if (value(row, QStringLiteral("Liste.Satzart")) == kind)
            rows << row;
    return rows;
}

// A customer's section: its services in a month, a month without any, the
// heading with the construction type read by its ID, an entry without
// interval merged into its month, info lines NR 2 and 3 in the first two
// lines; a customer with a planned month that is not due lists its months
// without heading; the dependant has a section of its own besides its
// services in its collective customer's.
TEST_F(SweepLists, PrintOneSectionPerCustomerWithEveryMonthOfTheRange) {
    const qint64 ofen = addRow("BA", "ID", {{"BANummer", "1"}, {"BAKurzText", "OF"}, {"BAText", "Ofen"}}).toLongLong();
    const qint64 collective = addSweepCustomer("1000", {{"Grossrechnung", true}, {"Name1", "Huber"}});
    const qint64 dependant = addSweepCustomer("1001", {{"AbhaengigVon", "1000"}});
    const qint64 notDue = addSweepCustomer("1002");
    addPlan(collective, "1010", {{3, "K"}}, 1, 2020, {{"Z1", 2}, {"Bauart", ofen}});
    addPlan(collective, "1020", {{4, "K"}}, 1, 2020);
    const qint64 withoutInterval = addPlan(collective, "1020", {}, 1, 2020, {{"lfdNr", 2}});
    addPlannedMonth(withoutInterval, 3, "S", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    plan(dependant, "1030", {{4, "X"}});
    plan(notDue, "1040", {{3, "K"}}, 1, 3, 2025);
    for (const auto& [nr, text] : {std::pair{2, "zwei"}, std::pair{3, "drei"}, std::pair{4, "vier"}})
        addRow("DI", {}, {{"KundenNr", collective}, {"NR", nr}, {"Text", text}});

    const RecordedJob& job = print(listArguments(2, 4));
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(job.started->kind, ReportEngine::ProjectKind::List);
    EXPECT_EQ(job.started->title, "Kehrliste");
    const QStringList names{"Kunden.KNR", "Liste.Monat", "Liste.Leistung01", "Liste.Lfd01", "Liste.Bauart01",
                            "Liste.Kennung01", "Liste.Kennung02", "Liste.Kennung03", "Liste.Kennung04",
                            "Liste.Zusatzzeile01", "Liste.Zusatzzeile03"};
    const QString feb = month(2), mar = month(3), apr = month(4);
    const QStringList expected{
        "Kunde:1000,,,,,,,,,,",
        "Ueberschrift:1000,,1010,0,OF,,,,,,",
        "Leistungen:1000," + feb + ",1010,0,OF,,,,,,",
        "Leistungen:1000," + mar + ",1010,0,OF,K  2,,S,,,",
        "Leistungen:1000," + apr + ",1010,0,OF,,K,,X,,",
        "Zusatztext:1000," + apr + ",1010,0,OF,,K,,X,zwei,",
        "Kunde:1001,,,,,,,,,,",
        "Ueberschrift:1001,,1030,0,,,,,,,",
        "Leistungen:1001," + feb + ",1030,0,,,,,,,",
        "Leistungen:1001," + mar + ",1030,0,,,,,,,",
        "Leistungen:1001," + apr + ",1030,0,,X,,,,,",
        "Zusatztext:1001," + apr + ",1030,0,,X,,,,,",
        "Kunde:1002,,,,,,,,,,",
        "Leistungen:1002," + feb + ",,,,,,,,,",
        "Leistungen:1002," + mar + ",,,,,,,,,",
        "Leistungen:1002," + apr + ",,,,,,,,,",
        "Zusatztext:1002," + apr + ",,,,,,,,,",
    };
    EXPECT_EQ(rowsOf(job, names), expected);
    const RecordedNames heading = rowsOfKind(job, "Ueberschrift").first();
    EXPECT_EQ(value(heading, "Liste.Leistung03"), "1020");
    EXPECT_EQ(value(heading, "Liste.Lfd03"), "2");
    EXPECT_EQ(value(heading, "Liste.Leistung04"), "1030");
    EXPECT_EQ(value(job.rows.first(), "Kunden.Name1"), "Huber");
    EXPECT_EQ(value(rowsOfKind(job, "Zusatztext").first(), "Liste.Zusatzzeile02"), "drei");
    EXPECT_EQ(job.progressTexts.first(), QString::fromUtf8("Drucke Kehrliste für Kunde \n1000 Huber"));
}

// Twelve services to a block; field 13 repeats the next block's first
// service; as many blocks as the services need, also beyond three.
TEST_F(SweepLists, SpreadTheServicesOverBlocksOfTwelve) {
    const struct {
        int services;
        int blocks;
    } cases[] = {{5, 1}, {12, 1}, {13, 2}, {40, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.services);
        for (const char* table : {"DLSollDetail", "DLSoll", "DS"})
            exec(QStringLiteral("DELETE FROM %1;").arg(table));
        const qint64 customer = addSweepCustomer("1000");
        for (int n = 1; n <= c.services; ++n)
            plan(customer, QString::number(1000 + n), {{3, "K"}}, n + 1);
        const RecordedJob& job = print(listArguments(3, 3));
        const QList<RecordedNames> headings = rowsOfKind(job, "Ueberschrift");
        const QList<RecordedNames> months = rowsOfKind(job, "Leistungen");
        ASSERT_EQ(rowsOfKind(job, "Kunde").size(), c.blocks);
        ASSERT_EQ(headings.size(), c.blocks);
        for (int block = 0; block < c.blocks; ++block) {
            const int first = block * 12 + 1;
            EXPECT_EQ(value(headings[block], "Liste.Leistung01"), QString::number(1000 + first));
            EXPECT_EQ(value(months[block], "Liste.Kennung01"), code(first));
            const bool hasNext = first + 12 <= c.services;
            EXPECT_EQ(value(months[block], "Liste.Kennung13"), hasNext ? code(first + 12) : "");
            // The heading names every service from the block's first on.
            const int last = c.services - first + 1;
            EXPECT_EQ(value(headings[block], QStringLiteral("Liste.Leistung%1").arg(last, 2, 10, QLatin1Char('0'))),
                      QString::number(1000 + c.services));
        }
    }
}

// The selection: the number range with the criterion after it, bound
// texts that stay texts, and with the calculated-only option the months
// after the customer's last calculated one.
TEST_F(SweepLists, SelectByRangeCriterionAndWhatIsNotCalculated) {
    const struct {
        const char* knr;
        QVariant jahr;
        QVariant monat;
        bool print;
    } customers[] = {
        {"1000", 2026, 5, true}, {"1001", 2025, 12, true}, {"1002", QVariant(), QVariant(), true},
        {"1003", 2027, 1, true}, {"1004", 2026, 1, false}, {"2000", 2025, 1, true},
    };
    for (const auto& c : customers) {
        const qint64 id = addSweepCustomer(c.knr, {{"TarifberJahr", c.jahr}, {"TarifberMonat", c.monat},
                                                   {"KehrkarteiDrucken", c.print}});
        plan(id, "1010", {{3, "K"}, {7, "K"}});
    }
    // An entry of 2027 every other year is listed for 2025.
    plan(addSweepCustomer("3000"), "1010", {{3, "L"}}, 1, 2, 2027);
    const auto listed = [this](const SweepArguments& a) {
        QStringList rows;
        for (const RecordedNames& row : rowsOfKind(print(a), "Leistungen"))
            if (value(row, "Liste.Kennung01") != "")
                rows << value(row, "Kunden.KNR") + "/" + QString::number(value(row, "Liste.Monat") == month(3) ? 3 : 7);
        return rows.join(' ');
    };
    SweepArguments all = listArguments(3, 7);
    EXPECT_EQ(listed(all), "1000/3 1000/7 1001/3 1001/7 1002/3 1002/7 1003/3 1003/7 2000/3 2000/7");
    SweepArguments notCalculated = listArguments(3, 7);
    notCalculated.BoolUnberechnete = true;
    EXPECT_EQ(listed(notCalculated), "1000/7 1001/3 1001/7 2000/3 2000/7");
    SweepArguments range = listArguments(3, 3, 2025);
    range.strKNRVon = "1001";
    range.strKNRBis = "2000' OR '1'='1";
    EXPECT_EQ(listed(range), "1001/3 1002/3 1003/3 2000/3");
    range.strKNRBis = QStringLiteral("[Letzter]");
    EXPECT_EQ(listed(range), "1001/3 1002/3 1003/3 2000/3 3000/3");
}

// A cancel in the progress box ends the list without output; the designer
// gets the list's samples; an unregistered form says so and opens no job.
TEST_F(SweepLists, CancelDesignAndMissingForm) {
    for (const char* knr : {"1000", "1001", "1002"})
        plan(addSweepCustomer(knr), "1010", {{3, "K"}});
    jobs.cancelAtProgress = 1;
    const RecordedJob& cancelled = print(listArguments());
    EXPECT_TRUE(cancelled.aborted);
    EXPECT_FALSE(cancelled.finished);
    EXPECT_EQ(rowsOfKind(cancelled, "Kunde").size(), 1);
    jobs.cancelAtProgress = -1;

    const struct {
        Routine routine;
        const char* title;
        const char* price;
        const char* planned;
    } designs[] = {
        {&SweepDocuments::DruckKehrListe, "Kehrliste", "<undefined>", "<undefined>"},
        {&SweepDocuments::DruckKehrListePreis, "Kehrliste", "6.66", "<undefined>"},
        {&SweepDocuments::DruckKehrListePreisZeit, "Kehrliste", "6.66", "defined"},
    };
    for (const auto& d : designs) {
        SweepArguments a = listArguments();
        a.nDesign = true;
        const RecordedJob& job = print(a, d.routine);
        ASSERT_TRUE(job.designed);
        EXPECT_EQ(job.designed->kind, ReportEngine::ProjectKind::List);
        EXPECT_EQ(value(job.designNames, "Liste.Platzhalter12"), "PH_12");
        EXPECT_EQ(value(job.designNames, "Liste.Zusatzzeile01"), "1" + QString(43, 'X') + "1");
        EXPECT_EQ(value(job.designNames, "Liste.Preis12"), d.price);
        EXPECT_EQ(job.designNames.contains("Liste.GeplantesDatum") ? "defined" : "<undefined>", QString(d.planned));
        EXPECT_EQ(value(job.designNames, "Kunden.KNR"), "1000");
        EXPECT_FALSE(job.started);
    }

    jobs.jobs.clear();
    SweepArguments unknown = listArguments();
    unknown.strWelcheListe = QStringLiteral("Kehrliste ohne Formular");
    SweepDocuments documents;
    documents.DruckKehrListe(unknown);
    EXPECT_TRUE(jobs.jobs.isEmpty());
    EXPECT_EQ(messages().value(messages().size() - 1),
              QString::fromUtf8("Sie haben noch kein Formular für 'Kehrliste ohne Formular' hinterlegt!"));
    for (int itemData : {3, 27, 30})
        EXPECT_NE(PrintFormDispatch::RoutineOf(itemData), nullptr) << itemData;
}

// With the preview flag off every list goes to the chosen printer.
class SweepListsWithoutPreview : public RecordingLists {
protected:
    SweepListsWithoutPreview() { registerLists(false); }
};

TEST_F(SweepListsWithoutPreview, PrintToThePrinter) {
    plan(addSweepCustomer("1000"), "1010", {{3, "K"}});
    for (Routine routine : {&SweepDocuments::DruckKehrListe, &SweepDocuments::DruckKehrListePreis,
                            &SweepDocuments::DruckKehrListePreisZeit}) {
        const RecordedJob& job = print(listArguments(), routine);
        ASSERT_TRUE(job.started);
        EXPECT_FALSE(job.started->preview);
        EXPECT_TRUE(job.finished);
    }
}

// A list that fails on the way says so: a crosstab that cannot run is
// shown, and the plain list ends without output.
TEST_F(SweepLists, ShowTheFailureThatEndsThePlainList) {
    plan(addSweepCustomer("1000"), "1010", {{3, "K"}});
    SweepArguments a = listArguments();
    a.strLNR = QStringLiteral(" AND NOT ((LNR betwixt '1'))");
    const RecordedJob& job = print(a);
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(job.finished);
    EXPECT_EQ(messages().size(), 1);
}

// The priced list: the planned line's gross value per cell, the month's
// total of the customer's own lines, the arrears on the customer row, five
// info lines (NR 1 to 3, 11 and 12); an entry whose first year is later is
// not listed.
TEST_F(SweepLists, PriceTheCellsAndShowTheArrears) {
    exec("UPDATE FS SET Code_BruttoNetto = 1, Mehrwertsteuer = 20;");
    const qint64 collective = addSweepCustomer("1000", {{"Grossrechnung", true}, {"Rechnungsformular", 1}});
    const qint64 dependant = addSweepCustomer("1001", {{"AbhaengigVon", "1000"}, {"Rechnungsformular", 1}});
    plan(collective, "1010", {{3, "K"}}, 2);
    plan(collective, "1020", {{3, "L"}}, 1, 2, 2027);
    plan(dependant, "1030", {{3, "K"}, {4, "K"}});
    exec(QStringLiteral("INSERT INTO OP (KundenNr, BelegDatum, BelegArt, BelegNr, Betrag, Zahlungsbetrag, BetragATS, "
                        "ZahlungATS, Inkasso, AusgleichsKZ) VALUES (%1, #01/15/2020#, 'RR', 1, 100.10, 30, 1377.41, "
                        "412.81, False, False);")
             .arg(collective));
    for (int nr : {1, 4, 11, 12, 13})
        addRow("DI", {}, {{"KundenNr", collective}, {"NR", nr}, {"Text", QStringLiteral("Info %1").arg(nr)}});

    SweepArguments a = listArguments(3, 4, 2025);
    const RecordedJob& job = print(a, &SweepDocuments::DruckKehrListePreis);
    const QStringList names{"Kunden.KNR", "Liste.Rueckstand", "Liste.Leistung01", "Liste.Bauart01",
                            "Liste.Leistung02", "Liste.Kennung01", "Liste.Preis01", "Liste.Kennung02",
                            "Liste.Preis02", "Liste.Betrag", "Liste.EinzelPreis"};
    const QStringList expected{
        "Kunde:1000,70.1,,,,,0,,0,0,0",
        "Ueberschrift:1000,70.1,1010,,1030,,0,,0,0,0",
        "Leistungen:1000,70.1,1010,,1030,K  2,48,K,24,48,0",
        "Leistungen:1000,70.1,1010,,1030,,0,K,24,0,0",
        "Zusatztext:1000,70.1,1010,,1030,,0,K,24,0,0",
    };
    EXPECT_EQ(rowsOf(job, names).mid(0, 5), expected);
    EXPECT_EQ(rowsOfKind(job, "Kunde").value(1).value("Liste.Rueckstand").content, "0");
    const RecordedNames info = rowsOfKind(job, "Zusatztext").first();
    for (const auto& [line, text] : {std::pair{1, "Info 1"}, std::pair{2, "Info 11"}, std::pair{3, "Info 12"},
                                     std::pair{4, ""}, std::pair{5, ""}})
        EXPECT_EQ(value(info, QStringLiteral("Liste.Zusatzzeile%1").arg(line, 2, 10, QLatin1Char('0'))), text);
    EXPECT_EQ(job.rows.first().value("Liste.Rueckstand").type, Type::Number);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// A customer the tariff cannot price shows no prices, also none stored by
// an earlier run, and is named at the end; the customers after it are priced.
TEST_F(SweepLists, GoOnPastACustomerThatCannotBePriced) {
    addEntry("10X0", {{"Preis1", 20}});
    const qint64 failing = addSweepCustomer("1000");
    const qint64 line = plan(failing, "10X0", {{3, "K"}});
    exec(QStringLiteral("INSERT INTO DLSollPauschal (DLSoll_ID, KundenNr, LNR, Monat, Betrag, Hauptgebuehr, Menge) "
                        "VALUES (%1, %2, '10X0', 3, 99, 0, 1);")
             .arg(line)
             .arg(failing));
    plan(addSweepCustomer("1001"), "1010", {{3, "K"}});
    const RecordedJob& job = print(listArguments(3, 3), &SweepDocuments::DruckKehrListePreis);
    EXPECT_TRUE(job.finished);
    const QList<RecordedNames> months = rowsOfKind(job, "Leistungen");
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(value(months[0], "Liste.Kennung01"), "K");
    EXPECT_EQ(value(months[0], "Liste.Preis01"), "0");
    EXPECT_EQ(value(months[0], "Liste.Betrag"), "0");
    EXPECT_EQ(value(months[1], "Liste.Preis01"), "20");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("1 Kunden")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("1000: ")) << messages()[0].toStdString();
}

// The timed list: each customer's appointment on every row of its blocks,
// its own time need of the first month or the alternative; customers that
// no longer fit print without a time and are counted.
TEST_F(SweepLists, PlanAnAppointmentPerCustomer) {
    const struct {
        const char* knr;
        QVariant need; // ZeitBedarf03
        int services;
    } customers[] = {{"1000", 37.5, 13}, {"1001", QVariant(), 1}, {"1002", 0, 1}, {"1003", 10, 1}};
    for (const auto& c : customers) {
        const qint64 id = addSweepCustomer(c.knr, {{"ZeitBedarf03", c.need}, {"ZeitBedarf04", 99}});
        for (int n = 1; n <= c.services; ++n)
            plan(id, QString::number(1000 + n), {{4, "K"}});
    }
    const Zeitangabe window{.DatumVon = QDateTime(QDate(2026, 3, 2), QTime(8, 0)),
                            .DatumBis = QDateTime(QDate(2026, 3, 2), QTime(0, 0)),
                            .UhrzeitersterTag = QTime(7, 30),
                            .UhrzeitFolgetagVon = QTime(7, 30),
                            .UhrzeitFolgetagBis = QTime(17, 0),
                            .UhrzeitLetzterTag = QTime(8, 45),
                            .Zeitbedarf = 0,
                            .ZeitbedarfAlternativ = 20};
    const RecordedJob& job = print(listArguments(3, 4), &SweepDocuments::DruckKehrListePreisZeit, window);
    EXPECT_EQ(job.started->title, "Kehrliste");
    const auto at = [](int hour, int minute, int second = 0) {
        return SweepVariables::Number(Globales::DateToSerial(QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second))));
    };
    // Every row of a block carries its customer's appointment.
    QStringList planned;
    QString current;
    for (const RecordedNames& row : job.rows) {
        if (value(row, "Liste.Satzart") == "Kunde") {
            current = value(row, "Liste.GeplantesDatum");
            planned << value(row, "Kunden.KNR") + " " + current + "-" + value(row, "Liste.GeplantesDatumBis");
        }
        EXPECT_EQ(value(row, "Liste.GeplantesDatum"), current);
    }
    EXPECT_EQ(planned, (QStringList{"1000 " + at(7, 30) + "-" + at(8, 7, 30), "1000 " + at(7, 30) + "-" + at(8, 7, 30),
                                    "1001 " + at(8, 7, 30) + "-" + at(8, 27, 30),
                                    "1002 " + at(8, 27, 30) + "-" + at(8, 47, 30), "1003 1E+100-1E+100"}));
    EXPECT_EQ(job.rows.first().value("Liste.GeplantesDatum").type, Type::DayNumber);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("1 Kunden passen nicht")) << messages()[0].toStdString();
}

// The shipped projects printed for real: a customer's section runs over a
// page and every row is on the pages once; the priced and timed lists show
// their prices, arrears and appointments.
class ShippedLists : public ListFirm {};

TEST_F(ShippedLists, PrintTheThreeListsToPdf) {
    ASSERT_TRUE(PdfText::available());
    registerShippedForm(kList, "Kehrliste.lst");
    registerShippedForm(kPriced, "KehrlistePreis.lst");
    registerShippedForm(kTimed, "KehrlistePreisZeit.lst");
    for (const QString knr : {"4711", "4712", "4713"}) {
        const qint64 id = addSweepCustomer(knr, {{"Name1", QString("Huber " + knr)}, {"Rechnungsformular", 1}});
        plan(id, "1010", {{2, "K"}}, 2);
        // Three blocks: more than a page.
        for (int n = 1; knr == "4711" && n <= 24; ++n)
            plan(id, QString::number(1010 + n), {{5, "K"}});
    }
    exec("INSERT INTO OP (KundenNr, BelegDatum, BelegArt, BelegNr, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS, "
         "Inkasso, AusgleichsKZ) SELECT ID, #01/15/2020#, 'RR', 1, 12.5, 0, 172, 0, False, False FROM DS WHERE KNR = "
         "'4712';");
    clsLLVariablen variablen;
    variablen.Add("Jahr", "2026", Type::Text, {}, true, true);
    variablen.Add("KundeVon", "[Erster]", Type::Text, {}, true, true);
    variablen.Add("KundeBis", "[Letzter]", Type::Text, {}, true, true);
    SweepArguments a = listArguments();
    a.Variablen = &variablen;
    // One day until 8:00: the third customer no longer fits.
    const Zeitangabe window{.DatumVon = QDateTime(QDate(2026, 3, 2), QTime()),
                            .DatumBis = QDateTime(QDate(2026, 3, 2), QTime()),
                            .UhrzeitersterTag = QTime(7, 30),
                            .UhrzeitFolgetagVon = QTime(7, 30),
                            .UhrzeitFolgetagBis = QTime(17, 0),
                            .UhrzeitLetzterTag = QTime(8, 0),
                            .Zeitbedarf = 15};
    const struct {
        Routine routine;
        const char* file;
        QStringList expected;
    } lists[] = {
        {&SweepDocuments::DruckKehrListe, "liste.pdf", {"Kehrliste 2026", "4713 Huber 4713", "1010/0", "K 2"}},
        {&SweepDocuments::DruckKehrListePreis, "preis.pdf",
         {"Kehrliste mit Preis 2026", "Rückstand 12,50", "Rückstand 0,00", "40,00"}},
        {&SweepDocuments::DruckKehrListePreisZeit, "zeit.pdf",
         {"Kehrliste mit Zeitangabe 2026", "Termin 02.03.2026 07:30 - 07:45", "Termin 02.03.2026 07:45 - 08:00",
          "Rückstand 0,00 ohne Zeitangabe"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.file);
        const QString pdf = env.file(list.file);
        printNextToPdf(pdf);
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        documents.SetZeitangabe(window);
        (documents.*list.routine)(a);
        const QString text = PdfText::text(pdf);
        for (const QString& expected : list.expected)
            EXPECT_TRUE(text.simplified().contains(expected)) << expected.toStdString() << " in " << text.toStdString();
        // The first customer's section runs on over the page, and every
        // month row is printed once: three blocks of it, one of the others.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2);
        EXPECT_TRUE(pages[1].contains("Huber 4711"));
        EXPECT_EQ(text.count(month(12)), 5);
    }
}

} // namespace
