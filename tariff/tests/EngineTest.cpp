/*
 * Exercises the pricing engine end to end, mostly with the Wien rules. The tests put entries in
 * the price list, give a customer performed or planned lines, run the engine and compare the
 * resulting rows as text. A permanent run prices performed months in place and marks them
 * calculated; a store run replaces the customer's rows in DLSollPauschal. Later tests drive
 * clsTarifberechnung directly to check year and month limits, dependants, rollback and a database
 * opened by path. There the customer, and where needed the database, must be set before the
 * calculation is called.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "services/tests/support/RawSql.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

// No region is set here, so the tests run with the fixture's default unless they call setRegion
// themselves.
class Engine : public TariffFixture {};

TEST_F(Engine, WienPricesEachMonthByItsBandCodeAndCustomer) {
    // Numbers from 1000 to 9985 are priced by the entry of their hundred.
    struct Case {
        const char* lnr;
        QVariantMap entry;
        const char* code;
        QVariantMap customer;
        QVariantMap line;
        QVariantMap month;
        const char* expected;
        const char* log;
    };
    const QVariantMap units{{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 5}};
    // The last two digits are the units: 1203 costs 40.00 + 5.00 x (3 - 1) = 50.00, since the
    // surcharge starts above BerechnungAb. Numbers below 1000 take Preis1 alone. A price already
    // on the month wins over the entry, so 0540 costs 2 x 12.34 and not 2 x 80.00. A zero is
    // logged for 2000 but not for 9990.
    const Case cases[] = {
        {"1203", units, "K", {}, {}, {}, "1203/1/3:K 1x50.00=50.00 dt", ""},
        {"1303", units, "W", {}, {}, {}, "1303/1/3:W 1x46.00=46.00 dt", ""}, // surcharge 5 - 2 per unit
        {"1403",
         {{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 1.5}},
         "W",
         {},
         {},
         {},
         "1403/1/3:W 1x40.00=40.00 dt",
         ""}, // lowered surcharge not below 0
        {"1503",
         units,
         "K",
         {{"Ortsklasse", 2}},
         {},
         {},
         "1503/1/3:K 1x0.00=0.00 dt",
         "Leistung 1503 in Monat 3 hat Wert 0,00!\r\n"}, // class 2 has no price
        {"0510", {{"Preis1", 30}, {"Zuschlag1", 5}}, "K", {}, {}, {}, "0510/1/3:K 1x30.00=30.00 dt", ""},
        {"9990", {{"Preis1", 30}}, "K", {}, {}, {}, "9990/1/3:K 1x0.00=0.00 dt", ""},
        {"2000",
         {{"Preis1", 0}},
         "K",
         {},
         {},
         {},
         "2000/1/3:K 1x0.00=0.00 dt",
         "Leistung 2000 in Monat 3 hat Wert 0,00!\r\n"},
        {"0520",
         {{"Preis1", 80}, {"Rabatt", true}},
         "K",
         {{"Pro", -10}},
         {},
         {},
         "0520/1/3:K 1x80.00=72.00 -8.00 dt",
         ""},
        {"0530", {{"Preis1", 80}, {"Rabatt", true}}, "K", {}, {}, {}, "0530/1/3:K 1x80.00=80.00 dt", ""},
        {"0540",
         {{"Preis1", 80}},
         "K",
         {},
         {},
         {{"Preis", 12.34}, {"Z1", 2}},
         "0540/1/3:K 2x12.34=24.68 dt",
         ""},
        {"0550",
         {{"Preis1", 30}},
         "K",
         {},
         {},
         {{"Zuschlag", 1.5}, {"Rabatt", 0.5}},
         "0550/1/3:K 1x30.00=31.00 +1.50 -0.50 dt",
         ""},
        {"0560",
         {{"Preis1", 30}},
         "K",
         {},
         {{"ZuschlagProzent", 10}},
         {},
         "0560/1/3:K 1x30.00=33.00 +3.00 dt",
         ""},
        {"0570", {}, "K", {}, {}, {}, "0570/1/3:K 1x0.00=0.00 d", ""}, // no entry: left unpriced
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lnr);
        const QString number = QString::fromLatin1(c.lnr);
        // Entries stay in the price list for the later cases, so each case uses a hundred or a
        // number of its own. Comparing as text works because the numbers all have four characters.
        if (!c.entry.isEmpty())
            addEntry(number >= "1000" && number < "9986" ? number.left(2) + "00" : number, c.entry);
        const qint64 customer = addCustomer(QString::number(++knr), c.customer);
        addLine(customer, c.lnr, {{3, c.code}}, c.line, c.month);
        EXPECT_TRUE(price(customer));
        EXPECT_EQ(rows(customer), c.expected);
        EXPECT_EQ(priceLog, c.log);
    }
}

TEST_F(Engine, WienPricesPlannedMonthsByTheSameBandsInStoreMode) {
    struct Case {
        const char* lnr;
        QVariantMap entry;
        const char* code;
        const char* expected;
        const char* log;
    };
    // The same entry as for performed months, so both modes must reach the same 50.00 and 46.00.
    const QVariantMap units{{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 5}};
    const Case cases[] = {
        {"1203", units, "K", "1203/0/3 1x50.00=50.00", ""},
        {"1303", units, "W", "1303/0/3 1x46.00=46.00", ""},
        {"1403",
         {{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 1.5}},
         "W",
         "1403/0/3 1x40.00=40.00",
         ""},
        {"0510", {{"Preis1", 30}, {"Zuschlag1", 5}}, "K", "0510/0/3 1x30.00=30.00", ""},
        {"9990", {{"Preis1", 30}}, "K", "9990/0/3 1x0.00=0.00", ""},
        {"2000", {{"Preis1", 0}}, "K", "2000/0/3 1x0.00=0.00", "Leistung 2000 in Monat 3 hat Wert 0,00!\r\n"},
        {"0570", {}, "K", "", ""}, // no entry: no line
    };
    int knr = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lnr);
        const QString number = QString::fromLatin1(c.lnr);
        if (!c.entry.isEmpty())
            addEntry(number >= "1000" && number < "9986" ? number.left(2) + "00" : number, c.entry);
        const qint64 customer = addCustomer(QString::number(++knr));
        // A price on the plan would win over the entry; 0 lets the entry's price through.
        addPlan(customer, c.lnr, {{3, c.code}}, 1, 2020, {{"Preis", 0}});
        // January to June is not a whole year, so the yearly minimum stays out of these results.
        EXPECT_TRUE(price(customer, false, 1, 6));
        EXPECT_EQ(stored(customer), c.expected);
        EXPECT_EQ(priceLog, c.log);
    }
}

// Three kinds of code are told apart here. A digit charges tenths of the last sweep, a code with
// SonderKehrung false moves the charge to a line of its own, and one with SonderKehrung true
// prices the sweep as well.
TEST_F(Engine, CodesAddLinesOfTheirOwnAndDigitsASurchargeOnTheLastSweep) {
    addEntry("1200", {{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 5}});
    addEntry("9991", {{"Code", "0"}, {"Preis1", 0}, {"SonderKehrung", false}});
    addEntry("9992", {{"Code", "X"}, {"Preis1", 5}, {"SonderKehrung", false}, {"Gruppe", 9}});
    addEntry("9993", {{"Code", "S"}, {"Preis1", 7}, {"SonderKehrung", true}, {"Gruppe", 9}});

    const qint64 digits = addCustomer("200");
    // Only the code "0" has an entry, yet the "3" is priced too. March has to come first, because
    // its 50.00 is the base for July.
    addLine(digits, "1203", {{3, "K"}, {7, "3"}});
    EXPECT_TRUE(price(digits));
    // The "3" month: not done but calculated, its 30 % of 50.00 on a line of lfdNr 99.
    EXPECT_EQ(rows(digits),
              "1203/1/3:K 1x50.00=50.00 dt | 1203/1/7:3 1x0.00=0.00 t | 1203/99/7:o 1x15.00=15.00 dt");

    // No earlier sweep exists to take a share of, and the digit is 0, yet the line with lfdNr 99
    // is still written, with a zero amount.
    const qint64 firstDigit = addCustomer("201");
    addLine(firstDigit, "1203", {{7, "0"}});
    EXPECT_TRUE(price(firstDigit));
    EXPECT_EQ(rows(firstDigit), "1203/1/7:0 1x0.00=0.00 t | 1203/99/7:o 1x0.00=0.00 dt");

    // Two lines with the same code in one month share one month row; a
    // special-sweep code prices the month and adds its own line.
    const qint64 codes = addCustomer("202");
    addLine(codes, "1203", {{5, "X"}});
    // Quantity 2 joins the 1 of the first line, so the shared May row becomes 3 x 5.00 = 15.00.
    addLine(codes, "1203", {{5, "X"}}, {{"lfdNr", 2}}, {{"Z1", 2}});
    addLine(codes, "1203", {{6, "S"}}, {{"lfdNr", 3}});
    EXPECT_TRUE(price(codes));
    // The header carries the quantity of the last line written to it.
    EXPECT_EQ(scalar("SELECT MEN FROM DLIst WHERE LNRNr = '9992'").toInt(), 2);
    EXPECT_EQ(rows(codes),
              "1203/1/5:X 1x0.00=0.00 t | 1203/2/5:X 2x0.00=0.00 t | 1203/3/6:S 1x50.00=50.00 dt | "
              "9992/0/5:o 3x5.00=15.00 dt | 9993/0/6:o 1x7.00=7.00 dt");

    // A month row already invoiced is never changed.
    const qint64 invoiced = addCustomer("203");
    // lfdNr 0 and group 9 match the line the engine would write for "X", so the run meets this
    // invoiced month instead of creating a new one.
    const qint64 header = addPerformed(invoiced, "9992", {{"lfdNr", 0}, {"Gruppe", 9}});
    addPerformedMonth(header, 2026, 5, "o",
                      {{"Durchgefuehrt", true},
                       {"Tarifberechnet", true},
                       {"Fakturiert", true},
                       {"Preis", 99},
                       {"Betrag", 99}});
    addLine(invoiced, "1203", {{5, "X"}});
    EXPECT_TRUE(price(invoiced));
    EXPECT_EQ(rows(invoiced), "1203/1/5:X 1x0.00=0.00 t | 9992/0/5:o 1x99.00=99.00 dtf");
}

TEST_F(Engine, StoreRunsReplaceTheCustomersLinesAndApplyTheWienMinimumOverTheWholeYear) {
    addEntry("0510", {{"Preis1", 25}});
    addEntry("9995", {{"Preis1", 30}, {"Gruppe", 8}});
    struct Case {
        int anzAkonto;
        double preis;
        int von, bis;
        const char* expected;
    };
    // The yearly minimum is 4 x 30.00 = 120.00 whatever AnzAkonto says; that number only splits
    // it, as 3 x 40.00 or, for 0, as 1 x 120.00. Four months at 32.50 make 130.00 and stay as they
    // are. A run over half the year does not apply the minimum, so 100.00 is kept there.
    const Case cases[] = {
        {4, 25, 1, 12, "9995/0/1 4x30.00=120.00"}, // 100.00 below 4 x 30.00
        {4, 32.5, 1, 12,
         "0510/0/1 1x32.50=32.50 | 0510/0/2 1x32.50=32.50 | 0510/0/3 1x32.50=32.50 | "
         "0510/0/4 1x32.50=32.50"},
        {4, 25, 1, 6,
         "0510/0/1 1x25.00=25.00 | 0510/0/2 1x25.00=25.00 | 0510/0/3 1x25.00=25.00 | "
         "0510/0/4 1x25.00=25.00"},
        {3, 1, 1, 12, "9995/0/1 3x40.00=120.00"},
        {0, 1, 1, 12, "9995/0/1 1x120.00=120.00"},
    };
    // This customer is never priced. Its row shows that a run deletes only the rows of its own
    // customer.
    const qint64 other = addCustomer("999");
    exec(QStringLiteral("INSERT INTO DLSollPauschal (KundenNr, LNR, Betrag) VALUES (%1, '0100', 5);")
             .arg(other));
    int knr = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const qint64 customer = addCustomer(QString::number(++knr), {{"AnzAkonto", c.anzAkonto}});
        addPlan(customer, "0510", {{1, "K"}, {2, "K"}, {3, "K"}, {4, "K"}}, 1, 2020, {{"Preis", c.preis}});
        // A leftover from an earlier run, which must be gone when the new lines are compared.
        exec(QStringLiteral("INSERT INTO DLSollPauschal (KundenNr, LNR, Betrag) VALUES (%1, '0200', 5);")
                 .arg(customer));
        EXPECT_TRUE(price(customer, false, c.von, c.bis));
        EXPECT_EQ(stored(customer), c.expected);
    }
    EXPECT_EQ(count("DLSollPauschal", QStringLiteral("KundenNr = %1").arg(other)), 1);
}

TEST_F(Engine, StoreRunsOverPerformedMonthsKeepAStoredSurchargeAsAnAmount) {
    addEntry("0510", {{"Preis1", 25}});
    // Keeps the yearly minimum at 4 x 1.00, below the 27.00 expected, so it does not replace the
    // line.
    addEntry("9995", {{"Preis1", 1}});
    const qint64 customer = addCustomer("400");
    // The 2 is an amount: 25.00 + 2.00 = 27.00, where two per cent would give 25.50.
    addLine(customer, "0510", {{2, "k"}}, {}, {{"Durchgefuehrt", false}, {"Zuschlag", 2}});
    addLine(customer, "0510", {{3, "K"}}, {{"lfdNr", 2}}); // done: not a store line
    // The last argument makes the store run read performed months instead of the plan.
    EXPECT_TRUE(price(customer, false, 1, 12, false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Zuschlag & '/' & Betrag FROM DLSollPauschal WHERE KundenNr = %1")
                         .arg(customer))
                  .toString(),
              "2/27");
    EXPECT_EQ(count("DLSollPauschal", QStringLiteral("KundenNr = %1").arg(customer)), 1);
}

TEST_F(Engine, NothingToPriceAndStatesWithoutRulesWriteNothing) {
    addEntry("0510", {{"Preis1", 25}});
    const qint64 customer = addCustomer("500");
    // The month is already marked calculated, so a permanent run finds no work and returns false.
    addLine(customer, "0510", {{3, "K"}}, {}, {{"Tarifberechnet", true}});
    EXPECT_FALSE(price(customer));
    EXPECT_EQ(priceOutcome, TariffOutcome::NothingToPrice);

    const qint64 empty = addCustomer("501");
    exec(QStringLiteral("INSERT INTO DLSollPauschal (KundenNr, LNR, Betrag) VALUES (%1, '0200', 5);")
             .arg(empty));
    // Unlike a permanent run, a store run with nothing planned succeeds, and it still clears the
    // old rows.
    EXPECT_TRUE(price(empty, false));
    EXPECT_EQ(stored(empty), "");

    const qint64 open = addCustomer("502");
    addLine(open, "0510", {{3, "K"}});
    exec(QStringLiteral("INSERT INTO DLSollPauschal (KundenNr, LNR, Betrag) VALUES (%1, '0200', 5);")
             .arg(open));
    // For these regions the run must stop before it touches anything: the performed month stays
    // uncalculated and the old store row is still there afterwards.
    for (auto [land, bundesland] : {std::pair{0, 2}, {0, 12}, {1, 3}}) {
        setRegion(land, bundesland);
        EXPECT_FALSE(price(open));
        EXPECT_FALSE(price(open, false));
        EXPECT_EQ(priceOutcome, TariffOutcome::NothingToPrice);
    }
    EXPECT_EQ(rows(open), "0510/1/3:K 1x0.00=0.00 d");
    EXPECT_EQ(count("DLSollPauschal", QStringLiteral("KundenNr = %1").arg(open)), 1);
}

TEST_F(Engine, MonthsAreClampedAndEarlierYearsArePricedUnlessOnlyThisYearIsAsked) {
    clsTarifberechnung engine;
    // Out-of-range months are pulled to the nearest valid one: 0 becomes 1 and 13 becomes 12.
    engine.MonatVon(0);
    engine.MonatBis(13);
    EXPECT_EQ(engine.MonatVon(), 1);
    EXPECT_EQ(engine.MonatBis(), 12);
    EXPECT_EQ(engine.Jahr(), 2026);

    addEntry("0510", {{"Preis1", 25}});
    const qint64 customer = addCustomer("600");
    const qint64 line = addLine(customer, "0510", {{3, "K"}, {8, "K"}});
    // Both rows lie in the year before. November can be priced, while month 0 must stay out even
    // when earlier years are included.
    addPerformedMonth(line, 2025, 11, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(line, 2025, 0, "K", {{"Durchgefuehrt", true}});
    engine.Jahr(2026);
    engine.MonatVon(1);
    engine.MonatBis(5);
    engine.NurDiesesJahr(true);
    engine.KundeID(customer);
    // -1 is the success value of this call, not an error. Only March 2026 is priced: August lies
    // after MonatBis, and 2025 is shut out by NurDiesesJahr.
    EXPECT_EQ(engine.BerechneTarifFuerEinenKunden(0, 0), -1);
    EXPECT_EQ(count("DLIstDetail", "Tarifberechnet = True"), 1);
    // MonatBis limits the current year only, so November 2025 now joins March: two rows, with a
    // month sum of 3 + 11 = 14.
    engine.NurDiesesJahr(false);
    EXPECT_EQ(engine.BerechneTarifFuerEinenKunden(0, 0), -1);
    // November of the year before too; month 0 and months after May not.
    EXPECT_EQ(
        scalar("SELECT Count(*) & '/' & Sum(Monat) FROM DLIstDetail WHERE Tarifberechnet = True").toString(),
        "2/14");
}

TEST_F(Engine, DependantsArePricedWithTheMainCustomersDiscountInOneCall) {
    addEntry("0520", {{"Preis1", 80}, {"Rabatt", true}});
    const qint64 main = addCustomer("700", {{"Pro", -10}});
    // AbhaengigVon holds the main customer's number, not its ID. The dependant's own Pro is 0, so
    // the 8.00 off can come only from the main customer.
    const qint64 dependant = addCustomer("701", {{"AbhaengigVon", "700"}, {"Reihenfolge", 1}, {"Pro", 0}});
    addLine(main, "0520", {{3, "K"}});
    addLine(dependant, "0520", {{4, "K"}});
    clsTarifberechnung engine;
    int finished = 0;
    QObject::connect(&engine, &clsTarifberechnung::TarifBerechnungAbgeschlossen, [&finished] { ++finished; });
    engine.KundeID(main);
    EXPECT_TRUE(engine.BerechneTarifFuerKunden(0, 0));
    EXPECT_EQ(finished, 1);
    // The call leaves KundeID on the dependant it handled, so set it again before reusing the
    // engine for the main customer.
    EXPECT_EQ(engine.KundeID(), dependant);
    EXPECT_EQ(rows(dependant), "0520/1/4:K 1x80.00=72.00 -8.00 dt");
}

TEST_F(Engine, AnErrorRollsTheCustomerWithItsDependantsBack) {
    addEntry("0510", {{"Preis1", 25}});
    addEntry("05X0", {{"Preis1", 25}});
    const qint64 main = addCustomer("800");
    const qint64 dependant = addCustomer("801", {{"AbhaengigVon", "800"}});
    addLine(main, "0510", {{3, "K"}});
    // The valid line of the main customer must end up unpriced as well, since one failure undoes
    // the whole group. The error text arrives through the TarifFehler signal, while the call
    // itself just returns false.
    addLine(dependant, "05X0", {{3, "K"}}); // its units are no number
    clsTarifberechnung engine;
    QString error;
    QObject::connect(&engine, &clsTarifberechnung::TarifFehler,
                     [&error](const AppError& e) { error = e.err.Description; });
    engine.KundeID(main);
    EXPECT_FALSE(engine.BerechneTarifFuerKunden(0, 0));
    EXPECT_EQ(engine.lastOutcome(), TariffOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows(main), "0510/1/3:K 1x0.00=0.00 d");

    // An ID that belongs to no customer counts as a failure, not as nothing to price.
    engine.KundeID(-1);
    EXPECT_FALSE(engine.BerechneTarifFuerKunden(0, 0));
    EXPECT_EQ(engine.lastOutcome(), TariffOutcome::Failed);
}

} // namespace

namespace {

// What a program without windows does: the engine on a company database
// opened by its path, which need not be the current company's.
TEST_F(Engine, PricesOnADatabaseOpenedByPath) {
    addEntry("0510", {{"Preis1", 25}});
    const qint64 customer = addCustomer("900");
    addLine(customer, "0510", {{3, "K"}});
    const QString other = env.file("Rv710099.db");
    // The copy is made after the line is added, so the same customer ID is valid in both
    // databases.
    RunRawSql(QStringLiteral("VACUUM INTO '%1';").arg(other));
    // Declared before the engine, so it is destroyed after it and stays open for the engine's
    // whole life.
    clsDatabase byPath(other);
    clsTarifberechnung engine;
    engine.Database(byPath);
    engine.Jahr(2026);
    engine.KundeID(customer);
    EXPECT_EQ(engine.BerechneTarifFuerEinenKunden(0, 0), -1);
    EXPECT_EQ(engine.lastOutcome(), TariffOutcome::Priced);
    // Reads through the copy's own connection, because the fixture's helpers look at the current
    // company's database.
    EXPECT_EQ(byPath.GetConnection()
                  .Execute("SELECT Count(*) FROM DLIstDetail WHERE Tarifberechnet = True AND Betrag = 25")
                  ->Value(0)
                  .toInt(),
              1);
    EXPECT_EQ(rows(customer), "0510/1/3:K 1x0.00=0.00 d"); // the current company's is left alone
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

} // namespace
