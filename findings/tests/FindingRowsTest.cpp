#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "findings/FindingRows.h"
#include "findings/tests/FindingsFixture.h"

class FindingRowsTest : public FindingsFixture {};

// Imports and copies write only what they know: a column left out keeps
// what the row holds, a new row gets Null there.
TEST_F(FindingRowsTest, WriteOnlyTheNamedColumnsAndDeleteByKey) {
    const BefundFangRows chimneys;
    Connection& connection = db->GetConnection();
    const qint64 id = chimneys.Insert(connection, {{"IDKunde", qint64(kunde)},
                                                   {"IDHersteller", 17},
                                                   {"IDFabrikat", 170},
                                                   {"Fangnummer", 1},
                                                   {"Hoehe", 8.5}});
    ASSERT_GT(id, 0);
    EXPECT_TRUE(column("BefundFang", id, "Bezeichnung1").isNull());

    EXPECT_TRUE(chimneys.Update(connection, id, {{"Hoehe", 9.25}, {"Bezeichnung1", "Kamin"}}));
    EXPECT_EQ(column("BefundFang", id, "IDHersteller").toInt(), 17);
    EXPECT_EQ(column("BefundFang", id, "IDFabrikat").toInt(), 170);
    EXPECT_DOUBLE_EQ(column("BefundFang", id, "Hoehe").toDouble(), 9.25);
    EXPECT_EQ(column("BefundFang", id, "Bezeichnung1").toString(), "Kamin");

    const BefundAnlageRows installations;
    const qint64 other = installations.Insert(connection, {{"IDKunde", qint64(kunde)}, {"AnlageNummer", 1}});
    EXPECT_FALSE(chimneys.Update(connection, id + 1000, {{"Hoehe", 1.0}})) << "no such row";
    EXPECT_FALSE(chimneys.Delete(connection, id + 1000));
    EXPECT_TRUE(chimneys.Delete(connection, id));
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundAnlage WHERE ID = " + QString::number(other)).toInt(), 1);
}

TEST_F(FindingRowsTest, RefusedValuesStoreNothingAndTextsFitTheirColumns) {
    const BefundFangRows chimneys;
    Connection& connection = db->GetConnection();
    EXPECT_THROW(chimneys.Insert(connection, {{"IDKunde", qint64(kunde)}, {"Temperaturklasse", "T4000000"}}),
                 AppError);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);

    const QHash<QString, int> widths = chimneys.TextWidths(connection);
    EXPECT_EQ(FindingRows::Fit(widths, "Bezeichnung4", longText()), longText().left(50));
    EXPECT_EQ(FindingRows::Fit(widths, "temperaturklasse", "T400000"), "T4000");
    EXPECT_EQ(FindingRows::Fit(widths, "Zusatzinformation1", longText()), longText()) << "a memo is whole";
}
