// The lines of an immediate invoice on the benchmark firm (20,000 invoices
// with 80,000 lines, one invoice of 200 lines): the totals the line grid
// computes at every move of its cursor, and loading, saving and copying the
// 200 lines, each beside an anchor (the totals beside the same sums on
// plain doubles, the statements beside the same ones prepared and bound
// through SQLite's C API, in one transaction each; the saves also side by
// side in alternating rounds that check both sides stored the same lines).
// Argument 1 runs on a tenth of the volume, 10 on the whole; the program's
// runs report how far their peak memory grew.
#include "articles/clsARDetail.h"
#include "bench/articles/BenchArticles.h"
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "core/db/DatabaseFile.h"

#include <QCryptographicHash>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace {

// Argument 1 selects the tenth-size firm; every other argument, such as the registered 10, gets
// the default-built Size, which is the whole volume.
BenchArticles::Size sizeOf(const benchmark::State& state) {
    return state.range(0) == 1 ? BenchArticles::Size::Tenth() : BenchArticles::Size{};
}

// Each benchmark calls this before anything else, because openFile asks the same shared company
// for its file. The returned Size also supplies the invoice numbers, so data and numbers come from
// one choice of volume.
BenchArticles::Size fixture(const benchmark::State& state) {
    const BenchArticles::Size size = sizeOf(state);
    BenchArticles::SharedCompany().Install(size);
    return size;
}

std::shared_ptr<DatabaseFile> openFile() {
    return DatabaseFile::open(BenchArticles::SharedCompany().File());
}

// The invoice's lines as an open window's grid holds them.
struct OpenLines {
    // Leaves the lines loaded and tied to the grid, ready for totals or a save. The benchmarks
    // build this ahead of their loops, so the loading stays out of the measured time.
    explicit OpenLines(int invoice) {
        lines.Initialize(invoice);
        lines.Container(&grid);
        lines.FillContainer();
    }
    // Declared before lines on purpose: members are destroyed in reverse order, so the grid
    // outlives the object that was handed its address.
    QTableView grid;
    clsARDetail lines;
};

// For statements that return no rows. A failure ends the whole program through qFatal, so a broken
// BEGIN, COMMIT or DELETE cannot pass as a fast result.
void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("exec: %s", sqlite3_errmsg(db));
}

// --- The totals
// -------------------------------------------------------------------

void Totals200Lines(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    OpenLines open(size.bigInvoice());
    clsARDetail& lines = open.lines;
    lines.SetWaehrung(1);
    // Created once the lines are loaded and read after the loop, so it brackets the totals alone.
    const PeakMemory::Growth peak;
    for (auto _ : state)
        lines.BerechneTabelleNeu();
    state.counters["peak_growth_MB"] = peak.megabytes();
    // Reports the invoice's final amount next to the timings, so a change in the arithmetic shows
    // up as a different number and not only as a different speed.
    state.counters["end_EUR"] = lines.EndBetragEUR().toDouble();
}
// The iteration count is fixed and equal to the anchor's, so both do the same number of passes
// instead of a count the library picks from their speed.
BENCHMARK(Totals200Lines)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

// The same sums on the numbers already read, rounded as the totals round.
void AnchorTotals(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    const std::shared_ptr<DatabaseFile> file = openFile();
    PreparedStatement read(file->handle(), "SELECT Menge, VKPreis, Steuersatz, Rabatt FROM "
                                           "ARDetail WHERE ARID = ?1 ORDER BY Zeile");
    sqlite3_bind_int(read, 1, size.bigInvoice());
    struct Row {
        double quantity, price, rate, discount;
    };
    std::vector<Row> rows;
    // All rows are copied into memory before the loop, so the database read is not timed and the
    // loop measures arithmetic only.
    while (read.row())
        rows.push_back({sqlite3_column_double(read, 0), sqlite3_column_double(read, 1),
                        sqlite3_column_double(read, 2), sqlite3_column_double(read, 3)});
    const auto cents = [](double amount) { return std::round(amount * 100) / 100; };
    for (auto _ : state) {
        // The arrays have room for three tax rates, so the invoice may not hold more than three
        // different ones. They are cleared on every pass, otherwise the sums would grow from one
        // iteration to the next.
        double net[3] = {}, rates[3] = {}, end = 0;
        int used = 0;
        for (const Row& row : rows) {
            // Finds the line's tax group by linear search and opens a new one for a rate not met
            // before. Lines with rates 20, 10 and 20 go to groups 0, 1 and 0, and used ends at 2.
            int g = 0;
            while (g < used && rates[g] != row.rate)
                ++g;
            if (g == used)
                rates[used++] = row.rate;
            // Rounding happens at each step, not once at the end. Quantity 2.126 becomes 2.13, at
            // price 10 the amount is 21.30, a discount of 10 percent takes off 2.13, and 19.17
            // goes into the group.
            const double amount = cents(row.price * cents(row.quantity));
            net[g] += amount - cents(amount * row.discount / 100);
        }
        // Tax is rounded once per rate on the group's net sum, not per line. A net of 19.17 at 20
        // percent gives 3.834, rounded to 3.83, so the end amount is 23.00.
        for (int g = 0; g < used; ++g)
            end += net[g] + cents(net[g] * rates[g] / 100);
        // Keeps the compiler from dropping the sums, whose result is otherwise unused.
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(AnchorTotals)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

// --- Loading, saving and copying
// ----------------------------------------------------

void Load200Lines(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    QTableView grid;
    const PeakMemory::Growth peak;
    for (auto _ : state) {
        // Built and destroyed in every iteration, so the cost of the object itself and of tying it
        // to the grid is part of the time. The grid lives outside the loop and is reused.
        clsARDetail lines;
        lines.Initialize(size.bigInvoice());
        lines.Container(&grid);
        lines.FillContainer();
        benchmark::DoNotOptimize(lines.Lines()->rowCount());
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(Load200Lines)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The lines read again into a document window already open: what the grid
// costs per reload, without building the window's object and binding its grid.
void Reload200Lines(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    QTableView grid;
    clsARDetail lines;
    // The grid is tied once, before the first Initialize; the loop then repeats only Initialize
    // and FillContainer.
    lines.Container(&grid);
    const PeakMemory::Growth peak;
    for (auto _ : state) {
        lines.Initialize(size.bigInvoice());
        lines.FillContainer();
        benchmark::DoNotOptimize(lines.Lines()->rowCount());
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(Reload200Lines)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void AnchorLoad(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    const std::shared_ptr<DatabaseFile> file = openFile();
    PreparedStatement read(file->handle(), "SELECT * FROM ARDetail WHERE ARID = ?1 ORDER BY Zeile");
    for (auto _ : state) {
        sqlite3_bind_int(read, 1, size.bigInvoice());
        // Reads columns 0 to 19 as text, which makes SQLite convert the numeric ones too.
        while (read.row())
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(read, c));
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // bind at the top of the next iteration depends on this.
        sqlite3_reset(read);
    }
}
BENCHMARK(AnchorLoad)->Apply(BenchFirm::SmallestSizes<1, 10>)->Unit(benchmark::kMillisecond)->Iterations(100);

// Shared by both sides, so each run does the same number of reloads and the row counts in their
// checks can match.
constexpr int kReloads = 100;

// The reload of an open window (Initialize and FillContainer) 100 times
// beside the anchor's 100 reads of the same lines, every column as text;
// the two alternate, so the machine's load falls on both alike.
void ReloadBesideAnchor(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    QTableView grid;
    clsARDetail lines;
    lines.Container(&grid);
    int programRows = 0;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .run =
            [&] {
                // Starts again at zero so the check describes this run alone. With 200 lines and
                // 100 reloads it says "rows 20000", and the anchor's check must say the same.
                programRows = 0;
                for (int i = 0; i < kReloads; ++i) {
                    lines.Initialize(size.bigInvoice());
                    lines.FillContainer();
                    programRows += lines.Lines()->rowCount();
                }
            },
        .check = [&programRows] { return QStringLiteral("rows %1").arg(programRows); }};
    const std::shared_ptr<DatabaseFile> file = openFile();
    PreparedStatement read(file->handle(), "SELECT * FROM ARDetail WHERE ARID = ?1 ORDER BY Zeile");
    int anchorRows = 0;
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .run =
            [&] {
                anchorRows = 0;
                for (int i = 0; i < kReloads; ++i) {
                    sqlite3_bind_int(read, 1, size.bigInvoice());
                    while (read.row()) {
                        ++anchorRows;
                        // Asks the statement for its width, so the anchor follows the table if
                        // columns are added or removed.
                        for (int c = 0; c < sqlite3_column_count(read); ++c)
                            benchmark::DoNotOptimize(sqlite3_column_text(read, c));
                    }
                    sqlite3_reset(read);
                }
            },
        .check = [&anchorRows] { return QStringLiteral("rows %1").arg(anchorRows); }};
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("reload of 200 lines x%1 (%2)").arg(kReloads).arg(state.range(0)), {program, anchor});
}
// One iteration with manual time: the alternating rounds happen inside RunAsBenchmark, so the
// library must neither repeat the function nor time it with its own clock.
BENCHMARK(ReloadBesideAnchor)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void Save200Lines(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    // Loaded once; each iteration saves the same grid contents back to the same invoice.
    OpenLines open(size.bigInvoice());
    const PeakMemory::Growth peak;
    for (auto _ : state)
        if (!open.lines.SaveFromGrid(size.bigInvoice()))
            state.SkipWithError("not saved");
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(Save200Lines)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The parameter numbers are a contract with insertLines: texts go to ?4 and ?6 to ?10, numbers to
// ?5 and ?11 to ?14, the print flags to ?15 to ?19. Reordering the columns here means changing its
// tables as well.
const char* const kInsertLine = "INSERT INTO ARDetail (ARID, Zeile, ASID, Artikelnummer, Menge, Einheit, "
                                "Kurzbezeichnung, Bezeichnung, "
                                "BezeichnungRTF, Matchcode, Steuersatz, Rabatt, EKPreis, VKPreis, DruckKV, "
                                "DruckAngebot, DruckLS, DruckRE, "
                                "DruckGU) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                                "?14, ?15, ?16, ?17, ?18, ?19)";

// The 200 lines as the statements write them again.
struct StoredLine {
    // Filled and bound by position, so this order must match both the SELECT in readLines and
    // textColumns in insertLines.
    std::vector<QByteArray> texts; // Artikelnummer, Einheit, Kurzbezeichnung,
                                   // Bezeichnung, BezeichnungRTF, Matchcode
    double numbers[5];             // Menge, Steuersatz, Rabatt, EKPreis, VKPreis
    int asid;
    int zeile;
};

// Takes a copy of an invoice's lines in memory, from which the anchors write. An invoice without
// lines gives an empty vector.
std::vector<StoredLine> readLines(sqlite3* db, int invoice) {
    PreparedStatement read(db, "SELECT ASID, Artikelnummer, Einheit, "
                               "Kurzbezeichnung, Bezeichnung, BezeichnungRTF, "
                               "Matchcode, Menge, Steuersatz, Rabatt, EKPreis, "
                               "VKPreis, Zeile FROM ARDetail "
                               "WHERE ARID = ?1 ORDER BY Zeile");
    sqlite3_bind_int(read, 1, invoice);
    std::vector<StoredLine> lines;
    while (read.row()) {
        StoredLine line;
        line.asid = sqlite3_column_int(read, 0);
        // The bytes are copied into a QByteArray because SQLite's text pointer is valid only until
        // the statement moves to the next row.
        for (int c = 1; c <= 6; ++c)
            line.texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, c)),
                                    sqlite3_column_bytes(read, c));
        // The five numbers follow the six texts in the SELECT: n = 0 reads column 7, Menge, and n
        // = 4 reads column 11, VKPreis.
        for (int n = 0; n < 5; ++n)
            line.numbers[n] = sqlite3_column_double(read, 7 + n);
        line.zeile = sqlite3_column_int(read, 12);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Writes the lines under the given invoice, numbered without gaps from firstZeile: 1 when an
// invoice is rewritten, one past the highest when lines are appended. It opens no transaction; the
// caller must, or every insert would commit by itself.
void insertLines(sqlite3* db, PreparedStatement& insert, int invoice, const std::vector<StoredLine>& lines,
                 int firstZeile) {
    int zeile = firstZeile;
    for (const StoredLine& line : lines) {
        sqlite3_bind_int(insert, 1, invoice);
        sqlite3_bind_int(insert, 2, zeile++);
        sqlite3_bind_int(insert, 3, line.asid);
        // Position in texts to parameter number. The jump from 4 to 6 leaves out ?5, which is
        // Menge and is bound with the numbers.
        const int textColumns[] = {4, 6, 7, 8, 9, 10};
        // SQLITE_STATIC makes SQLite use the bytes in place without copying, so the lines must
        // stay alive and unchanged until the insert has run.
        for (size_t t = 0; t < line.texts.size(); ++t)
            sqlite3_bind_text(insert, textColumns[t], line.texts[t].constData(), int(line.texts[t].size()),
                              SQLITE_STATIC);
        const int numberColumns[] = {5, 11, 12, 13, 14};
        for (int n = 0; n < 5; ++n)
            sqlite3_bind_double(insert, numberColumns[n], line.numbers[n]);
        // The five print flags are set to -1 and not taken from the line read. storedLines digests
        // these columns, so the program's save must store -1 there too for both sides to agree.
        for (int f = 15; f <= 19; ++f)
            sqlite3_bind_int(insert, f, -1);
        insert.run(db);
    }
}

void AnchorSave(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    const std::shared_ptr<DatabaseFile> file = openFile();
    sqlite3* db = file->handle();
    // Read before the loop, so the anchor times only the delete and the inserts.
    const std::vector<StoredLine> lines = readLines(db, size.bigInvoice());
    PreparedStatement remove(db, "DELETE FROM ARDetail WHERE ARID = ?1");
    PreparedStatement insert(db, kInsertLine);
    for (auto _ : state) {
        // Takes the write lock at once instead of at the first change. Delete and inserts then
        // share one commit, so the invoice is never seen half written and the disk is synced per
        // save, not per line.
        run(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int(remove, 1, size.bigInvoice());
        remove.run(db);
        insertLines(db, insert, size.bigInvoice(), lines, 1);
        run(db, "COMMIT");
    }
}
BENCHMARK(AnchorSave)->Apply(BenchFirm::SmallestSizes<1, 10>)->Unit(benchmark::kMillisecond)->Iterations(50);

// The stored lines of an invoice in a line: their count and a digest of
// every column, so two sides that saved the same lines say the same.
QString storedLines(sqlite3* db, int invoice) {
    // Columns are named and rows sorted by Zeile, so the digest depends on the contents and not on
    // the order in which rows lie in the table.
    PreparedStatement read(
        db, "SELECT Zeile, ASID, Artikelnummer, Menge, Einheit, Kurzbezeichnung, Bezeichnung, "
            "BezeichnungRTF, Matchcode, Steuersatz, Rabatt, EKPreis, VKPreis, DruckKV, "
            "DruckAngebot, DruckLS, DruckRE, DruckGU FROM ARDetail WHERE ARID = ?1 ORDER BY Zeile");
    sqlite3_bind_int(read, 1, invoice);
    QCryptographicHash digest(QCryptographicHash::Sha1);
    int rows = 0;
    while (read.row()) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(read); ++c) {
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(read, c)),
                                          sqlite3_column_bytes(read, c)));
            // The separator keeps neighbouring values apart: without it "12" and "3" would digest
            // the same as "1" and "23".
            digest.addData(QByteArrayView("|"));
        }
    }
    // Twelve hex digits are the first six bytes of the digest, short enough to read in a report
    // line.
    return QStringLiteral("lines %1, digest %2")
        .arg(rows)
        .arg(QString::fromLatin1(digest.result().toHex().left(12)));
}

constexpr int kSaves = 50;

// Saving the 200 lines 50 times (the window's grid into the table, each in
// one transaction) beside the anchor's 50 saves of the same lines through
// SQLite's C API (delete, 200 prepared inserts, one transaction each); the
// two alternate, and both must leave the same lines.
void SaveBesideAnchor(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    OpenLines open(size.bigInvoice());
    const std::shared_ptr<DatabaseFile> file = openFile();
    sqlite3* db = file->handle();
    // Taken before either side has saved, so the anchor writes back the lines the grid was loaded
    // with.
    const std::vector<StoredLine> stored = readLines(db, size.bigInvoice());
    // Serves both sides, since it reads whatever the table holds now; it therefore describes the
    // side that saved last.
    const auto check = [&] { return storedLines(db, size.bigInvoice()); };
    // A failed save stops the program, because its time would be meaningless beside the anchor's.
    const auto programSaves = [&] {
        for (int i = 0; i < kSaves; ++i)
            if (!open.lines.SaveFromGrid(size.bigInvoice()))
                qFatal("the lines were not saved");
    };
    // Prepared once outside the timed saves, so the anchor pays for running the statements and not
    // for compiling them.
    PreparedStatement remove(db, "DELETE FROM ARDetail WHERE ARID = ?1");
    PreparedStatement insert(db, kInsertLine);
    const auto anchorSaves = [&] {
        for (int i = 0; i < kSaves; ++i) {
            run(db, "BEGIN IMMEDIATE");
            sqlite3_bind_int(remove, 1, size.bigInvoice());
            remove.run(db);
            insertLines(db, insert, size.bigInvoice(), stored, 1);
            run(db, "COMMIT");
        }
    };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"), .run = programSaves, .check = check};
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"), .run = anchorSaves, .check = check};
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("save of 200 lines x%1 (%2)").arg(kSaves).arg(state.range(0)),
        {program, anchor});
}
BENCHMARK(SaveBesideAnchor)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void Copy200Lines(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    const std::shared_ptr<DatabaseFile> file = openFile();
    clsARDetail lines;
    const PeakMemory::Growth peak;
    for (auto _ : state) {
        if (!lines.CopyArtikel(size.bigInvoice(), size.copyTarget()))
            state.SkipWithError("not copied");
        // Removing the copied lines is kept out of the time. It is needed so that each later copy
        // starts from an empty target instead of one that grows by 200 lines per pass.
        state.PauseTiming();
        run(file->handle(), QStringLiteral("DELETE FROM ARDetail WHERE ARID = %1")
                                .arg(size.copyTarget())
                                .toUtf8()
                                .constData());
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(Copy200Lines)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void AnchorCopy(benchmark::State& state) {
    const BenchArticles::Size size = fixture(state);
    const std::shared_ptr<DatabaseFile> file = openFile();
    sqlite3* db = file->handle();
    PreparedStatement highest(db, "SELECT MAX(Zeile) FROM ARDetail WHERE ARID = ?1");
    PreparedStatement insert(db, kInsertLine);
    for (auto _ : state) {
        run(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int(highest, 1, size.copyTarget());
        // MAX over no rows still returns one row holding NULL, which SQLite reads as the integer
        // 0. An empty target therefore gets its first line numbered 1, and a target ending at 7
        // continues at 8.
        highest.row();
        const int last = sqlite3_column_int(highest, 0);
        sqlite3_reset(highest);
        // The source lines are read inside the timed part because reading them belongs to a copy.
        // The temporary vector lives until insertLines returns, which the bound text pointers
        // need.
        insertLines(db, insert, size.copyTarget(), readLines(db, size.bigInvoice()), last + 1);
        run(db, "COMMIT");
        state.PauseTiming();
        // Runs after the COMMIT as a statement of its own, leaving the target empty for the next
        // pass.
        run(db, QStringLiteral("DELETE FROM ARDetail WHERE ARID = %1")
                    .arg(size.copyTarget())
                    .toUtf8()
                    .constData());
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorCopy)->Apply(BenchFirm::SmallestSizes<1, 10>)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    // The BENCHMARK registrations have already run during static initialisation, so every
    // benchmark above is known by the time main starts.
    return RunBenchmarks(argc, argv);
}
