#include "bench/firm/CardLayoutAnchor.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Reads one row of `sql` into the customer's names of a card.
CardLayoutAnchor::Values customerOf(sqlite3* db, const char* sql) {
    sqlite3_stmt* row = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &row, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(row), SQLITE_ROW);
    CardLayoutAnchor::Values values;
    CardLayoutAnchor::AddCustomer(values, row);
    sqlite3_finalize(row);
    return values;
}

// A statement made after another was finalized often lies at its address;
// its columns are its own all the same.
TEST(CardLayoutAnchorTest, EachStatementIsReadByItsOwnColumns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const char* const statements[][4] = {
        {"SELECT '000001' AS KNR, 'Gruber' AS Name1, 'T4' AS KurzBez", "000001", "Gruber", "T4"},
        {"SELECT '2026-01-15' AS Datum, '000002' AS KNR, 'Huber' AS Name1, 'T5' AS KurzBez", "000002",
         "Huber", "T5"},
        {"SELECT 'Bauer' AS Name1, 'T6' AS KurzBez, '000003' AS KNR", "000003", "Bauer", "T6"},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& [sql, knr, name, tour] : statements) {
            SCOPED_TRACE(sql);
            const CardLayoutAnchor::Values values = customerOf(db, sql);
            EXPECT_EQ(values.value(QStringLiteral("Kunde.KNR")).toStdString(), knr);
            EXPECT_EQ(values.value(QStringLiteral("Kunde.Name")).toStdString(), name);
            EXPECT_EQ(values.value(QStringLiteral("Kunde.KehrtourBez")).toStdString(), tour);
        }
    sqlite3_close(db);
}

} // namespace
