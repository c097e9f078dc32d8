#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class DatabaseFile;

namespace benchmark::internal {
class Benchmark;
}

// A firm of a chosen size for the benchmarks: a company database made by the
// program's own creation routine, filled with bulk SQL. Twenty four-weekly
// sweep tours with their dates of 2025 and 2026, the customers spread over
// them; per customer three installations, ten flue-gas measurements and one
// to three register lines, two chimneys, three installations (their next
// inspection and measurement due in 2026) and five defects of the findings,
// customer 1 with 15 chimneys, 15 installations and 20 defects; a manufacturer catalogue and a defect catalogue
// (40 groups, 2,000 defects); names drawn from 24 surnames and 40 towns, so
// sorting and searching meet the duplicates of a real region. Benchmarks of
// other subsystems add their tables to Fill (and raise kRevision).
namespace BenchFirm {

// The customers of the firm the timed runs measure, and the fewest a firm
// has (some benchmarks work on the first 200 customers).
constexpr int kTimedCustomers = 20000;
constexpr int kFewestCustomers = 200;

// The customers of a benchmark firm: 20,000, unless $RUVOL_BENCH_CUSTOMERS
// asks for a smaller firm. The once-run of every benchmark asks for a few
// hundred: it checks that each benchmark runs and that its sides do the same
// work, which a small firm shows as well as a large one.
int Customers();
// Whether the firm is smaller than the timed runs' (the once-run).
bool Small();
// A count that grows with the firm (customers of a run, invoices, lines),
// given for the timed runs' 20,000 customers: as it is, or in proportion to
// a smaller firm, at least 1.
int Scaled(int count);

// The argument sets of a benchmark family whose argument `sizeAt` is a
// size: the timed runs take every set; a smaller firm (the once-run) only
// the sets of the smallest size, so that every variant still runs once. In
// SizedArgs the size is a count that grows with the firm (the invoices a run
// prints), which a smaller firm scales (Scaled); in FirmSizedArgs it is the
// customers of the benchmark's firm, which a smaller firm replaces by its
// own (Customers()); in SmallestArgs a size that does not follow the firm
// (journeymen, a month), taken as it is.
void SizedArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
               int sizeAt = 0);
void FirmSizedArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
                   int sizeAt = 0);
void SmallestArgs(benchmark::internal::Benchmark* family, const std::vector<std::vector<int64_t>>& sets,
                  int sizeAt = 0);
// The same for a family of one argument, e.g.
//   BENCHMARK(Run)->Apply(BenchFirm::FirmSizes<5000, 20000>)
template <int... sizes> void Sizes(benchmark::internal::Benchmark* family) {
    SizedArgs(family, {{sizes}...});
}
template <int... sizes> void FirmSizes(benchmark::internal::Benchmark* family) {
    FirmSizedArgs(family, {{sizes}...});
}
template <int... sizes> void SmallestSizes(benchmark::internal::Benchmark* family) {
    SmallestArgs(family, {{sizes}...});
}

struct Size {
    int customers = Customers();
    int installations() const { return customers * 3; }
    int measurements() const { return customers * 10; }
};

// The folder the kept firms lie in: $RUVOL_BENCH_FIRMS, by default the
// system's temporary folder's "ruvol-bench-firms", kept between runs on
// purpose; a smaller firm's in a folder of their own in it.
QString FirmFolder();

// The database file of a firm of that size, built once and kept in the
// firms' folder; the file name carries the size, the program version and
// the generator's revision, so a changed layout builds a new one. Aborts
// the benchmark when it cannot be built.
QString Ensure(const Size& size);

// The kept company database of that file name in the firms' folder, built
// once by the program's creation routine and then `fill`; aborts the
// benchmark when it cannot be built.
QString BuildOnce(const QString& fileName, const std::function<void(DatabaseFile&)>& fill);

// The kept file at `path`, made once: unless it is there, `make` writes it
// under the name `building`, which then takes the kept name. Benchmark
// programs that run side by side build a kept file once: the others wait
// for it under a lock beside the file. Aborts when it cannot be made.
QString KeepOnce(const QString& path, const std::function<void(const QString& building)>& make);

// The file name a kept database is built under: its kind, the sizes it is
// built for, the program's version and the revisions of the generators that
// fill it ("ledger-20000-15-v1.2.3-r3-3.db"), so that a change of any of them
// builds it again.
QString KeptFileName(const QString& kind, std::initializer_list<int> sizes,
                     std::initializer_list<int> revisions);

// Raised whenever Fill changes, so that kept firms are built again.
constexpr int kRevision = 6;

// Fills an empty company database (as CompanyDatabaseCreation::create left
// it) with the customers, installations and measurements of a firm.
void Fill(DatabaseFile& file, const Size& size);

// The twenty tours (IDs 1 to 20; customer i rides tour 1 + i % 20), each
// four-weekly on a weekday from Monday to Friday, with the dates of 2025
// and 2026 as the tour editor adopts them (14 a year).
void AddTours(DatabaseFile& file);

// Runs SQLite statements on the file in one transaction; aborts on failure.
void Exec(DatabaseFile& file, const QString& sql);

// The texts the firm's rows are made of (also for references that build the
// same rows themselves).
extern const char* const kSurnames[24];
extern const char* const kTowns[40];

} // namespace BenchFirm
