/*
 * Collects run statistics per SQL text through SQLite's profile trace. StartWhenAsked registers
 * attach as an automatic extension, which SQLite calls for each connection opened afterwards, so
 * it has to run before the databases are opened. From then on finished adds up each completed run
 * under the mutex, and Print sorts the totals into three tables.
 */
#include "bench/firm/StatementProfile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>

namespace StatementProfile {
namespace {

struct Counts {
    qint64 runs = 0;
    qint64 fullScanSteps = 0;
    qint64 sorts = 0;
    qint64 autoIndexes = 0;
    qint64 nanoseconds = 0;
};

// Rows per table; 0, also the result of an unset or non-numeric variable, turns everything off.
int wanted = 0;
std::mutex guard;
QHash<QByteArray, Counts>& counted() {
    static QHash<QByteArray, Counts> counts;
    return counts;
}

// The text keeps its placeholders, so runs that differ only in bound values share one entry.
int finished(unsigned /*type*/, void* /*context*/, void* statement, void* elapsed) {
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const char* sql = sqlite3_sql(stmt);
    if (!sql)
        return 0;
    const std::lock_guard<std::mutex> lock(guard);
    Counts& counts = counted()[QByteArray(sql)];
    ++counts.runs;
    // The last argument sets SQLite's counter back to 0. Without it a reused statement would be
    // counted cumulatively: two runs of 500 steps would add 500 + 1000.
    counts.fullScanSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    counts.sorts += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 1);
    counts.autoIndexes += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_AUTOINDEX, 1);
    counts.nanoseconds += qint64(*static_cast<sqlite3_int64*>(elapsed));
    return 0;
}

int attach(sqlite3* db, char** /*error*/, const sqlite3_api_routines* /*api*/) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &finished, nullptr);
    return SQLITE_OK;
}

// Takes no lock itself: Print already holds the mutex, which is not recursive.
void printTop(const char* title, bool (*before)(const Counts&, const Counts&), qint64 minimumRuns = 0) {
    QList<QPair<QByteArray, Counts>> rows;
    for (auto it = counted().cbegin(); it != counted().cend(); ++it)
        if (it.value().runs >= minimumRuns)
            rows.append({it.key(), it.value()});
    std::sort(rows.begin(), rows.end(),
              [before](const auto& a, const auto& b) { return before(a.second, b.second); });
    std::printf("\nStatements by %s:\n%10s %14s %8s %6s %10s  %s\n", title, "runs", "full-scan", "sorts",
                "auto", "ms", "statement");
    for (qsizetype i = 0; i < std::min<qsizetype>(wanted, rows.size()); ++i) {
        const Counts& c = rows[i].second;
        std::printf("%10lld %14lld %8lld %6lld %10.1f  %s\n", c.runs, c.fullScanSteps, c.sorts, c.autoIndexes,
                    double(c.nanoseconds) / 1e6, rows[i].first.simplified().left(400).constData());
    }
}

} // namespace

void StartWhenAsked() {
    wanted = qEnvironmentVariableIntValue("RUVOL_BENCH_STATEMENTS");
    // SQLite declares the parameter as a function without arguments but calls it with the three
    // that attach takes, hence the cast.
    if (wanted > 0)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&attach));
}

void Print() {
    if (wanted <= 0)
        return;
    const std::lock_guard<std::mutex> lock(guard);
    printTop("full-scan steps",
             [](const Counts& a, const Counts& b) { return a.fullScanSteps > b.fullScanSteps; });
    printTop("time", [](const Counts& a, const Counts& b) { return a.nanoseconds > b.nanoseconds; });
    // Run once per customer or document: a full scan among these grows a
    // run with the square of the firm.
    printTop("full-scan steps, of those run at least 100 times",
             [](const Counts& a, const Counts& b) { return a.fullScanSteps > b.fullScanSteps; }, 100);
    std::fflush(stdout);
}

} // namespace StatementProfile
