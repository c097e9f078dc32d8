#include "customers/CustomerRange.h"

#include <gtest/gtest.h>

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
        const QString joined = CustomerRange::AndCondition(t.von, t.bis, "DS.KNR");
        EXPECT_EQ(joined, *t.condition ? " AND " + QString(t.condition) + " " : QString());
    }
}

} // namespace
