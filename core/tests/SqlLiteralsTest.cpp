/*
 * Values are turned into pieces of SQL text by the `Globales` helpers and compared with the exact
 * literal expected. Null, unreadable and unknown input is covered beside the ordinary cases, since
 * the helpers answer it with a literal or a null value instead of an exception. Two tests also
 * check effects beyond the return value: the caller's string changed in place, and the message
 * shown to the user.
 */
#include "core/db/SqlLiterals.h"

#include "core/base/RegionalLocale.h"
#include "testsupport/TestEnvironment.h"

#include <QLocale>
#include <QVariant>

class SqlLiteralsTest : public RuvolTest {};

// Squeezing trims the ends and reduces inner runs of blanks to one. A null value gives NULL
// without quotes, and a number is written with a decimal comma inside the quotes.
TEST_F(SqlLiteralsTest, TextLiteralsDoubleQuotesAndMayBeSqueezed) {
    EXPECT_EQ(Globales::SQLString("O'Brien"), "'O''Brien'");
    EXPECT_EQ(Globales::SQLString("  a   b  ", true), "'a b'");
    EXPECT_EQ(Globales::SQLString("  a   b  ", false), "'  a   b  '");
    EXPECT_EQ(Globales::SQLString(QVariant()), "NULL");
    EXPECT_EQ(Globales::SQLString(12.5), "'12,5'");
}

// Day 31 cannot pass for a month, so a swapped order shows at once; 3 March checks the leading
// zeros. `SQLDateTime` drops the seconds, 07:05:09 becoming 07:05, while the ISO form keeps them.
TEST_F(SqlLiteralsTest, DateLiteralsAreMonthFirstWhateverTheRegionalFormat) {
    const QDateTime moment(QDate(2024, 12, 31), QTime(7, 5, 9));
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Austria), QLocale(QLocale::Italian, QLocale::Italy),
          QLocale(QLocale::English, QLocale::UnitedStates)}) {
        RegionalLocale::set(locale);
        EXPECT_EQ(Globales::SQLDate(QDate(2024, 12, 31)), "#12/31/2024#");
        EXPECT_EQ(Globales::SQLDate(QDate(2025, 3, 3)), "#03/03/2025#");
        EXPECT_EQ(Globales::SQLDateTime(moment), "#07:05 12/31/2024#");
        EXPECT_EQ(Globales::SQLDateTimeISO(moment), "'2024-12-31 07:05:09'");
    }
}

TEST_F(SqlLiteralsTest, DateLiteralsReadDateTextsAndRefuseOtherText) {
    EXPECT_EQ(Globales::SQLDate("31.12.2024"), "#12/31/2024#");
    EXPECT_EQ(Globales::SQLDate("2024-12-31"), "#12/31/2024#");
    EXPECT_EQ(Globales::SQLDate(QVariant()), "NULL");
    // Text that is not a date must never reach the statement.
    EXPECT_EQ(Globales::SQLDate("1#) OR (1=1"), "NULL");
    EXPECT_EQ(Globales::SQLDateTime("kein Datum"), "NULL");
}

// The two questions are not opposites, so each has its own column: an empty text answers yes to
// both, "0", the number -1 and null to neither. `SQLBoolean` follows the true column alone, which
// makes the empty text TRUE and -1 FALSE.
TEST_F(SqlLiteralsTest, TruthTexts) {
    struct Case {
        QVariant value;
        bool isTrue;
        bool isFalse;
    };
    const Case cases[] = {
        {"Wahr", true, false},      {"ja", true, false}, {"True", true, false}, {"si", true, false},
        {"yes", true, false},       {"1", true, false},  {"", true, true},      {"RUE", true, false},
        {-1, false, false},         {"0", false, false}, {"nein", false, true}, {"Falsch", false, true},
        {"no", false, true},        {"2", false, true},  {true, true, false},   {false, false, true},
        {QVariant(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Globales::IsTrueText(c.value), c.isTrue) << c.value.toString().toStdString();
        EXPECT_EQ(Globales::IsFalseText(c.value), c.isFalse) << c.value.toString().toStdString();
        EXPECT_EQ(Globales::SQLBoolean(c.value), c.isTrue ? "TRUE" : "FALSE");
    }
}

// `SetOrderBy` returns the statement with the new order and also cuts the closing semicolon from
// the string passed in, which keeps its old ORDER BY. `GetOrderBy` reads up to the semicolon, in
// capitals and with single blanks: "Name,  Ort;x" gives "NAME, ORT".
TEST_F(SqlLiteralsTest, OrderByIsReplacedAndRead) {
    QString sql = "SELECT * FROM DS  ORDER BY Name;";
    EXPECT_EQ(Globales::SetOrderBy(sql, "KNR"), "SELECT * FROM DS ORDER BY KNR");
    EXPECT_EQ(sql, "SELECT * FROM DS  ORDER BY Name");
    EXPECT_EQ(Globales::GetOrderBy("SELECT * FROM DS  ORDER BY Name;"), "NAME");
    EXPECT_EQ(Globales::GetOrderBy("select * from DS order by  Name,  Ort;x"), "NAME, ORT");

    QString plain = "SELECT * FROM DS;";
    EXPECT_EQ(Globales::SetOrderBy(plain, "KNR"), "SELECT * FROM DS ORDER BY KNR");
    EXPECT_EQ(plain, "SELECT * FROM DS");
    EXPECT_EQ(Globales::GetOrderBy(plain), "");

    EXPECT_EQ(Globales::OrderByFromSortSpec("+Name;-Datum"), "Name ASC,Datum DESC");
}

// The type number decides how the same kind of input is written: "12,5" under 7 becomes 12.5 with
// a point, unlike the quoted text of `SQLString`. Unreadable input falls back by type, "abc" under
// 4 to 0 and "nix" under 8 to Null.
TEST_F(SqlLiteralsTest, LiteralsByFieldType) {
    EXPECT_EQ(Globales::SQLLiteralByFieldType(1, -1), "True");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(1, 0), "False");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(2, "12"), "12");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(4, "abc"), "0");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(7, "12,5"), "12.5");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(8, QDateTime(QDate(2026, 1, 2), QTime(3, 4))),
              "#03:04 01/02/2026#");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(8, "nix"), "Null");
    EXPECT_EQ(Globales::SQLLiteralByFieldType(10, "O'Brien"), "'O''Brien'");
    // Those fallbacks are silent; this must stand before the unknown type below, which does raise
    // a message.
    EXPECT_TRUE(interaction().requests().isEmpty());

    EXPECT_TRUE(Globales::SQLLiteralByFieldType(99, "x").isNull());
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests()[0].text, "Keine richtige Zuordnung99 x");
    EXPECT_EQ(interaction().requests()[0].style, MsgStyle::Information);
}
