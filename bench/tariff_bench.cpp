// The tariff on the benchmark firm (a Wien firm of 20,000 customers with a
// year of performed services, 800,000 done months not yet priced): the
// permanent run of the year over all customers through TariffRun (also for
// a Tirol and an Oberösterreich firm of the same size, whose rules ask the
// database per customer: Tirol counts each sweep line's months, Oberösterreich
// the customer's sweep months), in rounds alternating with an anchor that
// makes the selection and the row updates of the same months through
// prepared statements of SQLite's C API with a commit per customer; the run
// through its window, and the anchor's selection alone; then a store-mode
// pricing of one customer's plan.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "tariff/TariffRun.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/frmTarifberechnung.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kYear = 2026;

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

QString freshFirm(const QString& firm = fixture().firm) {
    BenchServices::InstallAsCompany(firm);
    return clsDatabase::CurrentCompanyDatabasePath();
}

// The same firm in another federal state, built once.
QString firmInState(int bundesland) {
    fixture();
    static QMap<int, QString> firms;
    auto it = firms.find(bundesland);
    if (it == firms.end())
        it = firms.insert(bundesland, BenchServices::Ensure({.bundesland = bundesland}));
    return *it;
}

qint64 pricedMonths(clsDatabase& db) {
    return db.GetConnection()
        .Execute(QStringLiteral("SELECT Count(*) FROM DLIstDetail WHERE Tarifberechnet = True"))
        ->Value(0)
        .toLongLong();
}

void anchorRun(sqlite3* db, bool write);

// The permanent run of the year over all customers through TariffRun, in
// rounds with the anchor on the same firm, each on a fresh copy of it.
void permanentRunAllCustomers(benchmark::State& state, const QString& firm, const QString& title) {
    QString path;
    double medianMs = 0;
    double customers = 0;
    double priced = 0;
    bool failed = false;
    const auto fresh = [&path, &firm] { path = freshFirm(firm); };
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = fresh,
        .run =
            [&] {
                clsDatabase db(path);
                TariffRun run(db);
                QList<qint64> starts;
                QElapsedTimer clock;
                QObject::connect(&run, &TariffRun::Kunde,
                                 [&](int, int, const QString&) { starts << clock.nsecsElapsed(); });
                clock.start();
                const TariffRun::Result result = run.Run({.BisMonat = QDate(kYear, 12, 1)});
                starts << clock.nsecsElapsed();
                QList<qint64> durations;
                for (int i = 1; i < starts.size(); ++i)
                    durations << starts[i] - starts[i - 1];
                std::sort(durations.begin(), durations.end());
                medianMs = durations.isEmpty() ? 0 : durations[durations.size() / 2] / 1e6;
                customers = result.count(TariffOutcome::Priced);
                priced = static_cast<double>(pricedMonths(db));
                failed = failed || result.count(TariffOutcome::Failed) > 0;
            }};
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"), .prepare = fresh, .run = [&path] {
                                           SqliteConnection connection(path);
                                           anchorRun(connection.file().handle(), true);
                                       }};
    AlternatingRuns::RunAsBenchmark(state, title, {program, anchor});
    if (failed)
        state.SkipWithError("customers failed");
    state.counters["customers"] = customers;
    state.counters["months"] = priced;
    state.counters["median_ms"] = medianMs;
}
void PermanentRunAllCustomers(benchmark::State& state) {
    permanentRunAllCustomers(state, fixture().firm, QStringLiteral("tariff run, Wien"));
}
BENCHMARK(PermanentRunAllCustomers)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void PermanentRunAllCustomersTirol(benchmark::State& state) {
    permanentRunAllCustomers(state, firmInState(6), QStringLiteral("tariff run, Tirol"));
}
BENCHMARK(PermanentRunAllCustomersTirol)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void PermanentRunAllCustomersOberoesterreich(benchmark::State& state) {
    permanentRunAllCustomers(state, firmInState(4), QStringLiteral("tariff run, Oberoesterreich"));
}
BENCHMARK(PermanentRunAllCustomersOberoesterreich)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The same run started from its window (headless; the backup question is
// answered "Nein").
void PermanentRunThroughWindow(benchmark::State& state) {
    fixture();
    double priced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshFirm();
        clsDatabase(path).GetConnection().Execute(
            QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name) VALUES (1, 'Geselle 1')"));
        frmTarifberechnung window;
        window.show();
        window.dtpDatum->setDate(QDate(kYear, 12, 1));
        fixture().env.interaction().answerMessage(MsgResult::No);
        state.ResumeTiming();
        window.button(QStringLiteral("ENTER"))->trigger();
        state.PauseTiming();
        clsDatabase db(path);
        priced = static_cast<double>(pricedMonths(db));
        state.ResumeTiming();
    }
    state.counters["months"] = priced;
}
BENCHMARK(PermanentRunThroughWindow)->Unit(benchmark::kSecond)->Iterations(1);

// --- The anchor: the same selection and updates through the C API ----------------

struct AnchorMonth {
    qint64 id;
    double preis;
    int menge;
};

void anchorRun(sqlite3* db, bool write) {
    PreparedStatement customers(db,
                                "SELECT ID FROM DS WHERE AbrechArt = 0 AND NichtAbrechnen = 0 ORDER BY KNR");
    PreparedStatement months(
        db, "SELECT DLIstDetail.ID_DLDetail, DLIst.PL_ID, DLIst.LNRNr, DLIstDetail.IstVorgabe, "
            "DLIstDetail.Z1, DLIstDetail.Preis, DLIst.ZuschlagProzent FROM DLIst INNER JOIN DLIstDetail "
            "ON DLIst.ID = DLIstDetail.ID_DLIst WHERE ((DLIstDetail.Jahr < ?2 AND DLIstDetail.Monat <> 0) "
            "OR (DLIstDetail.Jahr = ?2 AND DLIstDetail.Monat BETWEEN 1 AND 12)) AND "
            "DLIstDetail.Durchgefuehrt <> 0 AND DLIstDetail.Tarifberechnet = 0 AND "
            "DLIstDetail.Fakturiert = 0 AND DLIst.KundenNr = ?1 ORDER BY DLIst.Gruppe, DLIst.LNRNr, "
            "DLIst.lfdNr, DLIstDetail.IstVorgabe DESC");
    PreparedStatement update(
        db, "UPDATE DLIstDetail SET Tarifberechnet = -1, Preis = ?2, Betrag = ?3, Zuschlag = 0, "
            "Rabatt = 0 WHERE ID_DLDetail = ?1 AND Fakturiert = 0");
    PreparedStatement moveMonth(db, "UPDATE DS SET TarifberJahr = ?2, TarifberMonat = 12 WHERE ID = ?1");
    QList<qint64> ids;
    while (customers.row())
        ids << sqlite3_column_int64(customers, 0);
    for (const qint64 customer : ids) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(months, 1, customer);
        sqlite3_bind_int(months, 2, kYear);
        QList<AnchorMonth> rows;
        while (months.row())
            rows.append({sqlite3_column_int64(months, 0), 10 + sqlite3_column_double(months, 5),
                         std::max(1, sqlite3_column_int(months, 4))});
        sqlite3_reset(months);
        if (write) {
            for (const AnchorMonth& m : rows) {
                sqlite3_bind_int64(update, 1, m.id);
                sqlite3_bind_double(update, 2, m.preis);
                sqlite3_bind_double(update, 3, m.preis * m.menge);
                update.run(db);
            }
            sqlite3_bind_int64(moveMonth, 1, customer);
            sqlite3_bind_int(moveMonth, 2, kYear);
            moveMonth.run(db);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// The selection part of the anchor alone.
void AnchorSelectionOnlyCApi(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteConnection connection(freshFirm());
        state.ResumeTiming();
        anchorRun(connection.file().handle(), false);
    }
}
BENCHMARK(AnchorSelectionOnlyCApi)->Unit(benchmark::kSecond)->Iterations(1);

// --- One customer in store mode ---------------------------------------------------

// What the sweep documents run per printed customer: its plan of the year
// priced into the store of priced lines.
void StoreModeOneCustomer(benchmark::State& state) {
    fixture();
    clsDatabase db(freshFirm());
    clsTarifberechnung engine;
    engine.Database(db);
    engine.Jahr(kYear);
    engine.Permanent(false);
    engine.VerwendeSoll(true);
    qint64 customer = 1;
    for (auto _ : state) {
        engine.KundeID(customer);
        if (!engine.BerechneTarifFuerKunden(0, 0))
            state.SkipWithError("the store run failed");
        customer = customer % 20000 + 1;
    }
}
BENCHMARK(StoreModeOneCustomer)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
