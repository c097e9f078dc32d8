// Recordsets over the customer table of a company database as the program
// creates it, each beside the same work done through SQLite's C API in the
// same run: opening one row by its key, walking 20,000 rows, Find by key and
// Sort by name and town.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetTypes.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

namespace {

// Compares the recordset with SQLite's own calls on the wide customer table DS. The fixture
// creates the company database, opens it once through SqliteConnection and fills DS by reading the
// table's own column list, so the rows follow the schema without a list of columns here. All
// benchmarks share that connection and only read the table, so their order does not matter to the
// data. The recordset walks also report how much the heap grew, measured from before the recordset
// was opened.
const int kCustomers = BenchFirm::Customers();

// Bytes of the heap in use now (the peak RSS of the process says nothing
// here: filling the table went higher than any walk).
double heapMegabytes() {
    // uordblks leaves out blocks that malloc took straight from mmap, as it does for large ones,
    // so hblkhd is added.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Walks every row and column; the growth of the heap over the walk, sampled
// every 1,000 rows while the recordset is open.
double walk(Recordset& rs, double before) {
    double growth = 0;
    const int fields = rs.FieldCount();
    for (int row = 0; !rs.Eof(); rs.MoveNext(), ++row) {
        for (int c = 0; c < fields; ++c)
            benchmark::DoNotOptimize(rs.Value(c));
        if (row % 1000 == 0)
            growth = qMax(growth, heapMegabytes() - before);
    }
    // A last sample at the end catches the rows after the last full thousand and a recordset
    // without rows.
    return qMax(growth, heapMegabytes() - before);
}

struct Fixture {
    // Members are destroyed in reverse order, so the connection closes before the environment
    // goes.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SqliteConnection> connection;
    int columns = 0;

    Fixture() {
        env = std::make_unique<TestEnvironment>();
        env->installCompanyDatabase();
        connection = std::make_unique<SqliteConnection>(clsDatabase::CompanyDatabasePath(1));
        fill();
    }
    sqlite3* db() const { return connection->file().handle(); }

    // 20,000 customers with a value in every column (short enough for each).
    void fill() {
        struct Column {
            QByteArray name;
            QByteArray declaration;
        };
        QVector<Column> all;
        {
            // Primary key columns are left out, so SQLite numbers the rows itself, from 1 in an
            // empty table. The benchmarks by ID rely on that.
            Statement info(connection->file(), "SELECT name, type, pk FROM pragma_table_info('DS')");
            while (sqlite3_step(info) == SQLITE_ROW)
                if (sqlite3_column_int(info, 2) == 0)
                    all.append(
                        {reinterpret_cast<const char*>(sqlite3_column_text(info, 0)),
                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))).toUpper()});
        }
        columns = all.size() + 1;
        QByteArrayList names;
        for (const Column& c : all)
            names.append('"' + c.name + '"');
        // For three columns, repeated and chopped(1) give ?,?,? without the last comma.
        const QByteArray sql = "INSERT INTO DS (" + names.join(',') + ") VALUES (" +
                               QByteArray("?,").repeated(all.size()).chopped(1) + ')';
        static const char* const surnames[] = {"Müller", "Huber",   "Gruber", "Wagner",  "Pichler", "Steiner",
                                               "Moser",  "Mayer",   "Hofer",  "Leitner", "Berger",  "Fuchs",
                                               "Eder",   "Fischer", "Schmid", "Winkler", "Weber",   "Öller"};
        static const char* const towns[] = {"Graz",     "Wien",     "Linz",    "Salzburg",
                                            "Leoben",   "Bruck",    "Weiz",    "Gleisdorf",
                                            "Feldbach", "Hartberg", "Köflach", "Voitsberg"};
        // The rows stand alone: references to other tables are not filled.
        sqlite3_exec(db(), "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
        connection->BeginTrans();
        Statement insert(connection->file(), QString::fromUtf8(sql));
        for (int r = 1; r <= kCustomers; ++r) {
            for (int c = 0; c < all.size(); ++c) {
                const QByteArray& decl = all[c].declaration;
                const QByteArray& name = all[c].name;
                QByteArray text;
                // The two columns the sort uses are picked by name before the declared type is
                // looked at. Surnames and towns repeat together every 36 rows, and the number up
                // to 996 sets the names apart: r = 19 gives Huber 19 in Gleisdorf.
                if (name == "Name1")
                    text = QByteArray(surnames[r % 18]) + ' ' + QByteArray::number(r % 997);
                else if (name == "Ort")
                    text = towns[r % 12];
                else if (decl.contains("DATE"))
                    text = "2026-0" + QByteArray::number(1 + r % 9) + "-1" + QByteArray::number(r % 10);
                // Filled only by the three cases above. The dates are always valid, with months 01
                // to 09 and days 10 to 19: r = 25 gives 2026-08-15.
                if (!text.isEmpty()) {
                    sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                } else if (decl.contains("CHAR") || decl.contains("TEXT")) {
                    const int open = decl.indexOf('(');
                    // The length comes from the declaration, 20 when it has none. For a column of
                    // length 3, row 12345 offers T12345 and stores T12.
                    const int size = open > 0 ? decl.mid(open + 1, decl.indexOf(')') - open - 1).toInt() : 20;
                    const QByteArray value = QByteArray("T") + QByteArray::number(r);
                    sqlite3_bind_text(insert, c + 1, value.constData(),
                                      int(qMin(qsizetype(size), value.size())), SQLITE_TRANSIENT);
                } else if (decl.contains("REAL") || decl.contains("DOUBLE") || decl.contains("FLOAT")) {
                    sqlite3_bind_double(insert, c + 1, r * 0.25);
                } else {
                    // The remaining columns get 0, except in every hundredth row, which gets -1.
                    sqlite3_bind_int(insert, c + 1, r % 100 ? 0 : -1);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                qFatal("insert: %s", sqlite3_errmsg(db()));
            sqlite3_reset(insert);
        }
        connection->CommitTrans();
        sqlite3_exec(db(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Picks the conversion from the type stored in the row, not the declared one, so a NULL becomes an
// invalid QVariant. Text and blobs both take the last branch.
QVariant rawValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                 sqlite3_column_bytes(stmt, c));
    }
}

void WalkRecordset20000(benchmark::State& state) {
    Fixture& f = fixture();
    double growth = 0;
    for (auto _ : state) {
        // Taken before the recordset is opened, so rows it loads on opening are counted.
        const double before = heapMegabytes();
        RecordsetPtr rs = f.connection->Execute("SELECT * FROM DS");
        growth = qMax(growth, walk(*rs, before));
    }
    state.counters["heap_growth_MB"] = growth;
    state.counters["columns"] = f.columns;
}
BENCHMARK(WalkRecordset20000)->Unit(benchmark::kMillisecond);

void WalkForwardOnly20000(benchmark::State& state) {
    Fixture& f = fixture();
    double growth = 0;
    for (auto _ : state) {
        const double before = heapMegabytes();
        RecordsetPtr rs = f.connection->OpenForwardOnly("SELECT * FROM DS");
        growth = qMax(growth, walk(*rs, before));
    }
    state.counters["heap_growth_MB"] = growth;
}
BENCHMARK(WalkForwardOnly20000)->Unit(benchmark::kMillisecond);

void WalkRaw20000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db(), "SELECT * FROM DS", -1, &stmt, nullptr);
        const int fields = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < fields; ++c)
                benchmark::DoNotOptimize(rawValue(stmt, c));
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(WalkRaw20000)->Unit(benchmark::kMillisecond);

void OpenSingleRow(benchmark::State& state) {
    Fixture& f = fixture();
    int id = 0;
    for (auto _ : state) {
        // Runs through 1 to kCustomers and starts again: 0 gives 1, and for 20,000 customers 20000
        // gives 1 again.
        id = id % kCustomers + 1;
        // Every pass hands over new SQL text with the number in it, whereas the raw side prepares
        // once and binds the number.
        RecordsetPtr rs =
            f.connection->Execute(QStringLiteral("SELECT * FROM DS WHERE ID=") + QString::number(id));
        const int fields = rs->FieldCount();
        for (int c = 0; c < fields; ++c)
            benchmark::DoNotOptimize(rs->Value(c));
    }
}
BENCHMARK(OpenSingleRow)->Unit(benchmark::kMicrosecond);

void OpenSingleRowRaw(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(f.db(), "SELECT * FROM DS WHERE ID=?", -1, &stmt, nullptr);
    const int fields = sqlite3_column_count(stmt);
    int id = 0;
    for (auto _ : state) {
        id = id % kCustomers + 1;
        sqlite3_bind_int(stmt, 1, id);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < fields; ++c)
                benchmark::DoNotOptimize(rawValue(stmt, c));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(OpenSingleRowRaw)->Unit(benchmark::kMicrosecond);

void FindById20000(benchmark::State& state) {
    Fixture& f = fixture();
    RecordsetPtr rs = f.connection->Execute("SELECT * FROM DS");
    int id = 0;
    for (auto _ : state) {
        // Jumps through the table instead of going row by row: with 20,000 customers the IDs are
        // 7920, 15840, 3760 and so on.
        id = (id + 7919) % kCustomers + 1;
        // The next ID can lie before the current row, as 3760 does after 15840, so each search
        // starts again from the first row.
        rs->MoveFirst();
        if (!rs->Find(QStringLiteral("ID = ") + QString::number(id)))
            state.SkipWithError("not found");
    }
}
BENCHMARK(FindById20000)->Unit(benchmark::kMicrosecond);

void SortByNameAndTown20000(benchmark::State& state) {
    Fixture& f = fixture();
    RecordsetPtr rs = f.connection->Execute("SELECT * FROM DS");
    for (auto _ : state) {
        rs->SetSort("Name1, Ort");
        state.PauseTiming();
        // Takes the sort off again untimed, so the next pass has to sort from the unsorted order.
        rs->SetSort(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(SortByNameAndTown20000)->Unit(benchmark::kMillisecond);

void SortRaw20000(benchmark::State& state) {
    Fixture& f = fixture();
    // Both keys name the collation JetTypes gives, as otherwise the sort would follow whatever the
    // columns declare. Only the rowid is read, so no column values are fetched for the result.
    const QByteArray sql = QByteArray("SELECT rowid FROM DS ORDER BY Name1 COLLATE ") +
                           JetTypes::kTextCollation + ", Ort COLLATE " + JetTypes::kTextCollation;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(f.db(), sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(SortRaw20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
