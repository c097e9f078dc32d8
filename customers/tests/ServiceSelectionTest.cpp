/*
 * Checks which customers a service selection finds. The fixture stores planned and performed
 * services, ServiceSelection::Clause turns an input into a condition, and clsDS runs it and is
 * walked record by record to collect the numbers.
 */
#include "customers/ServiceSelection.h"

#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"

namespace {

// Planned lines: 100 has service 1234, interval 1, mark X in March at 50;
// 101 the same with mark x; 102 starts in 2005 every second year; 999 and
// 1000 have performed service 1234 in 2003 with mark X at 12.50.
class ServiceSelectionTest : public CustomerFixture {
protected:
    ServiceSelectionTest() {
        planned(addCustomer("100", "Maier"), "X", 2003, 1);
        planned(addCustomer("101", "Huber"), "x", 2003, 1);
        planned(addCustomer("102", "Berger"), "X", 2005, 2);
        performed(addCustomer("999", "Moser"));
        performed(addCustomer("1000", "Gruber"));
    }

    // The detail row finds its parent through MAX(ID), so it must be inserted directly after its
    // DLSoll row, before another one is added.
    void planned(long customer, const char* mark, int year, int interval) {
        exec(QStringLiteral("INSERT INTO DLSoll (KundenNr, LNR, Preis) VALUES (%1, '1234', 50)")
                 .arg(customer));
        exec(
            QStringLiteral("INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe, Intervall, Jahr) VALUES "
                           "((SELECT MAX(ID) FROM DLSoll), 3, '%1', %2, %3)")
                .arg(QLatin1String(mark))
                .arg(interval)
                .arg(year));
    }
    void performed(long customer) {
        exec(QStringLiteral("INSERT INTO DLIst (KundenNr, LNRNr) VALUES (%1, '1234')").arg(customer));
        exec("INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, IstVorgabe, Preis) VALUES ((SELECT MAX(ID) "
             "FROM DLIst), "
             "2003, 5, 'X', 12.5)");
    }

    // Returns the numbers in the order of DS.KNR, which is text: "1000" comes before "999". A
    // selection that reports failure gives an empty list, the same as one without hits.
    QStringList selected(const ServiceSelection::Input& input) {
        clsDS customers;
        QString clause = ServiceSelection::Clause(input);
        if (!customers.Selection(clause, "DS.KNR"))
            return {};
        QStringList numbers;
        for (customers.MoveFirst(); !customers.Eof(); customers.MoveNext())
            numbers << customers.KNR();
        return numbers;
    }
};

TEST_F(ServiceSelectionTest, SelectsByServiceMarkYearAndRange) {
    using Input = ServiceSelection::Input;
    Input defaults;
    // Each input differs from the defaults in one or two fields. The price limit of 49.99 lies
    // just under the planned 50, and service 1235 starts just above the stored 1234, so both must
    // find nobody.
    Input performedLines;
    performedLines.planned = false;
    Input toThousand = performedLines;
    toThousand.knrTo = "1000";
    Input fromThousand = performedLines;
    fromThousand.knrFrom = "1000";
    Input cheap = defaults;
    cheap.priceTo = 49.99;
    Input otherService = defaults;
    otherService.serviceFrom = 1235;
    const struct {
        const char* name;
        Input input;
        QStringList expected;
    } cases[] = {
        {"defaults", defaults, {"100", "102"}}, // mark compared by code; 2005 - 2003 divides by 2
        {"performed", performedLines, {"1000", "999"}},
        {"open start to 1000", toThousand, {"1000"}}, // 999 sorts after 1000 as text
        {"from 1000", fromThousand, {"1000", "999"}},
        {"price below", cheap, {}},
        {"other service", otherService, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selected(c.input), c.expected) << c.name;
}

// A number that is not negative gets a blank where the minus sign would stand, so 0 becomes " 0"
// while -2.5 starts with its sign. The decimal separator is a point.
TEST(ServiceSelectionClause, Prices) {
    EXPECT_EQ(ServiceSelection::PriceText(999.99), " 999.99");
    EXPECT_EQ(ServiceSelection::PriceText(0), " 0");
    EXPECT_EQ(ServiceSelection::PriceText(-2.5), "-2.5");
}

} // namespace
