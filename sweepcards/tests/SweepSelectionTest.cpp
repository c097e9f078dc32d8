/*
 * Fills a database through the fixture, runs the sweep documents' SQL and card printing on it, and
 * compares the results with tables of expected values. The crosstab is built in two ways that must
 * agree: the database pivots a statement holding the customer, or ServiceCrosstab::Pivot pivots
 * the rows of a statement to which the customer is bound. The tests of card counts go further and
 * print, then read the recorded job. Customers and plans have to be added before a statement runs
 * or a job is printed. The parsing of excluded services is tested on text alone.
 */
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "sweepcards/ServiceCrosstab.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepLists.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"

#include <QSet>
#include <functional>

namespace {

class SweepSelection : public SweepFixture {
protected:
    // Year and exclusion become part of the statement's text, while customer id and number are
    // bound when it is queried, so query() must come before Pivot reads the rows.
    ServiceCrosstab crosstab(qint64 customer, const QString& knr, int year, const QString& strLNR) {
        BoundStatement rows(db->GetConnection(), SweepSql::StandardCrosstabRows(year, strLNR, false));
        rows.query(customer, knr);
        return ServiceCrosstab::Pivot(rows);
    }

    // Keeps the numbers in the order the database returns them, so comparing the list checks the
    // sorting as well as the choice of customers.
    QStringList selected(const QString& von, const QString& bis, bool byCodes = false) {
        QStringList numbers;
        RecordsetPtr rows =
            db->GetConnection().Execute(SweepSql::CustomerSelection(von, bis, dialogCriterion(), byCodes));
        for (; !rows->Eof(); rows->MoveNext())
            numbers << rows->Value(QStringLiteral("KNR")).toString();
        return numbers;
    }
};

// Customers who depend on a collective-invoice customer, whose tour does not
// exist or who are not marked for the sweep documents get no card; the range
// compares numbers as text, its open ends in any letter case, and its texts
// never become SQL.
TEST_F(SweepSelection, TakesTheCustomersOfTheRangeThatGetACardOfTheirOwn) {
    // As text, 950 sorts after 1004 because 9 is greater than 1. The empty AbhaengigVon of 1004
    // counts as no dependence, and 1003 itself gets a card although 1002, which depends on it,
    // gets none.
    addSweepCustomer("1000");
    addSweepCustomer("1001", {{"KehrtourID", 999}});
    addSweepCustomer("1002", {{"AbhaengigVon", "1003"}});
    addSweepCustomer("1003", {{"Grossrechnung", true}});
    addSweepCustomer("1004", {{"AbhaengigVon", ""}});
    addSweepCustomer("1005", {{"KehrkarteiDrucken", false}});
    addSweepCustomer("950");
    // A bound need not name a customer who gets a card: 1001 to 1004 starts at an excluded one and
    // still yields 1003 and 1004. In the last case the quote sorts before 5, so 950 lies above the
    // lower bound and the numbers starting with 1 below it; read as SQL, the OR would let others
    // in.
    const struct {
        const char* von;
        const char* bis;
        QStringList expected;
    } cases[] = {
        {"[Erster]", "[Letzter]", {"1000", "1003", "1004", "950"}},
        {"[erster]", "[LETZTER]", {"1000", "1003", "1004", "950"}},
        {"", "", {"1000", "1003", "1004", "950"}},
        {"1003", "[Letzter]", {"1003", "1004", "950"}},
        {"[Erster]", "1003", {"1000", "1003"}},
        {"1001", "1004", {"1003", "1004"}},
        {"9' OR '1'='1", "[Letzter]", {"950"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selected(c.von, c.bis), c.expected) << c.von << " .. " << c.bis;
}

TEST_F(SweepSelection, OrdersByTheClassificationCodesUnderUserCode51) {
    // Code2a decides first and Code2b breaks the tie: A/C (1002) comes before A/Z (1001), and B
    // (1000) is last. This is the reverse of the order by number, so the two expectations below
    // can't both hold if the flag is ignored.
    addSweepCustomer("1000", {{"Code2a", "B"}});
    addSweepCustomer("1001", {{"Code2a", "A"}, {"Code2b", "Z"}});
    addSweepCustomer("1002", {{"Code2a", "A"}, {"Code2b", "C"}});
    EXPECT_EQ(selected("[Erster]", "[Letzter]"), (QStringList{"1000", "1001", "1002"}));
    EXPECT_EQ(selected("[Erster]", "[Letzter]", true), (QStringList{"1002", "1001", "1000"}));
}

// A planned month of first year 2022 and interval 3 is due in 2025 and
// 2028; one without interval is on the card every year from 2022 but never
// counted for the cards.
TEST_F(SweepSelection, APlannedMonthIsDueInTheYearsOfItsInterval) {
    const qint64 customer = addSweepCustomer("1000");
    addPlan(customer, "1010", {{3, "K"}}, 3, 2022);
    // This plan gets its only month separately, because that month carries an empty interval.
    const qint64 open = addPlanned(customer, "1020", {{"Z1", 1}, {"lfdNr", 0}, {"Gruppe", 0}});
    addPlannedMonth(open, 5, "K", {{"Jahr", 2022}, {"Intervall", QVariant()}});
    // The count and the columns differ on purpose. In 2024, two years after 2022, the interval of
    // 3 is not complete, so 1010 is missing and the count is 0, yet 1020 keeps its column. In 2025
    // both have a column but only 1010 is counted. In 2021 neither has begun.
    const struct {
        int year;
        long counted;
        QStringList columns;
    } cases[] = {
        {2021, 0, {}},
        {2022, 1, {"1000|1010|0||1||", "1000|1020|0||1||"}},
        {2024, 0, {"1000|1020|0||1||"}},
        {2025, 1, {"1000|1010|0||1||", "1000|1020|0||1||"}},
        {2028, 1, {"1000|1010|0||1||", "1000|1020|0||1||"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db->GetConnection().CountRows(SweepSql::DueServiceCount(customer, "1000", c.year, {})),
                  c.counted)
            << c.year;
        // The counting statement and the bound one that lists the due services have to agree, so
        // the rows are counted here against the same number.
        BoundStatement due(db->GetConnection(), SweepSql::DueServices(c.year, {}));
        long rows = 0;
        for (due.query(customer, QStringLiteral("1000")); due.next();)
            ++rows;
        EXPECT_EQ(rows, c.counted) << c.year;
        EXPECT_EQ(crosstab(customer, "1000", c.year, {}).keys(), c.columns) << c.year;
    }
}

// The crosstab pivoted from its rows is the database's crosstab, cell for
// cell: a month with due and interval-free entries of the same line, two
// lines of the same key in one month, a month 0, a dependant, a quantity,
// texts beyond ASCII and an excluded service.
TEST_F(SweepSelection, ThePivotedCrosstabIsTheDatabasesCrosstab) {
    const qint64 customer = addSweepCustomer("1000");
    const qint64 dependant = addSweepCustomer("1001", {{"AbhaengigVon", "1000"}});
    addPlan(customer, "1010", {{3, "K"}, {6, "K"}});
    // Month 5 holds both a due K and an interval-free k, and month 7 only an interval-free one;
    // the different case shows which entry reached a cell.
    const qint64 twice = addPlan(customer, "1020", {{5, "K"}});
    addPlannedMonth(twice, 5, "k", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    addPlannedMonth(twice, 7, "k", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    addPlan(customer, "1030", {{5, "A"}, {8, "A"}});
    addPlan(customer, "1030", {{5, "B"}, {7, "B"}});
    addPlan(customer, "1040", {{5, "K"}}, 1, 2020, {{"Z1", 2}});
    // With first year 2023 and interval 3 this plan is due in 2026 but not in 2020, so the two
    // years tested below give different crosstabs.
    addPlan(customer, "1050", {{0, "K"}, {4, "K"}}, 3, 2023);
    const qint64 open = addPlan(customer, "1060", {}, 1, 2020, {{"TextFeld1", QString::fromUtf8("Über Dach")}});
    addPlannedMonth(open, 5, "X", {{"Jahr", 2020}, {"Intervall", QVariant()}});
    addPlan(customer, "1060", {{5, "Y"}}, 1, 2020, {{"TextFeld1", QStringLiteral("Zaun")}});
    addPlan(dependant, "1015", {{5, "K"}, {7, "K"}});
    // Turns a crosstab into comparable text: one line of column keys, then a line of cells for
    // each month it holds. Months without cells are left out, so a month present on one side only
    // also shows as a difference. The loop starts at 0 because a plan above uses month 0.
    const auto picture = [](const ServiceCrosstab& crosstab) {
        QStringList lines{crosstab.keys().join(QLatin1Char(' '))};
        for (int month = 0; month <= 12; ++month)
            if (const QStringList* cells = crosstab.month(month))
                lines << QString::number(month) + QLatin1Char(':') + cells->join(QLatin1Char(','));
        return lines;
    };
    // The cards' crosstabs, and the lists' over April to August, plain and
    // priced, with and without a customer's month restriction.
    using Statement = std::function<QString(const SweepArguments&, bool bound)>;
    // The inner lambda must capture by value: restriction refers to a temporary of the table
    // below, which is gone by the time the statement is built.
    const auto list = [customer](SweepListSql::Kind kind, const QString& restriction) -> Statement {
        return [=](const SweepArguments& a, bool bound) {
            return bound ? SweepListSql::CrosstabRows(kind, a, restriction)
                         : SweepListSql::Crosstab(kind, customer, "1000", a, restriction);
        };
    };
    // Each entry yields two statements for the same arguments: with bound true the rows to be
    // pivoted, with false the database's own crosstab with the customer written into it.
    const struct {
        const char* name;
        Statement statement;
    } statements[] = {
        {"cards",
         [customer](const SweepArguments& a, bool bound) {
             return bound ? SweepSql::StandardCrosstabRows(a.iJahr, a.strLNR, false)
                          : SweepSql::StandardCrosstab(customer, "1000", a.iJahr, a.strLNR, false);
         }},
        {"priced cards",
         [customer](const SweepArguments& a, bool bound) {
             return bound ? SweepSql::PricedCrosstabRows(a.iJahr, a.strLNR, SweepSql::PricedKey::Card, 3)
                          : SweepSql::PricedCrosstab(customer, "1000", a.iJahr, a.strLNR, SweepSql::PricedKey::Card, 3);
         }},
        {"priced monthly cards",
         [customer](const SweepArguments& a, bool bound) {
             return bound ? SweepSql::PricedCrosstabRows(a.iJahr, a.strLNR, SweepSql::PricedKey::Monthly, 1)
                          : SweepSql::PricedCrosstab(customer, "1000", a.iJahr, a.strLNR, SweepSql::PricedKey::Monthly,
                                                     1);
         }},
        {"plain list", list(SweepListSql::Kind::Plain, {})},
        {"priced list", list(SweepListSql::Kind::Priced, {})},
        {"plain list after May", list(SweepListSql::Kind::Plain, SweepListSql::MonthsNotCalculated(2026, 2026, 5))},
    };
    // Six statements, two years and two exclusions give 24 comparisons. The exclusion starts with
    // AND because it is appended to an existing condition.
    for (const auto& s : statements)
        for (const int year : {2020, 2026})
            for (const QString& strLNR : {QString(), QStringLiteral(" AND NOT ((LNR = '1010'))")}) {
                // Only the list statements receive the months; those for the cards take just the
                // year and the exclusion from these arguments.
                const SweepArguments a{.iJahr = year, .MonatVon = 4, .MonatBis = 8, .strLNR = strLNR};
                RecordsetPtr rows = db->GetConnection().Execute(s.statement(a, false));
                const QStringList expected = picture(ServiceCrosstab::Read(*rows, 2));
                BoundStatement bound(db->GetConnection(), s.statement(a, true));
                bound.query(customer, QStringLiteral("1000"));
                EXPECT_EQ(picture(ServiceCrosstab::Pivot(bound)), expected)
                    << s.name << " " << year << strLNR.toStdString();
                // Two empty crosstabs would also be equal. An empty one gives a single line, so
                // three lines prove that at least two months were compared.
                EXPECT_GE(expected.size(), 3) << s.name << " " << year << expected.join(" / ").toStdString();
            }
}

TEST(ExcludedServices, BecomeOneBoundConditionOrAreRefused) {
    // An empty condition means that nothing is excluded, whereas nullopt means that the input was
    // refused. Blank parts and spaces around numbers are dropped, and the accepted parts are
    // joined by OR inside one NOT. A single bad part refuses the whole input, and only that part
    // is reported: 1010;20x0 names 20x0.
    const struct {
        const char* typed;
        std::optional<QString> condition;
        const char* refused;
    } cases[] = {
        {"", QString(), ""},
        {" ; ", QString(), ""},
        {"1010;2000-2999", " AND NOT ((LNR = '1010') OR (LNR between '2000' and '2999'))", ""},
        {"2000-2999;3100", " AND NOT ((LNR between '2000' and '2999') OR (LNR = '3100'))", ""},
        {" 1010 ; 2000 - 2999 ;", " AND NOT ((LNR = '1010') OR (LNR between '2000' and '2999'))", ""},
        {"1010;20x0", std::nullopt, "20x0"},
        {"2000-2999-3000", std::nullopt, "2000-2999-3000"},
        {"1010' OR '1'='1", std::nullopt, "1010' OR '1'='1"},
        {"-2000", std::nullopt, "-2000"},
    };
    for (const auto& c : cases) {
        QString refused;
        EXPECT_EQ(SweepSql::ExcludedServices(QString::fromUtf8(c.typed), &refused), c.condition) << c.typed;
        EXPECT_EQ(refused, QString::fromUtf8(c.refused)) << c.typed;
    }
}

class CardCounts : public SweepFixture {
protected:
    // The services 1001, 1002, ... of a customer, each due every March.
    void addServices(qint64 customer, int count, int first = 1001) {
        // Numbers run upwards from first, so six services from 2000 are 2000 to 2005; a count of 0
        // adds none and leaves the customer without a plan.
        for (int n = 0; n < count; ++n)
            addPlan(customer, QString::number(first + n), {{3, "K"}});
    }
    // The cards printed per customer number.
    QMap<QString, int> cardsPerCustomer(const SweepArguments& a) {
        // The recorder is created before printing and asked for its job afterwards.
        RecordedSweepJobs jobs;
        SweepDocuments print;
        print.SetParameter1(dialogCriterion());
        print.DruckKehrunterlagen(a);
        QMap<QString, int> cards;
        // A number not yet in the map starts at 0. A customer without a card stays out of it, so
        // comparing whole maps also reveals missing or additional customers.
        for (const RecordedNames& card : jobs.only().cards)
            ++cards[card.value(QStringLiteral("Kunde.Nummer")).content];
        return cards;
    }
};

// A card of seven rows shows eight services (its last row repeats the next
// card's first): as many cards as the count asks for (1 + services \ 8),
// and more where the services need them rather than losing any.
TEST_F(CardCounts, FollowTheDueServicesAndEveryServiceGetsARow) {
    // Each further card adds seven services, so n cards hold 7n + 1. For 8 services one card would
    // do, but the count asks for 1 + 1 = 2. Fifteen just fit on two. For 23 the count asks for 1 +
    // 2 = 3, which hold only 22, so a fourth is needed. For 40 it asks for 6, which hold 43.
    const struct {
        const char* knr;
        int services;
        int cards;
    } cases[] = {{"1000", 0, 1},  {"1008", 8, 2},  {"1015", 15, 2},
                 {"1016", 16, 3}, {"1023", 23, 4}, {"1040", 40, 6}};
    QMap<QString, int> expected;
    for (const auto& c : cases) {
        addServices(addSweepCustomer(c.knr), c.services);
        expected.insert(c.knr, c.cards);
    }
    EXPECT_EQ(cardsPerCustomer(cardArguments("Kehrkartei Klein (12 Monate/Seite)")), expected);
}

// Excluded services are not printed; they count for the cards only when
// the dialog says so, and then a card may carry empty rows only.
TEST_F(CardCounts, ExcludedServicesCountOnlyWhenAsked) {
    const qint64 customer = addSweepCustomer("1000");
    addServices(customer, 3);
    addServices(customer, 6, 2000);
    SweepArguments a = cardArguments("Kehrkartei Klein (12 Monate/Seite)");
    // The optional may be dereferenced because this range is well formed; refused input would
    // leave it empty.
    a.strLNR = *SweepSql::ExcludedServices(QStringLiteral("2000-2999"));
    EXPECT_EQ(cardsPerCustomer(a).value("1000"), 1);
    a.optCountAlleLeistungen = true;
    EXPECT_EQ(cardsPerCustomer(a).value("1000"), 2);

    RecordedSweepJobs jobs;
    SweepDocuments print;
    print.DruckKehrunterlagen(a);
    const RecordedJob& job = jobs.only();
    // Stops the test if the second card is missing, as its first row is read below.
    ASSERT_EQ(job.cards.size(), 2);
    QStringList printed;
    // All eight rows are read, so the check covers both the three services printed and the rows
    // that must stay empty, without any number from 2000 on.
    for (int row = 1; row <= 8; ++row)
        printed << *job.value(0, QStringLiteral("Leistung.LNR%1").arg(row));
    EXPECT_EQ(printed, (QStringList{"1001", "1002", "1003", "", "", "", "", ""}));
    EXPECT_EQ(job.value(1, "Leistung.LNR1"), QString());
}

} // namespace
