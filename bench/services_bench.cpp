// The services on the benchmark firm (20,000 customers, 200,000 planned
// services with 800,000 planned months, no performed services yet): the
// generation of a year over all customers beside an anchor that makes the
// same reads and writes through prepared statements of SQLite's C API, the
// re-generation of one customer after a change of its plan, and the list of
// one customer's plan.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "customers/DueRule.h"
#include "services/clsDL_Soll.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The firm's plan months carry 2026 in ISTErzeugtJahr, so a run for 2027 finds them open. A value
// of 2026 or less would leave the anchor nothing to generate.
constexpr int kYear = 2027; // the year after the one the firm's plan was last generated for

// env is declared before firm and so exists before Ensure runs in the constructor body. Apart from
// performed, the size keeps its defaults; without performed services the kept file gets a name of
// its own.
struct Fixture {
    TestEnvironment env;
    QString firm;
    Fixture() { firm = BenchServices::Ensure({.performed = false}); }
};

// Built on the first call and shared by the benchmarks of this program. They call it ahead of
// their loops so that building the firm is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// A fresh copy of the firm as company 1.
void freshFirm() {
    // Replaces the company file, so changes made by an earlier benchmark or pass are gone.
    // Connections to the company database are to be opened after this call.
    BenchServices::InstallAsCompany(fixture().firm);
}

void GenerateYearAllCustomers(benchmark::State& state) {
    fixture();
    int total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        state.ResumeTiming();
        clsDL_Soll services;
        if (!services.Erzeuge_Ist_Saetze_Alle_Kunden(kYear, false))
            state.SkipWithError("the generation failed");
        total = services.GenerationTotal();
    }
    // Both counters are read after the timed loop. The firm starts without performed services, so
    // the row count is what the last pass generated.
    state.counters["customers"] = total;
    state.counters["months"] =
        static_cast<double>(clsDatabase()
                                .GetConnection()
                                .Execute(QStringLiteral("SELECT Count(*) FROM DLIstDetail"))
                                ->Value(0)
                                .toLongLong());
}
BENCHMARK(GenerateYearAllCustomers)->Unit(benchmark::kSecond)->Iterations(1);

// --- The anchor: the same statements through the C API ---------------------------

struct AnchorMonth {
    // soll is the planned line's ID, by which months are grouped; detail is the ID of the planned
    // month, which is marked as generated at the end.
    qint64 soll, plId, bauart, detail;
    int lfdNr, gruppe, monat;
    double menge, zuschlag, preis;
    QByteArray lnr, code, datum;
};

// Collects the customers first, then handles each in its own transaction: read the due months,
// group them by planned line, find or insert the performed line, add its missing months and mark
// the planned ones.
void anchorRun(sqlite3* db) {
    // Customers with instalments only (AbrechArt 1) are left out. With every fourth customer on
    // flat rates, customer 4 gets 1 + 1 % 2 = 2 and stays, customer 8 gets 1 + 2 % 2 = 1 and drops
    // out.
    PreparedStatement customers(db, "SELECT ID, KNR FROM DS WHERE AbrechArt <> 1 ORDER BY KNR");
    // The loop below reads these columns by position, and its grouping relies on the order by
    // DLSoll.ID.
    PreparedStatement planned(
        db, "SELECT DLSoll.ID, DLSoll.PL_ID, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Gruppe, DLSoll.Bauart, "
            "DLSoll.Z1, DLSoll.Zuschlag, DLSoll.Preis, d.ID_DLSollDetail, d.Monat, d.SollVorgabe, d.Jahr, "
            "d.Intervall, d.ISTErzeugtJahr, d.Datum FROM DLSoll INNER JOIN DLSollDetail d ON "
            "DLSoll.ID = d.ID_DLSOLL WHERE DLSoll.KundenNr = ?1 AND (d.Monat > 0 OR d.Monat = 0) AND "
            "d.Jahr <= ?2 ORDER BY DLSoll.ID, d.Monat");
    PreparedStatement findLine(db, "SELECT ID FROM DLIst WHERE Soll_ID = ?1 AND KundenNr = ?2 ORDER BY ID");
    PreparedStatement insertLine(
        db, "INSERT INTO DLIst (PL_ID, Soll_ID, LNRNr, KundenNr, lfdNr, Gruppe, Bauart, Betrag, "
            "Zuschlag, Z1, ZuschlagProzent) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    PreparedStatement findMonths(db, "SELECT ID_DLDetail, Monat, Tarifberechnet, Fakturiert FROM DLIstDetail WHERE "
                            "ID_DLIst = ?1 AND Jahr = ?2 ORDER BY ID_DLDetail");
    PreparedStatement insertMonth(
        db, "INSERT INTO DLIstDetail (Preis, ID_DLIst, Jahr, Monat, IstVorgabe, Datum, "
            "Durchgefuehrt, Tarifberechnet, Fakturiert, Z1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0, ?8)");
    // One prepared UPDATE per number of IDs, because the IN list needs that many placeholders.
    // They are reused across customers and finalized at the end.
    QHash<int, sqlite3_stmt*> marks;
    auto mark = [&](const QList<qint64>& ids) {
        // A reference into the hash: a new size starts as a null pointer, and preparing the
        // statement fills the cache entry itself.
        sqlite3_stmt*& stmt = marks[ids.size()];
        if (!stmt) {
            QByteArray sql =
                "UPDATE DLSollDetail SET ISTErzeugtJahr = ?1, isterzeugt = -1 WHERE ID_DLSollDetail IN (";
            // ?1 is the year, so the IDs start at ?2: four months give IN (?2,?3,?4,?5).
            for (int i = 0; i < ids.size(); ++i)
                sql += (i ? ",?" : "?") + QByteArray::number(i + 2);
            sql += ")";
            sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        }
        sqlite3_bind_int(stmt, 1, kYear);
        for (int i = 0; i < ids.size(); ++i)
            sqlite3_bind_int64(stmt, i + 2, ids[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("mark: %s", sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    };
    // Copies the bytes, since SQLite's pointer is valid only until the statement moves on. NULL
    // becomes an empty array.
    auto text = [](sqlite3_stmt* s, int c) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                          sqlite3_column_bytes(s, c));
    };
    QList<qint64> ids;
    while (customers.row())
        ids << sqlite3_column_int64(customers, 0);
    for (const qint64 customer : ids) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(planned, 1, customer);
        sqlite3_bind_int(planned, 2, kYear);
        // The months are buffered and the query reset before any write, because marking updates
        // the very table the query reads.
        QList<AnchorMonth> months;
        while (planned.row()) {
            if (!DueRule::IsDue(kYear, sqlite3_column_int(planned, 12), sqlite3_column_int(planned, 13)))
                continue;
            // NULL needs its own test: sqlite3_column_int would return 0 for it, which would pass
            // as an earlier year.
            if (sqlite3_column_type(planned, 14) == SQLITE_NULL || sqlite3_column_int(planned, 14) >= kYear)
                continue;
            // The values follow the member order of AnchorMonth, not the column order of the
            // query; the two must be changed together.
            months.append({sqlite3_column_int64(planned, 0), sqlite3_column_int64(planned, 1),
                           sqlite3_column_int64(planned, 5), sqlite3_column_int64(planned, 9),
                           sqlite3_column_int(planned, 3), sqlite3_column_int(planned, 4),
                           sqlite3_column_int(planned, 10), sqlite3_column_double(planned, 6),
                           sqlite3_column_double(planned, 7), sqlite3_column_double(planned, 8),
                           text(planned, 2), text(planned, 11), text(planned, 15)});
        }
        sqlite3_reset(planned);
        // Months first to end - 1 belong to one planned line. With four due months on the first
        // line, first is 0 and end is 4, where the next line starts.
        for (int first = 0; first < months.size();) {
            int end = first;
            while (end < months.size() && months[end].soll == months[first].soll)
                ++end;
            const AnchorMonth& head = months[first];
            sqlite3_bind_int64(findLine, 1, head.soll);
            sqlite3_bind_int64(findLine, 2, customer);
            // 0 stands for "no performed line yet" and leads to the insert below.
            qint64 line = findLine.row() ? sqlite3_column_int64(findLine, 0) : 0;
            sqlite3_reset(findLine);
            if (line == 0) {
                sqlite3_bind_int64(insertLine, 1, head.plId);
                sqlite3_bind_int64(insertLine, 2, head.soll);
                // SQLITE_STATIC makes SQLite use the buffer without copying it; months stays
                // unchanged until the statement has run.
                sqlite3_bind_text(insertLine, 3, head.lnr.constData(), int(head.lnr.size()), SQLITE_STATIC);
                sqlite3_bind_int64(insertLine, 4, customer);
                sqlite3_bind_int(insertLine, 5, head.lfdNr);
                sqlite3_bind_int(insertLine, 6, head.gruppe);
                sqlite3_bind_int64(insertLine, 7, head.bauart);
                sqlite3_bind_double(insertLine, 8, head.preis);
                // The surcharge is stored as an amount here and as a percentage in
                // ZuschlagProzent: a price of 10 with 5 percent gives 0.5 and 5.
                sqlite3_bind_double(insertLine, 9, head.preis * head.zuschlag / 100);
                sqlite3_bind_double(insertLine, 10, head.menge);
                sqlite3_bind_double(insertLine, 11, head.zuschlag);
                insertLine.run(db);
                // Must be read before the next insert on this connection, which would replace the
                // value.
                line = sqlite3_last_insert_rowid(db);
            }
            sqlite3_bind_int64(findMonths, 1, line);
            sqlite3_bind_int(findMonths, 2, kYear);
            QHash<int, qint64> existing;
            while (findMonths.row())
                existing.insert(sqlite3_column_int(findMonths, 1), sqlite3_column_int64(findMonths, 0));
            sqlite3_reset(findMonths);
            QList<qint64> marked;
            for (int i = first; i < end; ++i) {
                const AnchorMonth& m = months[i];
                // New months are also added to existing, so two planned rows for the same month
                // give one performed month.
                if (!existing.contains(m.monat)) {
                    sqlite3_bind_double(insertMonth, 1, m.preis);
                    sqlite3_bind_int64(insertMonth, 2, line);
                    sqlite3_bind_int(insertMonth, 3, kYear);
                    sqlite3_bind_int(insertMonth, 4, m.monat);
                    sqlite3_bind_text(insertMonth, 5, m.code.constData(), int(m.code.size()), SQLITE_STATIC);
                    // Turns the empty array that stands for a NULL date back into NULL.
                    if (m.datum.isEmpty())
                        sqlite3_bind_null(insertMonth, 6);
                    else
                        sqlite3_bind_text(insertMonth, 6, m.datum.constData(), int(m.datum.size()),
                                          SQLITE_STATIC);
                    // An upper-case code counts as done: 'K' stores -1, 'k' stores 0.
                    sqlite3_bind_int(insertMonth, 7, m.code == m.code.toUpper() ? -1 : 0);
                    sqlite3_bind_double(insertMonth, 8, m.menge);
                    insertMonth.run(db);
                    existing.insert(m.monat, sqlite3_last_insert_rowid(db));
                }
                // Marked even if the month already existed; otherwise it would be read as open in
                // the next run for this year.
                marked << m.detail;
            }
            mark(marked);
            first = end;
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // SQLite does not fully close a connection while statements on it are unfinalized.
    for (sqlite3_stmt* stmt : std::as_const(marks))
        sqlite3_finalize(stmt);
}

// Copying the firm and opening the connection are not timed. The copy comes first, as it replaces
// the file the connection opens.
void AnchorGenerateYearCApi(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        SqliteConnection connection(clsDatabase::CurrentCompanyDatabasePath());
        state.ResumeTiming();
        anchorRun(connection.file().handle());
    }
}
BENCHMARK(AnchorGenerateYearCApi)->Unit(benchmark::kSecond)->Iterations(1);

// --- One customer -----------------------------------------------------------------

// The re-generation the plan editor runs when the user leaves a customer:
// the customer's open months of the year go and are generated again (the
// first visit of a customer finds none and generates them).
void RegenerateOneCustomer(benchmark::State& state) {
    fixture();
    freshFirm();
    // Tariff-calculated up to the end of the year before: one year is rebuilt.
    clsDatabase().GetConnection().Execute(QStringLiteral("UPDATE FS SET Abrechnungsjahr = 2027"));
    clsDatabase().GetConnection().Execute(
        QStringLiteral("UPDATE DS SET FaktJahr = 2026, TarifberJahr = 2026, TarifberMonat = 12"));
    // Multiples of four are skipped because those customers pay flat rates. 200 iterations over
    // ten customers make 20 visits each, of which the first generates without finding open months.
    const QList<qint64> customers{1, 2, 3, 5, 6, 7, 9, 10, 11, 13};
    int i = 0;
    clsDL_Soll plan; // the plan editor keeps its object while it is open
    for (auto _ : state) {
        // Selects the customer the following call works on, and its cost is part of the measured
        // time.
        plan.InitializeForDS(customers[i]);
        benchmark::DoNotOptimize(plan.Aendere_IST_Saetze());
        i = (i + 1) % customers.size();
    }
}
BENCHMARK(RegenerateOneCustomer)->Unit(benchmark::kMillisecond)->Iterations(200);

void PlanListOfOneCustomer(benchmark::State& state) {
    fixture();
    freshFirm();
    clsDL_Soll plan;
    qint64 customer = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan.InitializeForDS(customer));
        // Steps through IDs 1 to Customers() and wraps: of 20,000 customers, 1 leads to 2 and
        // 20,000 back to 1. 500 iterations thus read a different customer each time.
        customer = customer % BenchFirm::Customers() + 1;
    }
}
BENCHMARK(PlanListOfOneCustomer)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
