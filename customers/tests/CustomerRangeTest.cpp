/*
 * Checks how the from and to texts of two boxes become a filter on the customer number, first as
 * SQL text and then as rows returned by a database. The first test needs no database and compares
 * the strings that Comparison and AndCondition build. The fixture after it pastes AndCondition's
 * result into a SELECT and collects the numbers found. At the end a finished condition goes
 * through LiteralNormaliser, which splits a statement into a key and its values.
 */
#include "customers/CustomerRange.h"

#include "core/db/Connection.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/clsDatabase.h"
#include "customers/tests/support/CustomerFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomerRangeCondition, OpenEndsNumbersAndHostileText) {
    struct Case {
        const char* von;
        const char* bis;
        const char* condition;
    };
    // An end is open when its box is blank or holds the bracketed marker in whatever case. Spaces
    // around a number are trimmed, equal ends still give BETWEEN, and a quote inside a number is
    // doubled.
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

class CustomerRangeSelection : public CustomerFixture {
protected:
    QStringList selected(const QString& von, const QString& bis) {
        const QString sql =
            "SELECT KNR FROM DS WHERE ID > 0" + CustomerRange::AndCondition(von, bis, "DS.KNR") + "ORDER BY KNR";
        QStringList numbers;
        for (RecordsetPtr rs = db->GetConnection().Execute(sql); !rs->Eof(); rs->MoveNext())
            numbers << rs->Value(0).toString();
        return numbers;
    }
};

// The numbers compare as text in the database's order (letters without
// regard to case), and the box texts reach the statement as bound values:
// a quote in a box is a character of a number, not SQL.
TEST_F(CustomerRangeSelection, ComparesAsTextWithTheBoxesBound) {
    for (const char* knr : {"99", "100", "1000", "a7", "B2", "x'y"})
        addCustomer(knr, "Kunde");
    struct Case {
        const char* von;
        const char* bis;
        QStringList numbers;
    };
    // As text, 100 and 1000 sort before 99, so 100 to 99 is a filled range and an upper end of
    // 1000 leaves 99 out.
    const Case cases[] = {
        {"[ERSTER]", "[letzter]", {"100", "1000", "99", "a7", "B2", "x'y"}},
        {"[Erster]", "1000", {"100", "1000"}},
        {"100", "99", {"100", "1000", "99"}},
        {"A", "b9", {"a7", "B2"}},
        {"x'y", "[Letzter]", {"x'y"}},
        {"z' OR 'a'='a", "[Letzter]", {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.von) + " - " + t.bis);
        EXPECT_EQ(selected(t.von, t.bis), t.numbers);
    }
    const auto bound = LiteralNormaliser::normalise(
        "SELECT KNR FROM DS WHERE " + CustomerRange::Comparison("z' OR 'a'='a", "99", "DS.KNR"));
    // The value comes back with single quotes, so the doubling is undone before it is bound.
    EXPECT_EQ(bound.values, (QVector<QVariant>{"z' OR 'a'='a", "99"}));
    EXPECT_FALSE(bound.key.contains("OR 'a'"));
}

} // namespace
