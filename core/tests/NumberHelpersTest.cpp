/*
 * Pins the exact results of the number helpers: rounding, the decimal type, German number words,
 * the EAN-13 check and the short reading of plain decimals. The tests share no state and call the
 * helpers directly. Where a test loops over a table it prints the failing input, since a bare
 * mismatch would not tell which row broke. Doubles are compared without a tolerance, so a result
 * off in the last place fails.
 */
#include "core/util/NumberHelpers.h"

#include "core/util/DecimalNumber.h"
#include "testsupport/TestEnvironment.h"

#include <QLocale>
#include <cmath>
#include <cstring>

TEST(RoundToTest, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // The double nearest to 1.005 lies just below it, so rounding the binary value would give 1.0;
    // the expected 1.01 needs rounding on the decimal digits. With -1 decimals 1.23456 gives 1.0,
    // a whole number as with 0 decimals.
    const Case cases[] = {
        {2.345, 2, 2.35},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {12.5, 0, 13.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {1.005, 2, 1.01},
        {0.285, 2, 0.29},
        {1.0049, 2, 1.0},
        {999.995, 2, 1000.0},
        {0.0, 2, 0.0},
        {123456789.125, 2, 123456789.13},
        {0.1 + 0.2, 1, 0.3},
        {1e-20, 2, 0.0},
        {1.23456, -1, 1.0},
        {1e300, 2, 1e300},
        {-123456.785, 2, -123456.79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Globales::RoundTo(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    EXPECT_EQ(Globales::RoundTo(NAN, 2), 0.0);
}

TEST(DecimalNumberTest, KeepsLargeIntegersExactAndCarriesOnRounding) {
    // The literal 9223372036854775808 does not fit a long long, so the smallest value is written
    // as a subtraction.
    EXPECT_EQ(DecimalNumber::fromInteger(-9223372036854775807LL - 1).toPlainText(), "-9223372036854775808");
    DecimalNumber nines = DecimalNumber::fromDouble(99.96);
    nines.roundTo(1);
    EXPECT_EQ(nines.toPlainText(), "100");
    DecimalNumber small = DecimalNumber::fromDouble(-0.004);
    small.roundTo(2);
    EXPECT_TRUE(small.isZero());
    // -0.004 becomes zero at two places, and the sign must go with the digits.
    EXPECT_FALSE(small.isNegative());
}

TEST(NumberToWordsTest, WritesGermanWords) {
    struct Case {
        qint64 number;
        const char* words;
    };
    const Case cases[] = {
        {0, ""},
        {-5, ""},
        {1, "eins"},
        {16, "sechszehn"},
        {21, "einundzwanzig"},
        {30, "dreißig"},
        {101, "einhunderteins"},
        {111, "einhundertelf"},
        {1001, "eintausendeins"},
        {2000000, "zweimillionen"},
        {1000000, "einemillion"},
        {1000000000, "einemilliarde"},
        {2021, "zweitausendeinundzwanzig"},
        // The line break follows the group that makes the text longer than 30 characters.
        {777777, "siebenhundertsiebenundsiebzigtausend \nsiebenhundertsiebenundsiebzig"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Globales::NumberToWords(c.number), QString::fromUtf8(c.words)) << c.number;
}

TEST(IsValidEAN13Test, ChecksLengthDigitsAndCheckDigit) {
    // Weights 1 and 3 alternate over the first twelve digits: 400638133393 sums to 89, so the
    // check digit that fills up to 90 is 1.
    EXPECT_TRUE(Globales::IsValidEAN13("4006381333931"));
    EXPECT_TRUE(Globales::IsValidEAN13("9780201379624"));
    EXPECT_FALSE(Globales::IsValidEAN13("4006381333932"));
    EXPECT_FALSE(Globales::IsValidEAN13("400638133393"));
    EXPECT_FALSE(Globales::IsValidEAN13("40063813339310"));
    EXPECT_FALSE(Globales::IsValidEAN13("40063813339a1"));
    EXPECT_FALSE(Globales::IsValidEAN13(""));
}

// The short path gives bit for bit the double the C locale reads, and leaves
// every other form to the general reading.
TEST(ReadPlainDecimalTest, ReadsThePlainFormAsTheCLocaleAndNothingElse) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the reading must also round as
    // the locale does.
    const char* const plain[] = {"0",     "-0",   "7",      "12.35",  "-12.35", "0.1",
                                 "0.285", "1.005", "999.995", "123456789.125", "-0.005",
                                 "9007199254740993", "0.30000000000000004", "1234567890123456789012.5"};
    for (const char* text : plain) {
        bool ok = false;
        const double expected = QLocale::c().toDouble(QLatin1String(text), &ok);
        ASSERT_TRUE(ok) << text;
        const std::optional<double> read = Globales::ReadPlainDecimal(QString::fromLatin1(text));
        ASSERT_TRUE(read.has_value()) << text;
        // Comparing the bytes tells -0 from 0, which == treats as equal.
        EXPECT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << text;
    }
    const char* const other[] = {"",    "-",    ".5",  "5.",   "1e5", "+1",   "007", "00.5",
                                 " 1",  "1 ",   "1,5", "1.2.3", "--1", "1-",  "nan", "inf",
                                 "1,000.5", "12a"};
    for (const char* text : other)
        EXPECT_FALSE(Globales::ReadPlainDecimal(QString::fromLatin1(text)).has_value()) << text;
    // The form is plain here; 65 digits are refused for their length alone.
    EXPECT_FALSE(Globales::ReadPlainDecimal(QString(65, u'1')).has_value());
    EXPECT_FALSE(Globales::ReadPlainDecimal(QStringLiteral("1\u0660")).has_value()); // an Arabic-Indic digit
}
