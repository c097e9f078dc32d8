/*
 * Checks the rules that turn a typed service number into the number its price-list entry is kept
 * under, depending on country, federal state, user codes and the customer's kind. One table of
 * cases runs through PlainNumber, and a second test covers FourDigits. No database is needed,
 * because the region is passed in as a plain value. An empty optional means that the number cannot
 * be mapped, whereas an empty string is a regular result, as for 1200 in Kärnten.
 */
#include "pricelist/ServiceNumberRules.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
    // 0 is Austria and 1 is Italy; with 2 the number comes back unchanged.
    int land;
    int bundesland;
    // A number with three cases, not a flag: in Tirol 4050 becomes 4002 for 0 and 4012 for 1, and
    // stays 4050 for 2.
    int privat;
    const char* number;
    const char* mapped; // nullptr: the number cannot be mapped
    // The three codes are off unless a row sets them. This one keeps 9012 in Oberösterreich, which
    // otherwise becomes 9000.
    bool userCode3 = false;
    // Keeps 5100 in Tirol, which otherwise moves into block 4 as 4012.
    bool userCode10 = false;
    // Works both ways in Tirol: 6500 is now rounded to 6000, while 8123 is no longer rounded to
    // 8100.
    bool userCode49 = false;
};

TEST(ServiceNumberRules, MapTypedNumbersPerStateAndForItaly) {
    // Many rows sit on either side of a limit, such as 6150 and 6151, which map to 6001 and 6002.
    // When a rule changes, its limits should keep such a pair.
    const MappingCase cases[] = {
        // Wien and Burgenland: hundreds up to 9985, the special numbers stay
        {0, 1, 0, "1234", "1200"},
        {0, 1, 0, "9985", "9900"},
        {0, 1, 0, "9986", "9986"},
        {0, 1, 0, "0999", "0999"},
        {0, 7, 1, "5678", "5600"},
        // Niederösterreich
        {0, 3, 0, "5999", "5900"},
        {0, 3, 0, "6000", "6001"},
        {0, 3, 0, "6150", "6001"},
        {0, 3, 0, "6151", "6002"},
        {0, 3, 0, "6300", "6002"},
        {0, 3, 0, "6301", "6003"},
        {0, 3, 0, "8512", "8500"},
        // Oberösterreich: 9000 to 9985 by user code 3
        {0, 4, 0, "8500", "8500"},
        {0, 4, 0, "7950", "7900"},
        {0, 4, 0, "9012", "9000"},
        {0, 4, 0, "9012", "9012", true},
        // Salzburg
        {0, 5, 0, "8512", "8512"},
        {0, 5, 0, "9012", "9000"},
        // Tirol: the kind-dependent bands of block 4, block 5 by user code 10
        {0, 6, 0, "2345", "2300"},
        {0, 6, 0, "4000", "4001"},
        {0, 6, 0, "4035", "4001"},
        {0, 6, 0, "4050", "4002"},
        {0, 6, 1, "4050", "4012"},
        {0, 6, 2, "4050", "4050"},
        {0, 6, 0, "4121", "4003"},
        {0, 6, 1, "4401", "4014"},
        {0, 6, 0, "5100", "4012"},
        {0, 6, 1, "5500", "4014"},
        {0, 6, 0, "5100", "5100", false, true},
        {0, 6, 0, "6500", "6500"},
        {0, 6, 0, "6500", "6000", false, false, true},
        {0, 6, 0, "8123", "8100"},
        {0, 6, 0, "8123", "8123", false, false, true},
        // Steiermark: steps of ten in 1, 2, 3 and 7; halves of 4, 5, 6
        {0, 8, 0, "1000", "1030"},
        {0, 8, 0, "1030", "1030"},
        {0, 8, 0, "1031", "1040"},
        {0, 8, 0, "1101", "1110"},
        {0, 8, 0, "1150", "1120"},
        {0, 8, 0, "2030", "2030"},
        {0, 8, 0, "3105", "3110"},
        {0, 8, 0, "7111", "7120"},
        {0, 8, 0, "4150", "4000"},
        {0, 8, 0, "4200", "4200"},
        {0, 8, 0, "5199", "5000"},
        {0, 8, 0, "6999", "6200"},
        {0, 8, 0, "8000", "8000"},
        // Kärnten
        {0, 9, 0, "1203", "1201"},
        {0, 9, 0, "1207", "1205"},
        {0, 9, 0, "1200", ""},
        {0, 9, 0, "3456", "3400"},
        // states without rules, and countries other than Austria and Italy
        {0, 2, 0, "1234", "1234"},
        {0, 0, 0, "1234", "1234"},
        {2, 1, 0, "1234", "1234"},
        // Italy, whatever the province
        {1, 10, 0, "1010", "1010"},
        {1, 10, 0, "1011", "1010"},
        {1, 0, 0, "2099", "2010"},
        {1, 10, 0, "3050", "3000"},
        {1, 11, 0, "7250", "7200"},
        {1, 10, 0, "4036", "4002"},
        {1, 10, 1, "4351", "4013"},
        {1, 10, 1, "5000", "4013"},
        {1, 10, 2, "4036", "4036"},
        {1, 10, 0, "10AB", nullptr},
    };
    for (const MappingCase& c : cases) {
        const ServiceNumberRegion region{c.land, c.bundesland, c.userCode3, c.userCode10, c.userCode49};
        const std::optional<QString> mapped =
            ServiceNumberRules::PlainNumber(QString::fromLatin1(c.number), region, c.privat);
        // All rows share the same checks, so this text is what tells which row failed.
        const std::string where = std::to_string(c.land) + "/" + std::to_string(c.bundesland) + " privat " +
                                  std::to_string(c.privat) + " " + c.number;
        if (!c.mapped) {
            EXPECT_FALSE(mapped.has_value()) << where;
            // There is neither a result nor an expected text to compare for such a row.
            continue;
        }
        // Ends the whole test at a missing result, since the next line dereferences it.
        ASSERT_TRUE(mapped.has_value()) << where;
        EXPECT_EQ(mapped->toStdString(), c.mapped) << where;
    }
}

TEST(ServiceNumberRules, FourDigitsPadAndKeepTheLastFour) {
    // Shorter input is filled with zeros on the left, longer input loses its leading digits, and a
    // null string becomes all zeros.
    EXPECT_EQ(ServiceNumberRules::FourDigits(QStringLiteral("5")), QStringLiteral("0005"));
    EXPECT_EQ(ServiceNumberRules::FourDigits(QStringLiteral("12345")), QStringLiteral("2345"));
    EXPECT_EQ(ServiceNumberRules::FourDigits(QString()), QStringLiteral("0000"));
}

} // namespace
