// The database layer against raw SQLite: walking a 50,000-row recordset,
// 10,000 AddNew/Update in one transaction, 20,000 single writes outside a
// transaction beside SQLite's own autocommit, translating a 2 KB statement.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchMain.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetTranslator.h"
#include "core/db/SqliteConnection.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Measures recordsets and bound statements beside plain SQLite calls that do the same work, and
// the SQL translation with and without its cache. One fixture holds a temporary database with the
// table Walk, filled once, and the table Ins, left empty; both sides of each pair run on its
// single connection, the raw side through the handle db() gives. The benchmarks share these
// tables, so the insert pair rolls its rows back, and the single writes change only Betrag in
// Walk. The translation benchmarks need no database.
constexpr int kRows = 50000;
constexpr int kInserts = 10000;

struct Fixture {
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> connection;

    Fixture() {
        connection = std::make_unique<SqliteConnection>(dir.filePath("bench.db"), true);
        connection->Execute("CREATE TABLE Walk (ID AUTOINCREMENT PRIMARY KEY, Name TEXT(50), Ort TEXT(30), "
                            "Betrag DOUBLE, Datum DATE, Aktiv LOGICAL)");
        connection->Execute("CREATE TABLE Ins (ID AUTOINCREMENT PRIMARY KEY, Name TEXT(50), Ort TEXT(30), "
                            "Betrag DOUBLE, Datum DATE, Aktiv LOGICAL)");
        connection->BeginTrans();
        // Prepared once and reset after each row, so SQLite parses the INSERT a single time for
        // all rows.
        Statement insert(connection->file(),
                         "INSERT INTO Walk (Name, Ort, Betrag, Datum, Aktiv) VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = "Kunde " + QByteArray::number(i);
            // The name lives only for this pass, so SQLite must copy it (SQLITE_TRANSIENT); the
            // literals below outlive the statement and are bound without a copy.
            sqlite3_bind_text(insert, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, i % 2 ? "Graz" : "Wien", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, i * 1.25);
            sqlite3_bind_text(insert, 4, "2026-12-13", -1, SQLITE_STATIC);
            // Odd rows get -1, the rest 0; the raw walk counts anything but 0 as true.
            sqlite3_bind_int(insert, 5, i % 2 ? -1 : 0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        connection->CommitTrans();
    }
    sqlite3* db() const { return connection->file().handle(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void WalkRecordset(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // The SQL goes through the layer on every pass, so opening the recordset is part of the
        // time, as preparing is on the raw side.
        RecordsetPtr rs = f.connection->Execute("SELECT * FROM Walk");
        const int fields = rs->FieldCount();
        for (; !rs->Eof(); rs->MoveNext())
            for (int c = 0; c < fields; ++c)
                benchmark::DoNotOptimize(rs->Value(c));
    }
}
BENCHMARK(WalkRecordset)->Unit(benchmark::kMillisecond);

void WalkRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db(), "SELECT * FROM Walk", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The columns are turned into the types a caller would want (QString, QDate, bool), so
            // the raw side pays for the conversions too and not just for stepping.
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
            benchmark::DoNotOptimize(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
            benchmark::DoNotOptimize(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))));
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 3));
            benchmark::DoNotOptimize(QDate::fromString(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4))), Qt::ISODate));
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 5) != 0);
        }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(WalkRawSqlite)->Unit(benchmark::kMillisecond);

void AddNewUpdate(benchmark::State& state) {
    Fixture& f = fixture();
    const QDate date(2026, 12, 13);
    for (auto _ : state) {
        f.connection->BeginTrans();
        // AUTOINCREMENT numbers start at 1, so ID = 0 matches no row and opens an empty recordset
        // that serves only for adding.
        RecordsetPtr rs = f.connection->OpenRecordset("SELECT * FROM Ins WHERE ID = 0");
        for (int i = 0; i < kInserts; ++i) {
            rs->AddNew();
            rs->SetValue("Name", QStringLiteral("Kunde %1").arg(i));
            rs->SetValue("Ort", QStringLiteral("Graz"));
            rs->SetValue("Betrag", i * 1.25);
            rs->SetValue("Datum", date);
            rs->SetValue("Aktiv", true);
            rs->Update();
        }
        // Leaves Ins as it was, so each pass adds to a table of the same size. The cost of a
        // commit is therefore not in the figure; the raw side ends the same way.
        f.connection->RollbackTrans();
    }
}
BENCHMARK(AddNewUpdate)->Unit(benchmark::kMillisecond);

void InsertRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    const QDate date(2026, 12, 13);
    for (auto _ : state) {
        sqlite3_exec(f.db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db(), "INSERT INTO Ins (Name, Ort, Betrag, Datum, Aktiv) VALUES (?, ?, ?, ?, ?)",
                           -1, &stmt, nullptr);
        for (int i = 0; i < kInserts; ++i) {
            const QByteArray name = QStringLiteral("Kunde %1").arg(i).toUtf8();
            const QByteArray day = date.toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, "Graz", -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 3, i * 1.25);
            sqlite3_bind_text(stmt, 4, day.constData(), day.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 5, -1);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(f.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(InsertRawSqlite)->Unit(benchmark::kMillisecond);

// Writes outside every transaction: the program's, each a short write
// transaction of its own (so that a wait for another workstation shows its
// notice), beside the same statement stepped in SQLite's autocommit on the
// same handle (the same journal and settings), in alternating rounds. Each
// side writes the same values into rows set back before it; both must have
// changed as many rows to the same total.
constexpr int kSingleWrites = 20000;

// Never 0 for a row from 1 up, so a row left at the 0 of setBack lowers the total: row 1 gets 1.5,
// row 2 gets 2.
double singleWriteValue(int row) {
    return row * 0.5 + 1;
}

void SingleWritesBesideAutocommit(benchmark::State& state) {
    Fixture& f = fixture();
    // Zeroes all rows, then empties the write-ahead log into the database, so neither side starts
    // with the log the other left behind.
    const auto setBack = [&f] {
        sqlite3_exec(f.db(), "UPDATE Walk SET Betrag = 0", nullptr, nullptr, nullptr);
        sqlite3_exec(f.db(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    };
    // Shared by reference: each run sets it to 0 and counts in it, and check reads it afterwards.
    long changed = 0;
    const auto check = [&f, &changed] {
        sqlite3_stmt* total = nullptr;
        sqlite3_prepare_v2(f.db(), "SELECT total(Betrag) FROM Walk", -1, &total, nullptr);
        const double sum = sqlite3_step(total) == SQLITE_ROW ? sqlite3_column_double(total, 0) : -1;
        sqlite3_finalize(total);
        // With all 20,000 rows written the text is "changed 20000, total 100025000.00"; a total
        // that cannot be read shows as -1.00.
        return QStringLiteral("changed %1, total %2").arg(changed).arg(sum, 0, 'f', 2);
    };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = setBack,
        .run =
            [&f, &changed] {
                changed = 0;
                // No transaction is open around the loop, so each execute is a write of its own.
                // Rows are counted from 1 because the IDs are.
                BoundStatement update(*f.connection, QStringLiteral("UPDATE Walk SET Betrag = ? WHERE ID = ?"));
                for (int row = 1; row <= kSingleWrites; ++row)
                    changed += update.execute(singleWriteValue(row), row);
            },
        .check = check};
    const AlternatingRuns::Side autocommit{
        .name = QStringLiteral("autocommit"),
        .prepare = setBack,
        .run =
            [&f, &changed] {
                changed = 0;
                sqlite3_stmt* update = nullptr;
                sqlite3_prepare_v3(f.db(), "UPDATE Walk SET Betrag = ?1 WHERE ID = ?2", -1,
                                   SQLITE_PREPARE_PERSISTENT, &update, nullptr);
                for (int row = 1; row <= kSingleWrites; ++row) {
                    sqlite3_bind_double(update, 1, singleWriteValue(row));
                    sqlite3_bind_int64(update, 2, row);
                    // sqlite3_changes holds the count of the last finished write, so it is added
                    // only after a step that succeeded; after a failed one it would count an
                    // earlier row again.
                    if (sqlite3_step(update) == SQLITE_DONE)
                        changed += sqlite3_changes(f.db());
                    sqlite3_reset(update);
                }
                sqlite3_finalize(update);
            },
        .check = check};
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("%1 single writes").arg(kSingleWrites),
                                    {program, autocommit});
}
// Manual time means the library reports the time set on the state, not its own clock around the
// loop. One iteration is enough since the rounds run within it.
BENCHMARK(SingleWritesBesideAutocommit)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// A statement of about 2 KB as the billing lists write them.
QString longStatement() {
    QString sql =
        "SELECT DS.KNR, DS.Name1 & ' ' & DS.Vorname AS Kunde, DS.Ort, DLIst.Datum, "
        "Sum(Format(DLIstDetail.Z1 * DLIstDetail.Betrag, '0.00')) AS Summe, "
        "IIf(IsNull(DS.Saldo), 0, DS.Saldo) AS Saldo, Left(Format(RG.RGReihenfolge, '00000'), 2) AS BG "
        "FROM ((DS INNER JOIN DLIst ON DS.ID = DLIst.KundenNr) INNER JOIN DLIstDetail ON "
        "DLIst.ID = DLIstDetail.ID_DLIst) LEFT JOIN RG ON RG.KundenNr = DS.ID WHERE DS.Aktiv = True "
        "AND DLIst.Datum BETWEEN #01/01/2026# AND #12/31/2026# AND (";
    // Each condition adds about 20 characters; the loop leaves a trailing OR, which the LIKE
    // condition after it completes.
    for (int i = 0; sql.size() < 1900; ++i)
        sql += QStringLiteral("DS.Ort = 'Ort%1' OR ").arg(i);
    sql += "DS.Ort LIKE 'G%') GROUP BY DS.KNR, DS.Name1, DS.Vorname, DS.Ort, DLIst.Datum, DS.Saldo, "
           "RG.RGReihenfolge "
           "ORDER BY DS.KNR;";
    return sql;
}

void TranslateCached(benchmark::State& state) {
    JetTranslator translator;
    const QString sql = longStatement();
    // Translated once ahead of the loop, so no timed call is the first one for this text.
    translator.translate(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(sql));
    state.counters["bytes"] = sql.size();
}
BENCHMARK(TranslateCached)->Unit(benchmark::kMicrosecond);

void TranslateUncached(benchmark::State& state) {
    JetTranslator translator;
    const QString sql = longStatement();
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translateUncached(sql));
    state.counters["bytes"] = sql.size();
}
BENCHMARK(TranslateUncached)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
