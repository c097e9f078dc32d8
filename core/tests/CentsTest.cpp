#include "core/util/Cents.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

struct AmountCase {
    double amount;
    qint64 cents;
};

TEST(Cents, DoublesRoundHalfAwayFromZeroOnTheirDecimalValue) {
    const AmountCase cases[] = {
        {2.345, 235},    {-2.345, -235}, {-0.125, -13},    {1.005, 101}, {0.0049, 0},
        {0.005, 1},      {12.34, 1234},  {1e6 + 0.1, 100000010},          {0.0, 0},
        {87.125, 8713},  {-0.004, 0},    {1234567.891, 123456789},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(Cents::fromAmount(c.amount).cents(), c.cents) << c.amount;
}

TEST(Cents, SingleColumnsReadAsTheirSevenDigits) {
    EXPECT_EQ(Cents::fromSingle(12.35f).cents(), 1235);
    EXPECT_EQ(Cents::fromSingle(0.7f).cents(), 70);
    EXPECT_EQ(Cents::fromValue(QVariant::fromValue(99.99f))->cents(), 9999);
}

TEST(Cents, SumsAreExact) {
    Cents total;
    for (int i = 0; i < 1000; ++i)
        total += Cents::fromAmount(0.1);
    EXPECT_EQ(total, Cents::fromEuros(100));
    EXPECT_EQ(Cents::fromAmount(0.1) + Cents::fromAmount(0.2), Cents::fromAmount(0.3));
    EXPECT_LT(Cents::fromCents(-1), Cents());
    EXPECT_EQ((-Cents::fromCents(250)).abs().cents(), 250);
}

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
    EXPECT_EQ(Cents::fromCents(100).dividedBy(0.0), Cents());
}

TEST(Cents, FieldValuesAndText) {
    EXPECT_FALSE(Cents::fromValue(QVariant()).has_value());
    EXPECT_FALSE(Cents::fromValue(QStringLiteral("abc")).has_value());
    EXPECT_EQ(Cents::fromValue(QStringLiteral("1.234,56"))->cents(), 123456);
    EXPECT_EQ(Cents::fromValue(QStringLiteral("12.5"))->cents(), 1250);
    EXPECT_EQ(Cents::fromValueOrZero(QVariant()).cents(), 0);
    EXPECT_EQ(Cents::fromCents(-123450).toPlainText(), QStringLiteral("-1234.50"));
    EXPECT_EQ(Cents::fromCents(5).toPlainText(), QStringLiteral("0.05"));
    EXPECT_DOUBLE_EQ(Cents::fromCents(1234).toDouble(), 12.34);
}

} // namespace
