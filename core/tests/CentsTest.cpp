/*
 * Pins the arithmetic of money held as whole cents in a 64-bit integer: how doubles, floats and
 * field values become cents, and how sums, factors, percentages and step rounding treat halves and
 * overflow. Cents rounds at each operation, whereas UnitRate carries fractions through times and
 * dividedBy and rounds once at the end. The expected numbers are those worked out on paper, even
 * where binary doubles would give others. The Globales functions round to a step and write the
 * adjusted step back to the caller.
 */
#include "core/util/Cents.h"

#include "core/util/CentsRounding.h"
#include "core/util/UnitRate.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

struct AmountCase {
    double amount;
    qint64 cents;
};

// As a double, 1.005 lies slightly below that value, so multiplying by 100 and rounding would give
// 100; its decimal value is 100.5 cents and gives 101. Halves move away from zero on both sides:
// -0.125 is -12.5 cents and becomes -13.
TEST(Cents, DoublesRoundHalfAwayFromZeroOnTheirDecimalValue) {
    const AmountCase cases[] = {
        {2.345, 235},
        {-2.345, -235},
        {-0.125, -13},
        {1.005, 101},
        {0.0049, 0},
        {0.005, 1},
        {12.34, 1234},
        {1e6 + 0.1, 100000010},
        {0.0, 0},
        {87.125, 8713},
        {-0.004, 0},
        {1234567.891, 123456789},
        {0.999999, 100},
        {0.994999, 99},
        {-0.00001, 0},
        {999999999.99, 99999999999},
        {1e9 + 0.005, 100000000001},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(Cents::fromAmount(c.amount).cents(), c.cents) << c.amount;
}

// Widened to double, 99.99f is about 99.989998; it must still read as 99.99, also when wrapped in
// a QVariant.
TEST(Cents, SingleColumnsReadAsTheirSevenDigits) {
    EXPECT_EQ(Cents::fromSingle(12.35f).cents(), 1235);
    EXPECT_EQ(Cents::fromSingle(0.7f).cents(), 70);
    EXPECT_EQ(Cents::fromValue(QVariant::fromValue(99.99f))->cents(), 9999);
}

TEST(Cents, SumsAreExact) {
    Cents total;
    // A thousand times 10 cents is exactly 10000 cents, where adding 0.1 as a double that often
    // drifts off 100.
    for (int i = 0; i < 1000; ++i)
        total += Cents::fromAmount(0.1);
    EXPECT_EQ(total, Cents::fromEuros(100));
    EXPECT_EQ(Cents::fromAmount(0.1) + Cents::fromAmount(0.2), Cents::fromAmount(0.3));
    EXPECT_LT(Cents::fromCents(-1), Cents());
    EXPECT_EQ((-Cents::fromCents(250)).abs().cents(), 250);
}

// A per-unit rate keeps its fractions of a cent until the product is rounded once.
TEST(UnitRate, ProductsAreRoundedOnceToCents) {
    // The rate is in euros, so the expected value is rate × 100 × count / divisor: -0.625 × 3 is
    // -187.5 cents and becomes -188.
    struct Case {
        double rate;
        qint64 count;
        qint64 divisor;
        qint64 cents;
    };
    const Case cases[] = {
        {0.625, 20, 1, 1250},                         // 12.60 from a rate rounded to 0.63
        {0.045, 7, 1, 32},                            // 0.315 on paper
        {-0.625, 3, 1, -188},                         // -1.875 away from zero
        {0.625, 15, 10, 94},                          // 0.9375: a tenth of the rate per unit
        {1234.5678, 1, 1, 123457}, {0.625, 20, 0, 0}, // no divisor, no amount
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitRate::fromDouble(c.rate).times(c.count).dividedBy(c.divisor).cents(), c.cents)
            << c.rate;
    // Ten euros plus 20 × 0.625 is 22.50 euros; the sum is still a rate until rounded() turns it
    // into Cents.
    EXPECT_EQ((UnitRate::fromCents(Cents::fromEuros(10)) + UnitRate::fromDouble(0.625).times(20)).rounded(),
              Cents::fromCents(2250));
    // Text with a decimal comma keeps its third place, which Cents could not hold.
    EXPECT_EQ(UnitRate::fromValueOrZero(QVariant(QStringLiteral("0,125"))), UnitRate::fromDouble(0.125));
    EXPECT_TRUE(UnitRate::fromValueOrZero(QVariant()).isZero());
}

// Three results from the same pair, each rounded on its own: 1999 × 0.2 is 399.8 and gives 400,
// the percentage is 3.998 and gives 4, the quotient is exactly 9995.
struct FactorCase {
    qint64 cents;
    double factor;
    qint64 times;    // cents × factor
    qint64 percent;  // cents × factor / 100
    qint64 divided;  // cents / factor
};

TEST(Cents, FactorsAndPercentagesAreExactOnTheirDecimalValue) {
    const FactorCase cases[] = {
        // 1.15 × 10 % is 0.115 exactly on paper: rounds up, not down as in binary
        {115, 10.0, 1150, 12, 12},
        {1000, 1.2, 1200, 12, 833},
        {1999, 0.2, 400, 4, 9995},
        {-1999, 0.2, -400, -4, -9995},
        {10000, 13.7603, 137603, 1376, 727},
        {137603, 13.7603, 1893459, 18935, 10000},
        {333, 3.0, 999, 10, 111},
        {5, 0.5, 3, 0, 10},
    };
    for (const FactorCase& c : cases) {
        const Cents amount = Cents::fromCents(c.cents);
        EXPECT_EQ(amount.times(c.factor).cents(), c.times) << c.cents << " x " << c.factor;
        EXPECT_EQ(amount.percent(c.factor).cents(), c.percent) << c.cents << " % " << c.factor;
        EXPECT_EQ(amount.dividedBy(c.factor).cents(), c.divided) << c.cents << " / " << c.factor;
    }
    // A zero divisor yields zero cents instead of an error.
    EXPECT_EQ(Cents::fromCents(100).dividedBy(0.0), Cents());
}

// The checked forms give the plain forms' result, and nothing where those
// would hold the amount at the largest one or read a factor as 0.
TEST(Cents, CheckedProductsAndSumsRefuseWhatDoesNotFit) {
    // The least qint64 is -most - 1, so -most plus -2 is the first sum past it, while most - 1
    // plus 1 lands exactly on the largest. A quantity of 10^15 is already 10^17 cents, and times
    // 10^12 that makes 10^29, far above the limit of about 9.2 × 10^18.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        std::optional<Cents> result;
        std::optional<qint64> cents;
    } cases[] = {
        {"times", Cents::fromCents(12345).timesChecked(1.5), 18518},
        {"percent", Cents::fromCents(-10000).percentChecked(20), -2000},
        {"quantity 10^15 x price 10^12", Cents::fromAmount(1e15).timesChecked(1e12), std::nullopt},
        {"past the widest product", Cents::fromCents(most).timesChecked(1e30), std::nullopt},
        {"infinite factor", Cents::fromCents(100).timesChecked(std::numeric_limits<double>::infinity()),
         std::nullopt},
        {"no number", Cents::fromCents(100).percentChecked(std::nan("")), std::nullopt},
        {"sum", Cents::sumChecked(Cents::fromCents(most - 1), Cents::fromCents(1)), most},
        {"sum past the largest", Cents::sumChecked(Cents::fromCents(most), Cents::fromCents(1)),
         std::nullopt},
        {"sum past the least", Cents::sumChecked(Cents::fromCents(-most), Cents::fromCents(-2)),
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Presence is compared first, so a case wrongly refused or accepted is reported without
        // reading an empty optional.
        EXPECT_EQ(c.result.has_value(), c.cents.has_value()) << c.name;
        if (c.result && c.cents) {
            EXPECT_EQ(c.result->cents(), *c.cents) << c.name;
        }
    }
    // the plain form holds the product at the largest amount, never wraps
    EXPECT_EQ(Cents::fromCents(most).times(1e30).cents(), most);
    // The negative end lies one cent farther from zero than the positive one.
    EXPECT_EQ(Cents::fromCents(-most).times(1e30).cents(), std::numeric_limits<qint64>::min());
}

TEST(Cents, FieldValuesAndText) {
    EXPECT_FALSE(Cents::fromValue(QVariant()).has_value());
    EXPECT_FALSE(Cents::fromValue(QStringLiteral("abc")).has_value());
    // Before a comma the dot groups thousands; alone in 12.5 it is the decimal point.
    EXPECT_EQ(Cents::fromValue(QStringLiteral("1.234,56"))->cents(), 123456);
    EXPECT_EQ(Cents::fromValue(QStringLiteral("12.5"))->cents(), 1250);
    EXPECT_EQ(Cents::fromValueOrZero(QVariant()).cents(), 0);
    EXPECT_EQ(Cents::fromCents(-123450).toPlainText(), QStringLiteral("-1234.50"));
    EXPECT_EQ(Cents::fromCents(5).toPlainText(), QStringLiteral("0.05"));
    EXPECT_DOUBLE_EQ(Cents::fromCents(1234).toDouble(), 12.34);
}

// Up means towards plus infinity and down towards minus infinity: -14257 with step 100 goes up to
// -14200 and down to -14300. A tie in nearest goes up as well, so 14250 becomes 14300 but -14250
// becomes -14200, unlike the away-from-zero rule of fromAmount.
struct StepCase {
    qint64 cents;
    int step;
    qint64 up;      // RundeBetrag
    qint64 down;    // RundeBetragAb
    qint64 nearest; // RundeBetragKaufmaennisch
};

TEST(Cents, RoundingToStepsComputesInCents) {
    const StepCase cases[] = {
        {14257, 10, 14260, 14250, 14260},     {14257, 50, 14300, 14250, 14250},
        {14257, 100, 14300, 14200, 14300},    {14257, 500, 14500, 14000, 14500},
        {14257, 1000, 15000, 14000, 14000},   {-14257, 100, -14200, -14300, -14300},
        // on a step the amount stays, whatever binary fractions would say
        {14300, 100, 14300, 14300, 14300},    {14500, 500, 14500, 14500, 14500},
        {14250, 100, 14300, 14200, 14300},    {-14250, 100, -14200, -14300, -14200},
        {123456, 1000, 124000, 123000, 123000}, {0, 50, 0, 0, 0},
        {1234, 1, 1234, 1234, 1234},          {99999, 2000, 100000, 98000, 100000},
    };
    for (const StepCase& c : cases) {
        const Cents amount = Cents::fromCents(c.cents);
        // A copy, because the rounding functions take the step by reference and may change it.
        int step = c.step;
        EXPECT_EQ(Globales::RundeBetrag(amount, step).cents(), c.up) << c.cents << " / " << c.step;
        EXPECT_EQ(Globales::RundeBetragAb(amount, step).cents(), c.down) << c.cents << " / " << c.step;
        EXPECT_EQ(Globales::RundeBetragKaufmaennisch(amount, step).cents(), c.nearest)
            << c.cents << " / " << c.step;
    }
}

// A given step rises to the next of 1, 5, 10, 50, 100, 500 and 1000, so 11 becomes 50 and 501
// becomes 1000. Zero and negative steps become 1, and 1001 stays as it is.
TEST(Cents, RoundingStepsSnapAndAreWrittenBack) {
    const std::pair<int, int> snaps[] = {{-7, 1}, {0, 1}, {1, 1},       {2, 5},       {3, 5},
                                         {5, 5},  {6, 10}, {11, 50},    {51, 100},    {101, 500},
                                         {500, 500}, {501, 1000}, {1000, 1000}, {1001, 1001}};
    for (const auto& [given, snapped] : snaps) {
        int step = given;
        Globales::RundeBetragAb(Cents::fromCents(1234), step);
        EXPECT_EQ(step, snapped) << given;
    }
    // With the step left at 3 the result would be 1233; 1235 shows that the amount is rounded with
    // the snapped step.
    int three = 3;
    EXPECT_EQ(Globales::RundeBetrag(Cents::fromCents(1231), three).cents(), 1235);
    EXPECT_EQ(three, 5);
}

} // namespace
