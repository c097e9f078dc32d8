// The statistics of the customer accounts on the benchmark firms: the
// turnover month crosstab and the customer turnover with a comparison year
// over the account sheet of the ledger firm (500,000 lines), and the
// service statistics per customer over one year of the services firm
// (800,000 performed months). Each statement is read to its last row
// through the program's database layer as the list print reads it (forward
// only, every column of every row), beside an anchor that steps the same
// translated statement through SQLite's C API.
#include "accounts/AccountTurnover.h"
#include "accounts/ServiceCustomerStatistics.h"
#include "bench/firm/BenchMain.h"
#include "bench/ledger/BenchLedger.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/JetTranslator.h"
#include "core/db/Recordset.h"
#include "core/db/SqliteConnection.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

struct Firms {
    TestEnvironment env;
    QString ledger, services;
    Firms() {
        // Copies, so that the kept firms stay untouched by the connections.
        ledger = env.file(QStringLiteral("ledger.db"));
        services = env.file(QStringLiteral("services.db"));
        if (!QFile::copy(BenchLedger::Ensure({}), ledger) ||
            !QFile::copy(BenchServices::Ensure({}), services))
            qFatal("cannot copy the benchmark firms");
        for (const QString& file : {ledger, services})
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The services firm's year is generated but not yet priced; the
        // statistics count only performed and priced months.
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(services).constData(), &db) != SQLITE_OK)
            qFatal("cannot open the services firm");
        JetFunctions::registerAll(db);
        if (sqlite3_exec(db,
                         "UPDATE DLIstDetail SET Tarifberechnet = -1, Betrag = 10 + (ID_DLDetail % 90), "
                         "Preis = 10 + (ID_DLDetail % 90)",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("cannot price the services firm's year: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
    }
};

Firms& firms() {
    static Firms f;
    return f;
}

AccountTurnover::Request turnover(bool months) {
    AccountTurnover::Request r;
    r.main = {QDate(2025, 1, 1), QDate(2025, 12, 31)};
    r.comparison = {QDate(2024, 1, 1), QDate(2024, 12, 31)};
    r.months = months;
    r.customers = true;
    r.withComparison = true;
    return r;
}

QString monthCrosstab() {
    return AccountTurnover::Build(turnover(true)).sql;
}

QString customerTurnover() {
    return AccountTurnover::Build(turnover(false)).sql;
}

QString serviceStatistics() {
    ServiceCustomerStatistics::Request r;
    r.period = {2026, 1, 2026, 12};
    r.grouping = 4;
    r.key = QStringLiteral("LNRKNR");
    return ServiceCustomerStatistics::Build(r).sql;
}

// Every row and column through the recordset the list print opens for its
// rows (clsDatabase::ADORecordsetForwardOnly).
void readThroughTheProgram(benchmark::State& state, const QString& firm, const QString& sql) {
    qint64 rows = 0;
    for (auto _ : state) {
        SqliteConnection connection(firm);
        RecordsetPtr rs = connection.OpenForwardOnly(sql);
        const int columns = rs->FieldNames().size();
        for (rows = 0; !rs->Eof(); rs->MoveNext(), ++rows)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(rs->Value(c));
    }
    state.counters["rows"] = double(rows);
}

// The same statement, translated once, stepped through the C API.
void readThroughTheCApi(benchmark::State& state, const QString& firm, const QString& jet) {
    const JetStatement statement = SqliteConnection(firm).file().translator().translateUncached(jet);
    // A crosstab with its month columns named runs as one query.
    const QString sql = statement.crosstab
                            ? JetStatement::crosstabSql(*statement.crosstab, statement.crosstab->fixedValues,
                                                        statement.crosstab->fixedNames)
                            : statement.sql;
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(firm).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            qFatal("open: %s", sqlite3_errmsg(db));
        JetFunctions::registerAll(db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(db));
        for (rows = 0; sqlite3_step(stmt) == SQLITE_ROW; ++rows)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    state.counters["rows"] = double(rows);
}

void BM_TurnoverMonthCrosstab(benchmark::State& state) {
    readThroughTheProgram(state, firms().ledger, monthCrosstab());
}
BENCHMARK(BM_TurnoverMonthCrosstab)->Unit(benchmark::kMillisecond);

void BM_TurnoverMonthCrosstabThroughTheCApi(benchmark::State& state) {
    readThroughTheCApi(state, firms().ledger, monthCrosstab());
}
BENCHMARK(BM_TurnoverMonthCrosstabThroughTheCApi)->Unit(benchmark::kMillisecond);

void BM_CustomerTurnoverWithComparison(benchmark::State& state) {
    readThroughTheProgram(state, firms().ledger, customerTurnover());
}
BENCHMARK(BM_CustomerTurnoverWithComparison)->Unit(benchmark::kMillisecond);

void BM_CustomerTurnoverWithComparisonThroughTheCApi(benchmark::State& state) {
    readThroughTheCApi(state, firms().ledger, customerTurnover());
}
BENCHMARK(BM_CustomerTurnoverWithComparisonThroughTheCApi)->Unit(benchmark::kMillisecond);

void BM_ServiceStatisticsOverAYear(benchmark::State& state) {
    readThroughTheProgram(state, firms().services, serviceStatistics());
}
BENCHMARK(BM_ServiceStatisticsOverAYear)->Unit(benchmark::kMillisecond);

void BM_ServiceStatisticsOverAYearThroughTheCApi(benchmark::State& state) {
    readThroughTheCApi(state, firms().services, serviceStatistics());
}
BENCHMARK(BM_ServiceStatisticsOverAYearThroughTheCApi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
