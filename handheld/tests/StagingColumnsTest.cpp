/*
 * Checks how values are fitted to the staging tables before they are stored. StagingColumns is
 * built for one table over an open connection, and fit then returns a text cut to the width of the
 * named column, or another kind of value as it came. One test runs a list of values through it,
 * the other widens a column first and expects the new width to count.
 */
#include "JourneymanFixture.h"

#include "core/util/AppError.h"
#include "handheld/StagingColumns.h"

using StagingCopy = JourneymanTest;

TEST_F(StagingCopy, TextsAreCutToTheirStagingColumnOtherValuesStayAsTheyCome) {
    clsDatabase company;
    const QString twelve = QStringLiteral("ABCDEFGHIJKL");
    const QString long40 = QString(40, QLatin1Char('n'));
    const QString memo = QString(3000, QLatin1Char('m'));
    const struct {
        const char* table;
        const char* column;
        QVariant value;
        QVariant expected;
    } cases[] = {
        {"EKK_KUNDEN", "matchcode", twelve, QStringLiteral("ABCDEFGH")},    // any case of the name
        {"EKK_KUNDEN", "Name", long40, QString(30, QLatin1Char('n'))},
        {"EKK_KUNDEN", "KNR", QStringLiteral("0815"), QStringLiteral("0815")},
        {"EKK_KUNDEN", "Anmerkung", memo, memo},                            // a memo has no width
        {"EKK_KUNDEN", "GuthabenRueckstand", 12.345, 12.345},
        {"EKK_KUNDEN", "Titel", QVariant(), QVariant()},
        {"EKK_LEISTUNGEN", "Kennung", QStringLiteral("Ab"), QStringLiteral("A")},
        {"EKK_LEISTUNGEN", "IstDatum", QDate(2026, 3, 4), QDate(2026, 3, 4)},
        {"EKK_EVIDENZ", "Kw", QStringLiteral("12345678901"), QStringLiteral("1234567890")},
        {"EKK_SIGNATUR", "Unterschrift", QByteArray(5000, 'x'), QByteArray(5000, 'x')},
        {"EKK_SIGNATUR", "Ohnegleichen", long40, long40},
    };
    for (const auto& c : cases) {
        const StagingColumns columns(company.GetConnection(), QLatin1String(c.table));
        EXPECT_EQ(columns.fit(QLatin1String(c.column), c.value), c.expected) << c.table << "." << c.column;
    }
    // The missing table is refused in the constructor already, before a value is fitted.
    EXPECT_THROW(StagingColumns(company.GetConnection(), QStringLiteral("EKK_FEHLT")), AppError);
}

TEST_F(StagingCopy, AWidenedColumnIsHonouredWithoutAChange) {
    clsDatabase company;
    company.GetConnection().Execute("ALTER TABLE EKK_KUNDEN ALTER COLUMN MatchCode TEXT(12)");
    // Built after the ALTER TABLE, so fourteen letters are cut to twelve and not to the eight of
    // the test above.
    const StagingColumns columns(company.GetConnection(), QStringLiteral("EKK_KUNDEN"));
    EXPECT_EQ(columns.fit(QStringLiteral("MatchCode"), QStringLiteral("ABCDEFGHIJKLMN")),
              QVariant(QStringLiteral("ABCDEFGHIJKL")));
}
