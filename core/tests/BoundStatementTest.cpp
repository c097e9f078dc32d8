/*
 * These tests run statements with bound values against a new database file and check that the
 * results match those of the same values written into the SQL text. The fixture creates the file
 * and one table, Werte, with a column of each type under test, and the tests share its single
 * connection. Stored values are checked beneath the layer with raw SQLite calls, rows are checked
 * through BoundStatement and through recordsets, and refusals by the error number of the thrown
 * AppError.
 */
#include "core/db/BoundStatement.h"

#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

#include <functional>
#include <sqlite3.h>

namespace {

class BoundStatementTest : public RuvolTest {
protected:
    // A fatal assertion here keeps the test body from running, so no test starts without its file.
    // The table is created last because connection() needs db.
    void SetUp() override {
        RuvolTest::SetUp();
        const QString file = Globales::AppFile(QStringLiteral("Rv710001.db"));
        ASSERT_TRUE(clsDatabase::CreateDatabaseFile(file));
        db = std::make_unique<clsDatabase>(file);
        DbTest::run(connection(), {"CREATE TABLE Werte (ID COUNTER PRIMARY KEY, Zahl LONG, Betrag DOUBLE, "
                                   "Einzel SINGLE, Flag LOGICAL, Name TEXT(10), Datum DATETIME)"});
    }
    // Dereferences db without a check, so it may be called only once SetUp has filled db.
    Connection& connection() { return db->GetConnection(); }

    // A column of a row as SQLite holds it: its storage class and value.
    QString stored(qint64 id, const QString& column) {
        // The cast is to a reference, so a connection of another kind throws std::bad_cast instead
        // of yielding a null handle.
        sqlite3* handle = dynamic_cast<SqliteConnection&>(connection()).file().handle();
        sqlite3_stmt* stmt = nullptr;
        // The storage class is part of the result because equal numbers can be stored differently:
        // integer:3 and real:3.0 are not the same here. quote() turns a null into the text NULL,
        // so a null column reads null:NULL and the concatenation itself does not become null. A
        // column name cannot be bound, so it goes into the text.
        const QByteArray sql =
            QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM Werte WHERE ID = %2")
                .arg(column)
                .arg(id)
                .toUtf8();
        sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
        QString value = QStringLiteral("<no row>");
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // The text belongs to the statement, so it has to be copied into value before this call
        // releases it.
        sqlite3_finalize(stmt);
        return value;
    }

    std::unique_ptr<clsDatabase> db;
};

// A bound value is stored exactly as the same value written as a literal of
// the statement text (which the layer takes out and binds itself).
TEST_F(BoundStatementTest, BoundValuesAreStoredAsTheirLiteralsAre) {
    // Each case pairs a column and a literal with a call that binds the same value. The edges
    // matter most: a null QString must match the empty text '' and not Null, while std::nullopt,
    // an invalid QDate and an empty optional must match Null. A date-time at midnight must match
    // the plain date.
    const struct {
        const char* column;
        const char* literal;
        // A function rather than a stored value, so that each case passes execute its own C++
        // type.
        std::function<void(BoundStatement&)> bind;
    } cases[] = {
        {"Zahl", "42", [](BoundStatement& s) { s.execute(42); }},
        {"Zahl", "-7", [](BoundStatement& s) { s.execute(qint64(-7)); }},
        {"Betrag", "12.5", [](BoundStatement& s) { s.execute(12.5); }},
        {"Betrag", "1234.56", [](BoundStatement& s) { s.execute(Cents::fromCents(123456)); }},
        {"Betrag", "-0.1", [](BoundStatement& s) { s.execute(Cents::fromCents(-10)); }},
        {"Betrag", "3", [](BoundStatement& s) { s.execute(3); }},
        {"Einzel", "0.3", [](BoundStatement& s) { s.execute(Cents::fromCents(30)); }},
        {"Flag", "True", [](BoundStatement& s) { s.execute(true); }},
        {"Flag", "False", [](BoundStatement& s) { s.execute(QVariant(false)); }},
        {"Name", "'O''Brien'", [](BoundStatement& s) { s.execute(QStringLiteral("O'Brien")); }},
        {"Name", "''", [](BoundStatement& s) { s.execute(QString()); }},
        {"Name", "'0815'", [](BoundStatement& s) { s.execute(QVariant(QStringLiteral("0815"))); }},
        {"Name", "Null", [](BoundStatement& s) { s.execute(std::nullopt); }},
        {"Datum", "#01/15/2027#", [](BoundStatement& s) { s.execute(QDate(2027, 1, 15)); }},
        {"Datum", "#14:30 01/15/2027#",
         [](BoundStatement& s) { s.execute(QDateTime(QDate(2027, 1, 15), QTime(14, 30))); }},
        {"Datum", "#01/15/2027#",
         [](BoundStatement& s) { s.execute(QDateTime(QDate(2027, 1, 15), QTime(0, 0))); }},
        {"Datum", "Null", [](BoundStatement& s) { s.execute(QDate()); }},
        {"Betrag", "Null", [](BoundStatement& s) { s.execute(std::optional<Cents>()); }},
        {"Betrag", "0.05", [](BoundStatement& s) { s.execute(std::optional(Cents::fromCents(5))); }},
    };
    // The counter numbers these rows 1 and 2. Row 1 takes the literal and row 2 the bound value,
    // and every case overwrites its column in both.
    DbTest::run(connection(), {"INSERT INTO Werte (Zahl) VALUES (1)", "INSERT INTO Werte (Zahl) VALUES (2)"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        const QString column = QString::fromLatin1(c.column);
        DbTest::run(connection(), {QStringLiteral("UPDATE Werte SET %1 = %2 WHERE ID = 1")
                                       .arg(column, QString::fromLatin1(c.literal))});
        // Built anew for each case because the column name is part of the statement text.
        BoundStatement update(connection(),
                              QStringLiteral("UPDATE Werte SET %1 = ? WHERE ID = 2").arg(column));
        c.bind(update);
        EXPECT_EQ(stored(2, column), stored(1, column));
    }
}

TEST_F(BoundStatementTest, ReadsRowsForwardByColumnIndex) {
    BoundStatement insert(connection(),
                          "INSERT INTO Werte (Zahl, Betrag, Flag, Name, Datum) VALUES (?, ?, ?, ?, ?)");
    // The amounts are 2.345, 4.69 and 7.035, so that reading them as amounts has to round. Only
    // the second row has its flag set.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(
            insert.execute(k, 2.345 * k, k == 2, QStringLiteral("Zeile '%1'").arg(k), QDate(2026, k, 1)), 1);
    insert.execute(4, std::nullopt, false, std::nullopt, std::nullopt);
    EXPECT_EQ(insert.lastInsertId(), 4);

    // One table alone: the translation reads its rowid first, which the
    // column numbers leave out.
    BoundStatement rows(connection(),
                        "SELECT Zahl, Betrag, Flag, Name, Datum FROM Werte WHERE Zahl >= ? ORDER BY Zahl");
    // Leaves out the row with Zahl 1, so three rows are expected.
    rows.query(2);
    QStringList read;
    while (rows.next())
        read << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(rows.integer(0))
                    .arg(rows.amount(1).toPlainText())
                    .arg(rows.flag(2))
                    .arg(rows.isNull(3) ? QStringLiteral("<null>") : rows.text(3))
                    .arg(rows.date(4).toString(Qt::ISODate))
                    .arg(rows.value(4).typeId() == QMetaType::QDate);
    // 7.035 reads as 7.04. In the last row the null amount reads as 0.00 and the null date as an
    // empty text, hence the two spaces, and its value is no QDate, hence the final 0.
    EXPECT_EQ(read, QStringList({"2 4.69 1 Zeile '2' 2026-02-01 1", "3 7.04 0 Zeile '3' 2026-03-01 1",
                                 "4 0.00 0 <null>  0"}));
    // Asking again after the end must still give false.
    EXPECT_FALSE(rows.next());

    // The same text again finds the statement and its translation; a ? in
    // a text literal is no value.
    BoundStatement sums(connection(),
                        "SELECT Sum(Betrag), Count(*) FROM Werte WHERE Name <> 'Wer?' AND Zahl < ?");
    // Below 3 the sum is 2.345 + 4.69 = 7.035, shown as 7.04. Below 1 no row matches, yet the
    // aggregate still returns one row, with a null sum that reads as 0.00 and a count of 0.
    for (const auto& [below, expected] :
         {std::pair{3, "7.04 2"}, std::pair{2, "2.35 1"}, std::pair{1, "0.00 0"}}) {
        sums.query(below);
        ASSERT_TRUE(sums.next());
        EXPECT_EQ(QStringLiteral("%1 %2").arg(sums.amount(0).toPlainText()).arg(sums.integer(1)), expected);
        // The loop stops after one row without reading to the end, so the run is ended here before
        // the next value is bound.
        sums.finish();
    }
}

// A query a loop opens for every record with its value bound gives the
// recordset its text with the value written in gives: the same rows, the
// same types of its computed columns (taken from each value's own rows), for
// every value in turn; what it cannot bind is refused, never run otherwise.
TEST_F(BoundStatementTest, RecordsetsOfAQueryWithValuesAreThoseOfItsLiteralText) {
    // Value 1 has two rows to add up, 3 has only a null amount to sum, and 4, used below, has no
    // rows at all.
    DbTest::run(connection(), {"INSERT INTO Werte (Zahl, Betrag, Name) VALUES (1, 2.5, 'a')",
                               "INSERT INTO Werte (Zahl, Betrag, Name) VALUES (1, 4, 'a')",
                               "INSERT INTO Werte (Zahl, Betrag, Name) VALUES (2, 3, 'b')",
                               "INSERT INTO Werte (Zahl, Name) VALUES (3, 'c')"});
    const QString grouped = QStringLiteral(
        "SELECT Name, Sum(Betrag) AS Summe, Count(*) AS Anzahl FROM Werte WHERE Zahl = %1 AND Name <> 'x?' "
        "GROUP BY Name HAVING Count(*) > 0 ORDER BY Name");
    // Puts the field types before the rows, so a result without rows is still compared by its
    // types.
    const auto shown = [](Recordset& rs) -> QString {
        QString types;
        for (int c = 0; c < rs.FieldCount(); ++c)
            types += QString::number(int(rs.FieldAt(c).Type)) + QLatin1Char(' ');
        return types + DbTest::rows(rs);
    };
    // The value 1 comes back at the end to show that the runs in between leave nothing behind that
    // changes its result.
    for (const qlonglong value : {1, 2, 3, 4, 1}) {
        SCOPED_TRACE(value);
        const RecordsetPtr literal = connection().Execute(grouped.arg(value));
        const RecordsetPtr bound =
            connection().OpenWithValues(grouped.arg(QLatin1Char('?')), {QVariant(value)});
        EXPECT_EQ(shown(*bound), shown(*literal));
    }
    // Pins the result itself, 2.5 + 4 = 6.5 over two rows, since the loop above only shows that
    // both ways agree.
    EXPECT_EQ(
        DbTest::rows(*connection().OpenWithValues(grouped.arg(QLatin1Char('?')), {QVariant(qlonglong(1))})),
        QStringLiteral("a|6.5|2"));

    const struct {
        const char* what;
        const char* sql;
        QVector<QVariant> values;
    } refused[] = {
        {"too few values", "SELECT Name FROM Werte WHERE Zahl = ? AND Betrag > ?", {1}},
        {"too many values", "SELECT Name FROM Werte WHERE Zahl = ?", {1, 2}},
        {"a write", "DELETE FROM Werte WHERE Zahl = ?", {1}},
        {"a text that could hold a value's stand-in",
         "SELECT Name FROM Werte WHERE Zahl = ? AND ID <> 1111",
         {1}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            connection().OpenWithValues(QString::fromUtf8(c.sql), c.values);
            ADD_FAILURE() << "not refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, DbError::Command);
        }
    }
    // Had the refused DELETE run, the two rows with Zahl 1 would be gone and the count would be 2.
    EXPECT_EQ(DbTest::query(connection(), "SELECT Count(*) FROM Werte"), QStringLiteral("4"));
}

TEST_F(BoundStatementTest, RefusesWhatItCannotBindAndReportsTheLayersErrors) {
    // The named value and the statement of several steps must be refused by the constructor alone,
    // as those actions run nothing. The other two also execute or query, and the error may come
    // from either call.
    const struct {
        const char* what;
        std::function<void()> action;
        qint32 number;
    } cases[] = {
        {"too few values",
         [this] { BoundStatement(connection(), "UPDATE Werte SET Zahl = ? WHERE ID = ?").execute(1); },
         DbError::Command},
        {"a named value", [this] { BoundStatement(connection(), "UPDATE Werte SET Zahl = :Zahl"); },
         DbError::Command},
        {"several steps",
         [this] { BoundStatement(connection(), "SELECT * INTO Kopie FROM Werte WHERE Zahl = ?"); },
         DbError::Command},
        {"rows of a write",
         [this] { BoundStatement(connection(), "DELETE FROM Werte WHERE ID = ?").query(1); },
         DbError::Command},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            ADD_FAILURE() << "not refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, c.number);
        }
    }
    // A column rule refuses a bound value as it refuses the literal, with
    // the same message; the failed run leaves the statement ready for the
    // next.
    const auto refusal = [](const std::function<void()>& write) -> QString {
        // Turns the outcome into a text, so that the literal and the bound write can be compared
        // by number and message at once.
        try {
            write();
        } catch (const AppError& error) {
            // The message, without the statement it names.
            return QString::number(error.err.Number) + QLatin1Char(' ') +
                   error.err.Description.section(QStringLiteral("\r\n"), 0, 0);
        }
        return QStringLiteral("not refused");
    };
    // The text has 12 characters and Name takes 10.
    const QString literal =
        refusal([this] { connection().Execute("INSERT INTO Werte (Name) VALUES ('viel zu lang')"); });
    BoundStatement insert(connection(), "INSERT INTO Werte (Name) VALUES (?)");
    EXPECT_EQ(refusal([&insert] { insert.execute(QStringLiteral("viel zu lang")); }), literal);
    // Without this check the comparison above would also hold if both writes had gone through.
    EXPECT_NE(literal, "not refused");
    EXPECT_EQ(insert.execute(QStringLiteral("kurz")), 1);
    // A single row shows that neither refused insert left anything in the table.
    EXPECT_EQ(DbTest::query(connection(), "SELECT Name FROM Werte"), "kurz");
}

} // namespace
