// The ledger on the benchmark firm (20,000 customers, about 500,000 account
// sheet and journal lines, 300,000 open items of which 40,000 unsettled),
// each beside an anchor that runs the same statements prepared and bound
// through SQLite's C API: one invoice posting (item, account-sheet line with
// its running number, journal line), the arrears of all customers and of
// one, the reconciliation over all customers, and writing 200 balancing
// items.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/Cents.h"
#include "ledger/LedgerPosting.h"
#include "ledger/LedgerReconciliation.h"
#include "ledger/clsRueckstaende.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <vector>

namespace {

// Lies after every generated item: the latest is dated 14 * 120 + 27 = 1707 days after 15 January
// 2022, in September 2026. The whole ledger is therefore past on this day, and the generated sheet
// has no line on it.
const QDate kDay(2026, 12, 14);

// Members are built in the order of declaration, so env exists before the constructor's body asks
// for paths and files, and it is destroyed last.
struct Fixture {
    TestEnvironment env;
    QString firm;
    Fixture() {
        firm = BenchLedger::Ensure({});
        freshFirm();
    }
    // A fresh copy of the firm as company 1.
    void freshFirm() const {
        const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
        // The side files have to go together with the database: SQLite would otherwise find a
        // write-ahead log that belongs to the previous file beside the new copy.
        QFile::remove(company);
        QFile::remove(company + QStringLiteral("-wal"));
        QFile::remove(company + QStringLiteral("-shm"));
        if (!QFile::copy(firm, company))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy takes over the permissions of the source, so the copy is made writable
        // explicitly; the posting benchmarks write to it.
        QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Built on the first call and shared from then on. Later calls do not copy the firm again, so rows
// written by one benchmark are still there for the next one in the same run. Each benchmark calls
// this before it opens the database, since the file has to exist by then.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// A statement of the anchors, prepared once.
class Prepared {
public:
    // The length -1 makes SQLite read the text up to its terminating zero. A statement that cannot
    // be prepared ends the program, so the methods below can rely on stmt_.
    Prepared(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(db));
    }
    ~Prepared() { sqlite3_finalize(stmt_); }
    // Lets an object be passed straight to the sqlite3_bind and sqlite3_column functions.
    operator sqlite3_stmt*() const { return stmt_; }
    // Steps to the next row. After the last row that is wanted the caller has to call reset(),
    // because SQLite refuses new bindings on a statement that is still under way.
    bool row() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    // For statements that return no rows: runs the statement to its end and resets it, so that the
    // next iteration can bind at once.
    void done() {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            qFatal("step: %s", sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
    }
    void reset() { sqlite3_reset(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The firm's handle with the functions its column rules call; the anchors
// run their statements on it directly.
sqlite3* openAnchor() {
    // The static pointer keeps the file open, and with it the raw handle valid, until the program
    // ends. The callers run fixture() first, so the fixture is complete before this object is
    // created and is destroyed after it.
    static std::shared_ptr<DatabaseFile> file =
        DatabaseFile::open(Globales::AppFile(QStringLiteral("Rv710001.db")));
    return file->handle();
}

// --- One invoice posting ------------------------------------------------------------

// The median of the iterations' times, in milliseconds, as a counter.
class Median {
public:
    void start() { begin_ = std::chrono::steady_clock::now(); }
    void stop() {
        times_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin_).count());
    }
    // Sorts the times and takes the element at size / 2, which for 1000 iterations is index 500,
    // the upper of the two middle ones. A few slow commits shift the mean the framework reports
    // but hardly the median.
    void report(benchmark::State& state) {
        if (times_.empty())
            return;
        std::sort(times_.begin(), times_.end());
        state.counters["median_ms"] = times_[times_.size() / 2];
    }

private:
    std::chrono::steady_clock::time_point begin_;
    std::vector<double> times_;
};

// Times the posting through the ledger layer. AnchorPostInvoice writes the same amounts, codes and
// journal number 99, so the two medians can be compared.
void PostInvoice(benchmark::State& state) {
    fixture();
    clsDatabase db;
    LedgerPosting posting(db, Ledger::Writer::FeeBilling);
    posting.SetJournalNummer(99);
    long customer = 1;
    // The anchor counts up from 800000, so over 1000 iterations each the two use different voucher
    // numbers.
    qint64 number = 900000;
    // 120 euros at 13.7603 are 1651.236 schillings, rounded to 1651.24. Net and VAT below add up
    // to it in both currencies: 137603 + 27521 = 165124.
    const LedgerAmount gross{Cents::fromCents(12000), Cents::fromCents(165124)};
    Median median;
    for (auto _ : state) {
        // The clock covers the opening of the transaction and its commit, not only the inserts.
        median.start();
        TransactionScope transaction(db.GetConnection());
        ++number;
        const SheetPosting posted = posting.AddSheetLine(
            {.KundenNr = customer, .BelegDatum = kDay, .BelegNr = number, .BelegArt = LedgerCode::RR, .Betrag = gross,
             .RunningNumber = true},
            JournalEntry{.Herkunft = LedgerCode::OriginBilling,
                         .Art = LedgerCode::KindFee,
                         .Netto = {Cents::fromCents(10000), Cents::fromCents(137603)},
                         .MwSt = {Cents::fromCents(2000), Cents::fromCents(27521)},
                         .BuchungsText = QStringLiteral("Rechnung"),
                         .Buchungsdatum = kDay});
        // Comes after the sheet line because it takes over the running number that was drawn
        // there.
        posting.AddOpenItem({.KundenNr = customer, .BelegDatum = kDay, .LfdNr = posted.lfdNr, .BelegNr = number,
                             .BelegArt = LedgerCode::RR, .Betrag = gross, .FaelligDatumNetto = kDay.addDays(14)});
        transaction.commit();
        median.stop();
        // Moves on to the next customer and wraps around after the last: with 20,000 customers,
        // 20000 % 20000 + 1 is 1.
        customer = customer % BenchFirm::Customers() + 1;
    }
    median.report(state);
}
// The count is fixed, as it is for the anchor, so both add the same number of rows to the tables
// they measure.
BENCHMARK(PostInvoice)->Unit(benchmark::kMillisecond)->Iterations(1000);

void AnchorPostInvoice(benchmark::State& state) {
    fixture();
    sqlite3* db = openAnchor();
    {
        // This query, the counter pair and the three inserts are prepared before the loop, so the
        // anchor's times contain no preparation. The block finalizes them at its end.
        Prepared highest(db, "SELECT max(lfdNr) FROM KT WHERE BelegDatum = ?1");
        Prepared readCounter(db, "SELECT ID, JournalZeile FROM FS");
        Prepared writeCounter(db, "UPDATE FS SET JournalZeile = ?1 WHERE ID = ?2");
        Prepared journal(db, "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                             "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                             "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                             "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                             "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (99, ?1, 'FA', 'RFK', 0, ?2, ?3, ?4, '', "
                             "1651.24, 1376.03, 275.21, 0, 0, 120, 100, 20, 0, 0, 'Rechnung', ?4, 0, 0, 0, 0)");
        Prepared sheet(db, "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, "
                           "RechNr, Journalzeile, Storniert, StornoGrund) VALUES (?1, ?2, ?3, ?4, 'RR', 120, 1651.24, "
                           "NULL, '', ?5, 0, NULL)");
        Prepared item(db, "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                          "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, "
                          "FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso) VALUES (?1, ?2, ?3, ?4, 'RR', 120, "
                          "0, 1651.24, 0, 0, 0, NULL, ?5, '1899-12-30', 0, 0, 0)");
        // Both texts are made outside the loop because SQLITE_STATIC has SQLite use the buffer
        // without copying it; they have to outlive every step that reads them.
        const QByteArray day = kDay.toString(Qt::ISODate).toUtf8();
        const QByteArray due = kDay.addDays(14).toString(Qt::ISODate).toUtf8();
        qint64 customer = 1;
        qint64 number = 800000;
        Median median;
        for (auto _ : state) {
            median.start();
            ++number;
            // Takes the write lock at the start, so no other connection can write between reading
            // the highest running number and inserting the line that uses the next one.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_text(highest, 1, day.constData(), -1, SQLITE_STATIC);
            highest.row();
            // With no line on that day max() returns NULL, which sqlite3_column_int reads as 0, so
            // the first number is 1.
            const int lfdNr = sqlite3_column_int(highest, 0) + 1;
            highest.reset();
            // The journal counter is read and written back inside a savepoint of its own, nested
            // in the transaction. RELEASE only folds it into that transaction; the COMMIT below
            // makes it permanent.
            sqlite3_exec(db, "SAVEPOINT draw", nullptr, nullptr, nullptr);
            readCounter.row();
            const qint64 fsId = sqlite3_column_int64(readCounter, 0);
            const qint64 line = sqlite3_column_int64(readCounter, 1) + 1;
            readCounter.reset();
            sqlite3_bind_int64(writeCounter, 1, line);
            sqlite3_bind_int64(writeCounter, 2, fsId);
            writeCounter.done();
            sqlite3_exec(db, "RELEASE draw", nullptr, nullptr, nullptr);
            // The drawn line number goes into the journal row here and into the sheet row below,
            // which links the two.
            sqlite3_bind_int64(journal, 1, line);
            sqlite3_bind_int64(journal, 2, customer);
            sqlite3_bind_int64(journal, 3, number);
            sqlite3_bind_text(journal, 4, day.constData(), -1, SQLITE_STATIC);
            journal.done();
            sqlite3_bind_int64(sheet, 1, customer);
            sqlite3_bind_text(sheet, 2, day.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(sheet, 3, lfdNr);
            sqlite3_bind_int64(sheet, 4, number);
            sqlite3_bind_int64(sheet, 5, line);
            sheet.done();
            // The item gets the same lfdNr and voucher number as the sheet line.
            sqlite3_bind_int64(item, 1, customer);
            sqlite3_bind_text(item, 2, day.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int(item, 3, lfdNr);
            sqlite3_bind_int64(item, 4, number);
            sqlite3_bind_text(item, 5, due.constData(), -1, SQLITE_STATIC);
            item.done();
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            median.stop();
            customer = customer % BenchFirm::Customers() + 1;
        }
        median.report(state);
    }
}
BENCHMARK(AnchorPostInvoice)->Unit(benchmark::kMillisecond)->Iterations(1000);

// --- Arrears ----------------------------------------------------------------------

void ArrearsAllCustomers(benchmark::State& state) {
    fixture();
    int entries = 0;
    for (auto _ : state) {
        // A new object per iteration, so each one loads the arrears from the database again. Date
        // and selection have to be set before Initialize().
        clsRueckstaende arrears;
        arrears.Datum(kDay);
        arrears.Initialize();
        entries = arrears.Count();
    }
    // The anchor reports a counter of the same name, which shows whether both arrive at the same
    // number of entries.
    state.counters["entries"] = entries;
}
BENCHMARK(ArrearsAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorArrearsAllCustomers(benchmark::State& state) {
    fixture();
    sqlite3* db = openAnchor();
    int entries = 0;
    {
        // The statement as the layer hands it to SQLite.
        Prepared items(db, "SELECT OP.KundenNr, jet_iif(OP.BelegDatum < ?1, 1, 0), OP.Betrag - OP.Zahlungsbetrag, "
                           "OP.BetragATS - OP.ZahlungATS FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr WHERE "
                           "(OP.Inkasso) = 0 AND (OP.AusgleichsKZ) = 0 AND DS.Rechnungsformular <> 0 ORDER BY "
                           "OP.KundenNr COLLATE JETNOCASE");
        // The query compares with "less than", so it is given the day after: 2026-12-15 lets
        // through everything dated up to and including 14 December. ISO dates sort correctly as
        // text.
        const QByteArray nextDay = kDay.addDays(1).toString(Qt::ISODate).toUtf8();
        for (auto _ : state) {
            struct Sums {
                qint64 eur = 0, ats = 0, eurDated = 0, atsDated = 0;
                bool dated = false;
            };
            QMap<qint64, Sums> sums;
            sqlite3_bind_text(items, 1, nextDay.constData(), -1, SQLITE_STATIC);
            while (items.row()) {
                // operator[] creates an entry of zeros at a customer's first item.
                Sums& s = sums[sqlite3_column_int64(items, 0)];
                // Each row is turned into whole cents before it is added, so the sums are exact
                // integers.
                const qint64 eur = Cents::fromAmount(sqlite3_column_double(items, 2)).cents();
                const qint64 ats = Cents::fromAmount(sqlite3_column_double(items, 3)).cents();
                s.eur += eur;
                s.ats += ats;
                if (sqlite3_column_int(items, 1) != 0) {
                    s.eurDated += eur;
                    s.atsDated += ats;
                    s.dated = true;
                }
            }
            items.reset();
            entries = 0;
            // A credit balance counts whatever its date, a debt only if at least one item is dated
            // by the key day, and a sum of zero not at all. As generated with 15 items, customer 2
            // owes a rest of 446.39 schillings and has a credit note of 906.67, which makes
            // -460.28 and counts as an entry.
            for (const Sums& s : sums)
                entries += s.ats < 0 || (s.ats > 0 && s.dated);
        }
    }
    state.counters["entries"] = entries;
}
BENCHMARK(AnchorArrearsAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

void ArrearsOneCustomer(benchmark::State& state) {
    fixture();
    // Without this connection each iteration would also measure opening the database.
    clsDatabase db; // keeps the file open, as the program does
    long customer = 1;
    for (auto _ : state) {
        clsRueckstaende arrears;
        arrears.Datum(kDay);
        arrears.KundenselektionIDs({customer});
        arrears.Initialize();
        // Nothing else uses the count, so this keeps the compiler from dropping the work behind
        // it.
        benchmark::DoNotOptimize(arrears.Count());
        // The 200 iterations ask for customers 1 to 200 in turn, not for the same one again and
        // again.
        customer = customer % BenchFirm::Customers() + 1;
    }
}
BENCHMARK(ArrearsOneCustomer)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- Reconciliation ------------------------------------------------------------------

void ReconciliationAllCustomers(benchmark::State& state) {
    fixture();
    clsDatabase db;
    qsizetype found = 0;
    for (auto _ : state)
        found = LedgerReconciliation::Differences(db.GetConnection(), 1).size();
    state.counters["differences"] = double(found);
}
BENCHMARK(ReconciliationAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorReconciliationAllCustomers(benchmark::State& state) {
    fixture();
    sqlite3* db = openAnchor();
    int found = 0;
    {
        // The statements as the layer hands them to SQLite.
        Prepared sheet(db, "SELECT Salden.SummeBetrag, Salden.KundenNr, DS.KNR FROM (SELECT KundenNr, "
                           "jet_sum(Betrag) AS SummeBetrag FROM KT GROUP BY KundenNr) AS Salden INNER JOIN DS ON "
                           "DS.ID = Salden.KundenNr ORDER BY Salden.KundenNr COLLATE JETNOCASE");
        Prepared items(db, "SELECT jet_sum(OP.Betrag - OP.Zahlungsbetrag) AS SummeBetrag, OP.KundenNr, DS.KNR FROM DS "
                           "INNER JOIN OP ON DS.ID = OP.KundenNr WHERE (OP.AusgleichsKZ) = 0 GROUP BY OP.KundenNr, "
                           "DS.KNR ORDER BY OP.KundenNr COLLATE JETNOCASE");
        for (auto _ : state) {
            // Holds the sheet balances until the second query has claimed its matches.
            QMap<qint64, qint64> balances;
            while (sheet.row()) {
                const qint64 cents = Cents::fromAmount(sqlite3_column_double(sheet, 0)).cents();
                // A difference of up to 10 cents either way is treated as no balance: 10 is
                // ignored, 11 is kept.
                if (cents > 10 || cents < -10)
                    balances.insert(sqlite3_column_int64(sheet, 1), cents);
            }
            sheet.reset();
            found = 0;
            while (items.row()) {
                const qint64 cents = Cents::fromAmount(sqlite3_column_double(items, 0)).cents();
                // take() removes the customer's sheet balance and returns it, or 0 if he has none,
                // so an items balance without a counterpart counts as a difference too. Customer
                // 42 as generated has 44.84 on the sheet but 57.18 in the items because of the
                // planted 12.34, and is found here.
                if (cents > 10 || cents < -10)
                    found += balances.take(sqlite3_column_int64(items, 1)) != cents;
            }
            items.reset();
            // What is left in the map are sheet balances that no items balance claimed, each of
            // them a difference as well.
            found += int(balances.size());
        }
    }
    state.counters["differences"] = found;
}
BENCHMARK(AnchorReconciliationAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

void WriteBalancingItems(benchmark::State& state) {
    fixture();
    clsDatabase db;
    QList<LedgerReconciliation::Difference> differences;
    // Spreads the entries over the firm: with 20,000 customers they are 97, 194 and so on up to
    // 19400, all different. The list is built before the loop and so is not timed.
    for (int i = 1; i <= 200; ++i)
        differences.append({.KundenNr = (i * 97 - 1) % BenchFirm::Customers() + 1,
                            .KNR = QString::number((i * 97 - 1) % BenchFirm::Customers() + 1),
                            .Betrag = Cents::fromCents(1234)});
    // Each of the 20 iterations passes the same list, so the work requested stays the same.
    for (auto _ : state)
        benchmark::DoNotOptimize(LedgerReconciliation::WriteBalancingItems(db, differences, 1, 13.7603, kDay));
}
BENCHMARK(WriteBalancingItems)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The BENCHMARK macros have registered their functions before main starts. The fixture, and with
// it the copy of the firm, is not built until the first benchmark body calls fixture().
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
