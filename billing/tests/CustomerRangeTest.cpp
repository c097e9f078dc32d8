#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "tariff/CustomerRange.h"

namespace {

TEST(CustomerRangeCondition, OpenEndsNumbersAndHostileText) {
    struct Case {
        const char* von;
        const char* bis;
        const char* condition;
    };
    const Case cases[] = {
        {"[Erster]", "[Letzter]", ""},
        {"[erster]", "[LETZTER]", ""},
        {"", " ", ""},
        {"[Erster]", "500", "(DS.KNR <= '500')"},
        {"500", "[letzter]", "(DS.KNR >= '500')"},
        {"500", "", "(DS.KNR >= '500')"},
        {" 1001 ", "1001", "(DS.KNR BETWEEN '1001' AND '1001')"},
        {"1' OR '1'='1", "[Letzter]", "(DS.KNR >= '1'' OR ''1''=''1')"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.von) + " - " + t.bis);
        EXPECT_EQ(CustomerRange::Comparison(t.von, t.bis, "DS.KNR"), QString(t.condition));
    }
}

class CustomerRangeSelection : public BillingFixture {};

TEST_F(CustomerRangeSelection, ComparesAsTextAndKeepsHostileTextAValue) {
    for (const char* knr : {"1000", "999", "20"})
        customer(knr);
    struct Case {
        const char* von;
        const char* bis;
        long expected;
    };
    const Case cases[] = {
        {"[Erster]", "999", 3}, // "1000" and "20" sort before "999"
        {"1000", "1000", 1},
        {"x' OR 'a'='a", "[Letzter]", 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.von);
        clsFakturierung run(*db);
        run.KundeVon(t.von);
        run.KundeBis(t.bis);
        EXPECT_EQ(run.AnzahlKunden(), t.expected);
    }
}

} // namespace
