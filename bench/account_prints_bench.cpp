// The account prints on the benchmark firm (20,000 customers, about 500,000
// account lines), each beside an anchor that runs the same statement through
// SQLite's C API: the balance list read as the report engine reads it, the
// account form up to its first page of rows, the export of every line, and
// a purge that reaches 300,000 lines in one transaction.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/util/Cents.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "dunning/AccountExport.h"
#include "dunning/AccountPrintChoice.h"
#include "dunning/LedgerPurge.h"
#include "ledger/LedgerCodes.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The day has to agree with the literals in anchorSql and in the statement of
// AnchorExportAccounts, which spell it out as text; change all of them together.
const QDate kUpTo(2030, 12, 31);

// Members are destroyed in reverse order of declaration: program lets go of its database before
// the temporary folder is removed, and env, built first, goes last.
struct Fixture {
    TestEnvironment env;
    QTemporaryDir folder;
    QString firm;
    QDate purgeDay;
    Fixture() {
        firm = BenchLedger::Ensure({});
        const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
        // QFile::copy does not overwrite an existing file, so an old copy has to go first. Its
        // -wal and -shm go too, because SQLite would otherwise find a log beside the new file that
        // does not belong to it.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company + QLatin1String(suffix));
        if (!QFile::copy(firm, company))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy carries over the permissions of its source, so a read-only firm would give a
        // company file nobody can write.
        QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The day up to which 300,000 lines lie (for 20,000 customers).
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(company);
        // The lines are sorted by date and all but one of the wanted number skipped: for 300,000
        // the offset is 299,999, which lands on the 300,000th line. Further lines of that same day
        // fall under the purge as well, so it can reach somewhat more. With fewer lines than that
        // there is no row and purgeDay stays a null date.
        PreparedStatement day(file->handle(),
                              "SELECT BelegDatum FROM KT ORDER BY BelegDatum LIMIT 1 OFFSET ?1");
        sqlite3_bind_int(day, 1, BenchFirm::Scaled(300000) - 1);
        if (day.row())
            purgeDay = QDate::fromString(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(day, 0))).left(10),
                Qt::ISODate);
        program = std::make_unique<clsDatabase>(company);
    }
    std::unique_ptr<clsDatabase> program;
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
    // A fresh copy of the firm for a run that writes.
    QString copy(const QString& name) const {
        // The copy is taken from the firm and not from the company file, so each run that writes
        // starts from the same data. A second call with the same name replaces the earlier file,
        // so whoever had that one open must have closed it.
        const QString path = folder.filePath(name);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        if (!QFile::copy(firm, path))
            qFatal("cannot copy the benchmark firm");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

// A local static is built at the first call, which happens inside a benchmark and not while the
// BENCHMARK lines register at program start. All benchmarks of the run share this one object and
// its company file.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Only the form and the two days are set, the rest stays as AccountPrintChoice starts out. The
// first day is the zero day of OLE dates, early enough to leave the range open at its lower end.
AccountPrintChoice allCustomers(AccountPrintChoice::Form form) {
    AccountPrintChoice choice;
    choice.form = form;
    choice.datumVon = QDate(1899, 12, 30);
    choice.datumBis = kUpTo;
    return choice;
}

// The statement as SQLite reads it: the one date literal as ISO text.
QByteArray anchorSql(QString sql) {
    // This is a plain text replacement, so the literals must match character for character in
    // month/day/year order. SQLite does not know dates between # signs and would refuse a
    // statement in which one is left.
    sql.replace(QStringLiteral("#12/31/2030#"), QStringLiteral("'2030-12-31'"));
    sql.replace(QStringLiteral("#12/30/1899#"), QStringLiteral("'1899-12-30'"));
    return sql.toUtf8();
}

// The count never equals the default of -1, so the loop then runs to the end. With a limit of 60
// it reads 60 rows and has already moved on to the 61st when it stops. DoNotOptimize keeps the
// compiler from dropping the read of the first column.
long readAll(Recordset& rows, long limit = -1) {
    long count = 0;
    for (; !rows.Eof() && count != limit; rows.MoveNext()) {
        benchmark::DoNotOptimize(rows.Value(0));
        ++count;
    }
    return count;
}

// --- The balance list ---------------------------------------------------------------------

void BalanceList(benchmark::State& state) {
    // Called for its effect alone: the first call copies the firm and opens it, which must not
    // fall into the timed loop.
    fixture();
    const QString sql =
        AccountPrintStatement::Print(allCustomers(AccountPrintChoice::Form::Saldenliste))->sql;
    long rows = 0;
    for (auto _ : state) {
        // Each iteration makes its own clsDatabase, so its construction and the opening of the
        // recordset count towards the time.
        clsDatabase db;
        RecordsetPtr records = db.GetConnection().OpenForwardOnly(sql);
        // Assigned and not added up, so the counter shows the rows of one pass.
        rows = readAll(*records);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BalanceList)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorBalanceList(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    const QByteArray sql =
        anchorSql(AccountPrintStatement::Print(allCustomers(AccountPrintChoice::Form::Saldenliste))->sql);
    PreparedStatement balances(file->handle(), sql.constData());
    for (auto _ : state) {
        while (balances.row())
            benchmark::DoNotOptimize(sqlite3_column_int64(balances, 0));
        // A statement that has run to its end has to be reset before the next iteration can step
        // through it from the first row.
        sqlite3_reset(balances);
    }
}
BENCHMARK(AnchorBalanceList)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The account form up to its first page --------------------------------------------------

constexpr long kFirstPageRows = 60;

void AccountFormFirstPage(benchmark::State& state) {
    fixture();
    const QString sql = AccountPrintStatement::Print(allCustomers(AccountPrintChoice::Form::Kontenform))->sql;
    // The peak is set back after the fixture and the statement text are done, so that their memory
    // does not hide that of the loop. The growth is the highest resident size since then (VmHWM)
    // less the resident size just before the loop (VmRSS); 104,000 against 100,000 would give
    // 4,000.
    PeakMemory::resetPeak();
    const long before = PeakMemory::readKb("VmRSS:");
    for (auto _ : state) {
        clsDatabase db;
        RecordsetPtr records = db.GetConnection().OpenForwardOnly(sql);
        readAll(*records, kFirstPageRows);
    }
    state.counters["peakGrowthKB"] = double(PeakMemory::readKb("VmHWM:") - before);
}
BENCHMARK(AccountFormFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorAccountFormFirstPage(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    const QByteArray sql =
        anchorSql(AccountPrintStatement::Print(allCustomers(AccountPrintChoice::Form::Kontenform))->sql);
    for (auto _ : state) {
        // The statement is left after 60 rows, so each iteration prepares a new one, and preparing
        // counts towards the time.
        PreparedStatement lines(file->handle(), sql.constData());
        // The row number is tested first, so no 61st row is asked for.
        for (long row = 0; row < kFirstPageRows && lines.row(); ++row)
            benchmark::DoNotOptimize(sqlite3_column_int64(lines, 0));
    }
}
BENCHMARK(AnchorAccountFormFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The export of every line ----------------------------------------------------------------

void ExportAccounts(benchmark::State& state) {
    Fixture& f = fixture();
    const AccountPrintChoice choice = allCustomers(AccountPrintChoice::Form::Kontenform);
    const QString sql = *AccountPrintStatement::Export(choice);
    clsLLVariablen variables;
    // The variables come from the same choice as the statement and are filled once, outside the
    // timed loop.
    AccountPrintStatement::AddVariables(variables, choice);
    const QString path = f.folder.filePath(QStringLiteral("Konten.txt"));
    for (auto _ : state) {
        clsDatabase db;
        AccountExport::Write(db.GetConnection(), sql, variables, false, path);
    }
    // Read from the finished file after the loop, so it is the size of one export and not the sum
    // of the iterations.
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(ExportAccounts)->Unit(benchmark::kMillisecond)->Iterations(2);

// SQLite hands back a null pointer for NULL, which becomes an empty field in the line.
QString anchorText(sqlite3_stmt* rows, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
    return text ? QString::fromUtf8(text) : QString();
}

void AnchorExportAccounts(benchmark::State& state) {
    Fixture& f = fixture();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    // The code below reads the columns by position, from 0 for KNR to 10 for Betrag, so the list
    // and those numbers must change together. The condition on KT.BelegDatum drops customers
    // without a line, since NULL fails the comparison.
    PreparedStatement rows(
        file->handle(), "SELECT DS.KNR, DS.Name1, DS.Vorname, DS.Name2, KT.BelegDatum, KT.BK, KT.BelegNr, "
                        "KT.BelegArt, KT.RechNr, KT.Journalzeile, KT.Betrag FROM DS LEFT JOIN KT ON DS.ID = "
                        "KT.KundenNr WHERE KT.BelegDatum <= '2030-12-31' ORDER BY DS.KNR, KT.BelegDatum");
    const QString path = f.folder.filePath(QStringLiteral("Anchor.txt"));
    for (auto _ : state) {
        // Opening with WriteOnly truncates the file, so the second iteration writes it anew
        // instead of appending.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray buffer;
        while (rows.row()) {
            const QString amount =
                Globales::Format(Cents::fromAmount(sqlite3_column_double(rows, 10)).toDouble(), "###,##0.00");
            // The side decides which of the last two columns takes the amount. The other stays
            // empty but keeps its tab, so each line has the same number of fields.
            const bool credit = Ledger::SideOf(anchorText(rows, 7)) == Ledger::Side::Credit;
            const QString line =
                anchorText(rows, 0) + '\t' + anchorText(rows, 1) + '\t' + anchorText(rows, 2) + '\t' +
                anchorText(rows, 3) + '\t' +
                QDate::fromString(anchorText(rows, 4).left(10), Qt::ISODate).toString("dd.MM.yyyy") + '\t' +
                anchorText(rows, 5) + '\t' + Globales::Format(sqlite3_column_int64(rows, 6), "000000") +
                '\t' + anchorText(rows, 7) + '\t' + anchorText(rows, 8) + '\t' +
                Globales::Format(sqlite3_column_int64(rows, 9), "000000") + '\t' +
                (credit ? QString() : amount) + '\t' + (credit ? amount : QString()) +
                QStringLiteral("\t\r\n");
            buffer += Globales::Windows1252Bytes(line);
            // Lines are collected and written in blocks of a little over 1 MiB (1,048,576 bytes);
            // what is left after the last row is written behind the loop.
            if (buffer.size() > (1 << 20)) {
                out.write(buffer);
                buffer.clear();
            }
        }
        out.write(buffer);
        sqlite3_reset(rows);
    }
}
BENCHMARK(AnchorExportAccounts)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- The purge ------------------------------------------------------------------------------

void PurgeAccounts(benchmark::State& state) {
    Fixture& f = fixture();
    LedgerPurge::Result result;
    for (auto _ : state) {
        // The purge deletes its lines, so a second run on the same file would find nothing to do.
        // Each iteration gets a fresh copy, made and opened while the clock stands.
        state.PauseTiming();
        const QString path = f.copy(QStringLiteral("purge.db"));
        auto db = std::make_unique<clsDatabase>(path);
        state.ResumeTiming();
        result = LedgerPurge::Run(*db, f.purgeDay, QString());
        state.PauseTiming();
        // Closing is kept out of the time and has to come before the next iteration replaces the
        // file. The clock is started again afterwards, because the next iteration begins by
        // pausing it.
        db.reset();
        state.ResumeTiming();
    }
    state.counters["deleted"] = double(result.deletedLines);
    state.counters["balanceLines"] = double(result.balanceLines);
}
BENCHMARK(PurgeAccounts)->Unit(benchmark::kMillisecond)->Iterations(2);

void AnchorPurgeAccounts(benchmark::State& state) {
    Fixture& f = fixture();
    // These three arrays are bound with SQLITE_STATIC, which makes SQLite keep the pointer and not
    // the text. They must stay alive and unchanged as long as the statements use them.
    const QByteArray day = f.purgeDay.toString(Qt::ISODate).toUtf8();
    const QByteArray next = f.purgeDay.addDays(1).toString(Qt::ISODate).toUtf8();
    const QByteArray reference = "Saldo per " + f.purgeDay.toString("dd.MM.yyyy").toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = f.copy(QStringLiteral("anchor.db"));
        std::shared_ptr<DatabaseFile> file = DatabaseFile::open(path);
        sqlite3* db = file->handle();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        {
            // The sums have to be written before the lines they are made of are deleted. The new
            // line is dated the day after: for a purge up to 31.12.2024 it lies on 2025-01-01, so
            // the DELETE with its <= leaves it alone. A customer whose lines add up to 0 in both
            // currencies, such as 10.00 and -10.00, gets none.
            PreparedStatement sums(
                db, "INSERT INTO KT (KundenNr, RechNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, "
                    "BetragATS, Journalzeile, Storniert) SELECT KT.KundenNr, ?3, ?2, 0, 99999, 'SD', "
                    "sum(round(KT.Betrag, 2)), sum(round(KT.BetragATS, 2)), 0, 0 FROM DS JOIN KT ON "
                    "DS.ID = KT.KundenNr WHERE KT.BelegDatum <= ?1 GROUP BY KT.KundenNr HAVING "
                    "sum(round(KT.Betrag, 2)) <> 0 OR sum(round(KT.BetragATS, 2)) <> 0");
            sqlite3_bind_text(sums, 1, day.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(sums, 2, next.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(sums, 3, reference.constData(), -1, SQLITE_STATIC);
            sums.run(db);
            // Limited to customers in DS, as the join above is, so that no line is deleted whose
            // amount did not go into a balance line. The inner block ends here and takes both
            // statements with it before the COMMIT.
            PreparedStatement lines(
                db, "DELETE FROM KT WHERE BelegDatum <= ?1 AND KundenNr IN (SELECT ID FROM DS)");
            sqlite3_bind_text(lines, 1, day.constData(), -1, SQLITE_STATIC);
            lines.run(db);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorPurgeAccounts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
