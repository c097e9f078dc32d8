/*
 * Checks the country tables, the lookups by vehicle code and by postcode prefix, the splitting of
 * postcodes and the list of salutations. The two tables differ on purpose in some codes and
 * spellings, so each lookup case carries one expected text per table.
 */
#include "customers/CountryCodes.h"

#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

TEST(CountryCodes, TablesHaveTheirRows) {
    EXPECT_EQ(Globales::VehicleCodeCountries().size(), 227);
    EXPECT_EQ(Globales::PrefixCountries().size(), 217);
    // The second table keeps alphabetical order where it adds its own codes.
    const auto& prefixes = Globales::PrefixCountries();
    // Returns -1 for a missing code. The comparisons below then fail for a missing added code,
    // because its neighbour's index plus one is at least 0.
    auto indexOf = [&](const char* code) {
        for (int i = 0; i < prefixes.size(); ++i)
            if (prefixes.at(i).first == QLatin1String(code))
                return i;
        return -1;
    };
    EXPECT_EQ(indexOf("AXA"), indexOf("AX") + 1);
    EXPECT_EQ(indexOf("V"), indexOf("UZ") + 1);
}

TEST(CountryCodes, Lookups) {
    // An empty text means that the table does not know the code: KOS is found only as a prefix,
    // KSV only as a vehicle code. Lower case and a trailing blank must not prevent a match.
    const struct {
        const char* code;
        const char* vehicle;
        const char* prefix;
    } cases[] = {
        {"i", "Italien", "Italien"},
        {"BIH", "Bosnien und Herzegowina", "Bosnien und Herzegowina"},
        {"XYZ", "", ""},
        {"GUB", "Guinea-Bissau", "Guinea - Bissau"},
        {"WL", "St. Lucia", "St.Lucia"},
        {"CAT", "Katalonien (Spanien)", ""},
        {"sco / alba ", "Schottland", ""},
        {"KOS", "", "Kosovo"},
        {"KSV", "Kosovo", ""},
        {"s.m.o.m.", "Malteserorden", "Malteserorden"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Globales::CountryFromVehicleCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.vehicle)) << c.code;
        EXPECT_EQ(Globales::CountryNameFromPrefix(QString::fromUtf8(c.code)), QString::fromUtf8(c.prefix)) << c.code;
    }
}

TEST(CountryCodes, PostcodePrefix) {
    // The country code comes back in upper case and without the hyphen.
    EXPECT_EQ(Globales::SplitPostcode(QStringLiteral("i-39100")).countryCode, QStringLiteral("I"));
    EXPECT_EQ(Globales::SplitPostcode(QStringLiteral("i-39100")).postcode, QStringLiteral("39100"));
    EXPECT_EQ(Globales::SplitPostcode(QStringLiteral("6020")).countryCode, QString());
    EXPECT_EQ(Globales::SplitPostcode(QStringLiteral("6020")).postcode, QStringLiteral("6020"));
}

TEST(CountryCodes, SalutationsAreAddedEachTime) {
    QComboBox combo;
    combo.addItem(QStringLiteral("vorher"));
    Globales::FillSalutationList(&combo);
    Globales::FillSalutationList(&combo);
    // One entry from before plus two fills of 17 make 35. Index 17 therefore ends the first fill
    // and index 18 starts the second.
    ASSERT_EQ(combo.count(), 1 + 2 * 17);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Herr"));
    EXPECT_EQ(combo.itemText(17), QStringLiteral("OSR"));
    EXPECT_EQ(combo.itemText(18), QStringLiteral("Herr"));
}
