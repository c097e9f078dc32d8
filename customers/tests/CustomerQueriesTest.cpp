#include "customers/CustomerQueries.h"
#include "customers/tests/support/CustomerFixture.h"

#include <gtest/gtest.h>

using namespace CustomerQueries;

TEST(CustomerQueries, SelectionWhereSortsByListColumn) {
    const struct {
        int column;
        const char* sort;
    } cases[] = {
        {1, ""},
        {2, "KNR"},
        {4, "NAME1 , KNR"},
        {13, "(FaktMonat & '/' & FaktJahr) , KNR"},
        {17, ""},
        {19, ""},
        {22, "CODE2A , CODE2B , CODE2C , CODE2D , CODE2E , KNR"},
        {25, "Gewerbeprivat , KNR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionWhereSort(c.column), QString::fromUtf8(c.sort)) << c.column;
}

TEST(CustomerQueries, HeaderSortKeepsCustomerNumberAsTieBreaker) {
    EXPECT_EQ(HeaderSort(2, true), QStringLiteral("KNR DESC"));
    EXPECT_EQ(HeaderSort(4, false), QStringLiteral("NAME1 ASC, KNR ASC"));
    EXPECT_EQ(HeaderSort(19, true), QStringLiteral("Barzahler DESC, KNR"));
    EXPECT_EQ(HeaderSort(22, false),
              QStringLiteral("CODE2A ASC, CODE2B ASC, CODE2C ASC, CODE2D ASC, CODE2E ASC, CODE2F ASC, CODE2G ASC, "
                             "CODE2H ASC, CODE2I ASC, CODE2J ASC, KNR"));
    EXPECT_FALSE(HeaderSort(17, false).has_value());
}

TEST(CustomerQueries, ListSearchConditions) {
    const struct {
        int column;
        const char* text;
        const char* condition; // nullptr: the column cannot be searched with the text
        const char* sort;
    } cases[] = {
        {2, "10", "KNR LIKE '10%'", "KNR"},
        {4, "O'Brien", "NAME1 LIKE 'O''Brien%'", "NAME1, KNR"},
        {4, "50%_[", "NAME1 LIKE '50[%][_][[]%'", "NAME1, KNR"},
        {19, "", "1 = 1", "Barzahler, KNR"},
        {19, "ja", "Barzahler = TRUE", "Barzahler, KNR"},
        {21, "N", "NICHTABRECHNEN = FALSE", "NICHTABRECHNEN, KNR"},
        {19, "x", nullptr, ""},
        {25, "Mieter", "Gewerbeprivat = 2", "Gewerbeprivat, KNR"},
        {25, "3", "Gewerbeprivat = 3", "Gewerbeprivat, KNR"},
        {1, "1", nullptr, ""},
        {17, "J", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto search = ListSearch(c.column, QString::fromUtf8(c.text));
        if (!c.condition) {
            EXPECT_FALSE(search.has_value()) << c.column << " " << c.text;
            continue;
        }
        ASSERT_TRUE(search.has_value()) << c.column << " " << c.text;
        EXPECT_EQ(search->condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(search->sort, QString::fromUtf8(c.sort));
    }
}

TEST(CustomerQueries, FilterCellsNeverCarryUserTextIntoSql) {
    const struct {
        int column;
        const char* text;
        const char* condition;
        const char* description;
    } cases[] = {
        {2, "10", "(KNR LIKE '10%')", "'Kundennummer' wie '10%'\n"},
        {9, "x' OR 1=1 --", "([Str] LIKE 'x'' OR 1=1 --%')", "'Straße' wie 'x' OR 1=1 --%'\n"},
        {13, "12/", "((FaktMonat & '/' & FaktJahr) LIKE '12/%')", "'Fakturiert bis' wie '12/%'\n"},
        {16, "2", "(Rechnungsformular = 2)", "'Rechnungsformular' ist '2'\n"},
        {16, "2 OR 1=1", "", ""},
        {17, "Ja", "(RechName1 > '')", ""},
        {17, "nein", "(Nz(RechName1, '') = '')", ""},
        {19, "-1", "(Barzahler = TRUE)", ""},
        {20, "12000", "(BLZ = 12000)", ""},
        {20, "Bank", "", ""},
        {22, "A", "", ""},
        {23, "0,5", "(TE = 0.5)", ""},
        {23, "1; DROP TABLE DS", "", ""},
        {25, "Gewerbe", "(Gewerbeprivat = 1)", ""},
        {25, "?", "", ""},
    };
    for (const auto& c : cases) {
        const FilterPart part = FilterCell(c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(part.condition, QString::fromUtf8(c.condition)) << c.column << " " << c.text;
        EXPECT_EQ(part.description, QString::fromUtf8(c.description)) << c.column << " " << c.text;
    }
}

TEST(CustomerQueries, FilterRowJoinsItsCells) {
    QStringList cells(26);
    cells[4] = QStringLiteral("Mai");
    cells[20] = QStringLiteral("keine Zahl");
    cells[21] = QStringLiteral("J");
    const FilterPart row = FilterRow(cells);
    EXPECT_EQ(row.condition, QStringLiteral("(NAME1 LIKE 'Mai%') AND (NICHTABRECHNEN = TRUE)"));
    EXPECT_EQ(row.description, QStringLiteral("'Name' wie 'Mai%'\n"));
}

TEST(CustomerQueries, StatementsAndSorts) {
    EXPECT_EQ(Statement(QString(), QString()),
              QStringLiteral(
                  "SELECT DS.*, (SELECT Kehrtour.KurzBez FROM Kehrtour WHERE Kehrtour.ID = DS.KehrtourID) "
                  "AS KurzBez FROM DS ;"));
    EXPECT_TRUE(Statement(QStringLiteral("KNR = '1'"), QStringLiteral("KNR")).endsWith(
        QStringLiteral("WHERE KNR = '1' ORDER BY KNR;")));
    EXPECT_EQ(WithSort(QStringLiteral("SELECT * FROM DS ORDER BY NAME1;"), QStringLiteral("KNR DESC")),
              QStringLiteral("SELECT * FROM DS ORDER BY KNR DESC;"));
    EXPECT_EQ(WithSort(QStringLiteral("SELECT * FROM DS;"), QStringLiteral("KNR")),
              QStringLiteral("SELECT * FROM DS ORDER BY KNR;"));
}
