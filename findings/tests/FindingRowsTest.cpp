/*
 * Checks how findings rows are written to the database. The first tests insert, update and delete
 * through the row classes and look at the result by column. The last one writes the same values
 * twice, once through an updatable recordset and once through the bound writer, and compares both
 * rows as SQLite stores them. That comparison includes the storage class, since a value that
 * merely reads the same could still behave differently in a query.
 */
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "findings/FindingRows.h"
#include "findings/tests/FindingsFixture.h"

#include <sqlite3.h>

class FindingRowsTest : public FindingsFixture {};

// Imports and copies write only what they know: a column left out keeps
// what the row holds, a new row gets Null there.
TEST_F(FindingRowsTest, WriteOnlyTheNamedColumnsAndDeleteByKey) {
    const BefundFangRows chimneys;
    Connection& connection = db->GetConnection();
    // Insert returns the new row's key, which the later calls need.
    const qint64 id = chimneys.Insert(connection, {{"IDKunde", qint64(kunde)},
                                                   {"IDHersteller", 17},
                                                   {"IDFabrikat", 170},
                                                   {"Fangnummer", 1},
                                                   {"Hoehe", 8.5}});
    ASSERT_GT(id, 0);
    EXPECT_TRUE(column("BefundFang", id, "Bezeichnung1").isNull());

    EXPECT_TRUE(chimneys.Update(connection, id, {{"Hoehe", 9.25}, {"Bezeichnung1", "Kamin"}}));
    // The update named neither of these two columns, so both must still hold the inserted values.
    EXPECT_EQ(column("BefundFang", id, "IDHersteller").toInt(), 17);
    EXPECT_EQ(column("BefundFang", id, "IDFabrikat").toInt(), 170);
    EXPECT_DOUBLE_EQ(column("BefundFang", id, "Hoehe").toDouble(), 9.25);
    EXPECT_EQ(column("BefundFang", id, "Bezeichnung1").toString(), "Kamin");

    // A row in the other table that could carry the same key. It must survive the delete below,
    // since each class works on its own table.
    const BefundAnlageRows installations;
    const qint64 other = installations.Insert(connection, {{"IDKunde", qint64(kunde)}, {"AnlageNummer", 1}});
    // A key without a row is answered with false and is no error.
    EXPECT_FALSE(chimneys.Update(connection, id + 1000, {{"Hoehe", 1.0}})) << "no such row";
    EXPECT_FALSE(chimneys.Delete(connection, id + 1000));
    EXPECT_TRUE(chimneys.Delete(connection, id));
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundAnlage WHERE ID = " + QString::number(other)).toInt(), 1);
}

// The column takes five characters. Insert refuses a longer text with an AppError instead of
// cutting it, so a caller that wants it shortened must pass it through Fit first: "T400000"
// becomes "T4000".
TEST_F(FindingRowsTest, RefusedValuesStoreNothingAndTextsFitTheirColumns) {
    const BefundFangRows chimneys;
    Connection& connection = db->GetConnection();
    EXPECT_THROW(chimneys.Insert(connection, {{"IDKunde", qint64(kunde)}, {"Temperaturklasse", "T4000000"}}),
                 AppError);
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundFang").toInt(), 0);

    const QHash<QString, int> widths = chimneys.TextWidths(connection);
    EXPECT_EQ(FindingRows::Fit(widths, "Bezeichnung4", longText()), longText().left(50));
    // The column name is found regardless of its case.
    EXPECT_EQ(FindingRows::Fit(widths, "temperaturklasse", "T400000"), "T4000");
    EXPECT_EQ(FindingRows::Fit(widths, "Zusatzinformation1", longText()), longText()) << "a memo is whole";
}

namespace {

// Each column of a row as SQLite holds it: its storage class and its value
// quoted, so that 12.5 and '12.5' or 1 and '1' differ.
QStringList storedBytes(Connection& connection, const QString& table, qint64 id) {
    // Reads past the recordset layer, which would convert the values. The cast throws if the
    // connection is not an SQLite one; the handle stays the connection's and is not closed here.
    sqlite3* db = dynamic_cast<SqliteConnection&>(connection).file().handle();
    sqlite3_stmt* row = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &row, nullptr), SQLITE_OK);
    QStringList cells;
    if (sqlite3_step(row) == SQLITE_ROW) {
        // The key is left out because the two rows compared differ in it. A Null comes back as a
        // null pointer and so as an empty string, but the type code keeps it apart from an empty
        // text: 5 against 3.
        for (int c = 1; c < sqlite3_column_count(row); ++c) // after ID
            cells << QString::fromUtf8(sqlite3_column_name(row, c)) + QLatin1Char('=') +
                         QString::number(sqlite3_column_type(row, c)) + QLatin1Char(':') +
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, c)));
    }
    // The texts are copied into strings before this call, as SQLite's pointers into the row end
    // with the statement.
    sqlite3_finalize(row);
    return cells;
}

// The way rows were written before the bound writer: an updatable recordset.
qint64 recordsetInsert(Connection& connection, const QString& table, const ColumnValues& values) {
    // The query is there for the table's columns; the row itself comes from AddNew. Its key is
    // read after Update has stored it.
    RecordsetPtr record =
        connection.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = 0").arg(table));
    record->AddNew();
    for (const auto& [column, value] : values)
        record->SetValue(column, value);
    record->Update();
    return record->Value(QStringLiteral("ID")).toLongLong();
}

// Expects the row to exist: the values are set on the record the query opens on.
void recordsetUpdate(Connection& connection, const QString& table, qint64 id, const ColumnValues& values) {
    RecordsetPtr record =
        connection.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id));
    for (const auto& [column, value] : values)
        record->SetValue(column, value);
    record->Update();
}

} // namespace

// The bound writer stores every kind of value byte for byte as the
// updatable recordset did: Null, dates with and without a time, dates and
// numbers given as text, halves into whole-number columns, flags, quotes.
TEST_F(FindingRowsTest, BoundRowsHoldTheBytesARecordsetWrote) {
    Connection& connection = db->GetConnection();
    // The order matters: "Bezeichnung4" and "bezeichnung4" name the same column, and the later
    // value must win. The halves are chosen for rounding to even, where 2.5 gives 2 and 3.5 gives
    // 4, while plain rounding up would give 3 and 4.
    const ColumnValues inserted = {
        {"IDKunde", qint64(kunde)},
        {"AnlageNummer", 2.5},
        {"Fangnummer", QStringLiteral("3")},
        {"Bezeichnung1", QStringLiteral("O'Brien \"Kessel\" 100%")},
        {"Bezeichnung2", QVariant(QString())},
        {"Bezeichnung3", QStringLiteral("")},
        {"Zusatzinformation1", QStringLiteral("Zeile 1\r\nZeile 2\tÖl")},
        {"NennwaermeleistungVL", QStringLiteral("12,5")},
        {"NennwaermeleistungTL", 24.125},
        {"KohlenMonoxidProz", QVariant()},
        {"DatumLetzteMessung", QDate(2023, 1, 31)},
        {"DatumNaechsteMessung", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"DatumLetzteUeberpruefung", QDateTime(QDate(2023, 5, 1), QTime(0, 0))},
        {"DatumNaechsteUeberpruefung", QStringLiteral("31.01.2023")},
        {"Waermegedaemmt", true},
        {"TypenschildCE", QStringLiteral("Wahr")},
        {"Nebenlufteinrichtung", QVariant()},
        {"Rußzahl", 1},
        {"IntervallMessung", 3.5},
        {"Bezeichnung4", QStringLiteral("zuerst")},
        {"bezeichnung4", QStringLiteral("zuletzt")},
    };
    // Mostly turns filled columns into Null or another value, to show that Null is written and not
    // taken for a column left out. The flag stored from the text "Wahr" is now cleared by the
    // number 0.
    const ColumnValues updated = {
        {"AnlageNummer", 3.5},
        {"Fangnummer", QVariant()},
        {"Bezeichnung1", QStringLiteral("'")},
        {"NennwaermeleistungVL", QVariant()},
        {"DatumLetzteMessung", QVariant()},
        {"Waermegedaemmt", false},
        {"TypenschildCE", 0},
    };

    const qint64 old = recordsetInsert(connection, "BefundAnlage", inserted);
    // One writer serves the insert and the updates, although their column sets differ.
    FindingRowWriter writer(connection, QStringLiteral("BefundAnlage"));
    const qint64 bound = writer.Insert(inserted);
    // Comparing a row with itself would succeed whatever the writer did.
    ASSERT_NE(old, bound);
    EXPECT_EQ(storedBytes(connection, "BefundAnlage", bound), storedBytes(connection, "BefundAnlage", old));
    EXPECT_EQ(column("BefundAnlage", bound, "Bezeichnung4").toString(), "zuletzt");

    recordsetUpdate(connection, "BefundAnlage", old, updated);
    EXPECT_TRUE(writer.Update(bound, updated));
    // The columns the update does not name are compared too, so this also shows that both ways
    // leave them alone.
    EXPECT_EQ(storedBytes(connection, "BefundAnlage", bound), storedBytes(connection, "BefundAnlage", old));
    EXPECT_EQ(column("BefundAnlage", bound, "AnlageNummer").toInt(), 4) << "half to even";

    // With no columns there is nothing to write, and the result just tells whether the row exists.
    EXPECT_TRUE(writer.Update(bound, {})) << "the row is there";
    EXPECT_FALSE(writer.Update(bound + 1000, {}));
    EXPECT_THROW(writer.Insert({{"IDKunde", qint64(kunde)}, {"KeineSolcheSpalte", 1}}), AppError);
    EXPECT_THROW(writer.Update(bound, {{"DatumLetzteMessung", QStringLiteral("kein Datum")}}), AppError);
    // The old and the bound row: the refused insert has left nothing behind.
    EXPECT_EQ(scalar("SELECT Count(*) FROM BefundAnlage").toInt(), 2);
}
