/*
 * Sets a from and a to customer number on a billing run and compares the number of customers it
 * finds with the expected one.
 */
#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"

namespace {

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
    // Each case gets its own run, so no bound carries over from the case before.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.von);
        clsFakturierung run(*db);
        run.KundeVon(t.von);
        run.KundeBis(t.bis);
        EXPECT_EQ(run.AnzahlKunden(), t.expected);
    }
}

} // namespace
