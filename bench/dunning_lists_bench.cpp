// The single-customer letters, the open-item lists and the open-item
// statistics on the benchmark firm of the dunning benchmark (20,000
// customers, 300,000 items, 40,000 unsettled), each beside its anchor, the
// same statement through SQLite's C API:
// - a single-customer dunning of 20 items, booked, and a payment reminder
//   of the same customer, before the print;
// - the dunning list and the open-item list over all customers (and a tenth)
//   as the report engine reads them, and 5,000 rows of the open-item list
//   (and 500) to PDF beside the same rows painted with QPdfWriter;
// - the level crosstab over every settled item and the late-payment list of
//   a year (all customers and a tenth).
// Peak memory is reported for every target.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PaintedPages.h"
#include "bench/firm/PdfWork.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/firm/ShippedForms.h"
#include "bench/ledger/BenchDunning.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/ListPrint.h"
#include "dunning/DunningFirm.h"
#include "dunning/OpenItemLists.h"
#include "dunning/OpenItemStatistics.h"
#include "dunning/SingleCustomerDunning.h"
#include "ledger/JournalPage.h"
#include "reports/ListPrinting.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsFormulare.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Sets both how many open items fresh() inserts and the line count singleLetter() demands of the
// finished letter, so the two cannot drift apart.
constexpr int kSingleItems = 20;

// Copies the text, because SQLite's pointer holds only until the statement steps on or is
// finalised. A NULL column arrives as a null pointer, which fromUtf8 turns into a null QString.
QString textAt(sqlite3_stmt* row, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
}

// Gives the first column of the first row as text. An empty result ends the process through
// qFatal, so a caller never has to handle a missing value.
QString firstValue(sqlite3* db, const char* sql) {
    PreparedStatement query(db, sql);
    if (!query.row())
        qFatal("no row in %s", sql);
    return textAt(query, 0);
}

// The temporary QByteArray lives until the end of the full expression, so the pointer from
// constData() stays valid during the whole inner call.
QString firstValue(sqlite3* db, const QString& sql) {
    return firstValue(db, sql.toUtf8().constData());
}

// State shared by the benchmarks: the path of the built firm, which serves only as the source for
// copies, and the customer numbers that cut the lists to size. Members are constructed in
// declaration order, so env and folder exist before the constructor body opens the first database.
struct Fixture {
    TestEnvironment env;
    QTemporaryDir folder;
    QString firm;
    QString tenthCustomer;   // a tenth of all customers up to here
    QString rows500, rows5000; // the open-item list up to here has about that many rows
    Fixture() {
        firm = BenchDunning::Ensure({});
        {
            // The inner block drops this reference to the built firm before fresh() copies the
            // file further down.
            const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
            // Of 20,000 customers: 2,000 customers, 500 and 5,000 rows.
            const auto offset = [](int rows) { return QString::number(BenchFirm::Scaled(rows) - 1); };
            // OFFSET counts from zero, hence the minus one in offset(). With 2000 the query skips
            // 1999 customers and returns the 2000th number, so a filter of KNR up to and including
            // it keeps those first 2000.
            tenthCustomer =
                firstValue(file->handle(),
                           QStringLiteral("SELECT KNR FROM DS ORDER BY KNR LIMIT 1 OFFSET ") + offset(2000));
            // The join gives one row per open item, so a customer number repeats as often as the
            // customer has open items. Cutting the list at the customer on row 500 takes in all
            // items of that customer, which is why the row counts are approximate.
            const QString openRows =
                QStringLiteral("SELECT DS.KNR FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID "
                               "WHERE OP.AusgleichsKZ = 0 ORDER BY DS.KNR LIMIT 1 OFFSET ");
            rows500 = firstValue(file->handle(), openRows + offset(500));
            rows5000 = firstValue(file->handle(), openRows + offset(5000));
        }
        ShippedForms::Install();
        clsFormulare().FillStandard();
        ListPrint::Install(ListPrinting::PrintJob);
        // Puts a company file in place even when no letter benchmark has run yet. The lists need
        // only the file, so the returned customer is dropped here.
        fresh();
    }
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
    // The firm as built, with one dunnable customer owing 20 due items.
    long fresh() const {
        // QFile::copy refuses to overwrite, so the old database has to go first. Its -wal and -shm
        // files must go with it, since SQLite would otherwise find the log of the previous copy
        // beside the new file.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company() + QLatin1String(suffix));
        if (!QFile::copy(firm, company()))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy takes over the permissions of its source. Setting owner read and write
        // explicitly keeps the updates below working even if the built firm is read-only.
        QFile(company()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(company());
        // The lowest matching ID makes the choice repeatable: each copy comes from the same
        // source, so each iteration works on the same customer.
        const long customer = firstValue(file->handle(), "SELECT ID FROM DS WHERE Mahnen <> 0 ORDER BY ID LIMIT 1")
                                  .toLong();
        // Clears the last dunning date, settles whatever the customer still owed and then adds
        // items k = 1 to 20, so exactly these are open. For k = 1 the item is number 900001, dated
        // 2026-03-02, due 2026-03-16, amount 101, 1389.79 in the ATS column, level 1. For k = 20
        // it is due 2026-04-04, amount 120, level 2. Levels cycle through 0, 1 and 2, and the due
        // dates lie well before the letter date in December.
        const QByteArray sql = QStringLiteral(
                                   "UPDATE DS SET DatumLetzteMahnung = NULL WHERE ID = %1; "
                                   "UPDATE OP SET AusgleichsKZ = -1 WHERE KundenNr = %1 AND AusgleichsKZ = 0; "
                                   "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                                   "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, "
                                   "Zahlungsbetrag, BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, "
                                   "FaelligDatumnetto, FaelligDatumSkto, Skonto, Inkasso) "
                                   "SELECT %1, date('2026-03-01', '+' || k || ' days'), 0, 900000 + k, 'RR', "
                                   "100 + k, 0, round((100 + k) * 13.7603, 2), 0, k % 3, 0, "
                                   "date('2026-03-15', '+' || k || ' days'), '1899-12-30', 0, 0 FROM n;")
                                   .arg(customer)
                                   .arg(kSingleItems)
                                   .toUtf8();
        char* error = nullptr;
        // sqlite3_exec runs the statements in order and stops at the first failure. Ending the
        // process there keeps a half-prepared customer from being measured.
        if (sqlite3_exec(file->handle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s", error);
        return customer;
    }
};

// Built on the first call and not during static initialisation, so the costly set-up happens only
// once a benchmark body asks for it. Later calls return the same object.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Benchmark argument 0 selects the small variant, a tenth of the data, and argument 1 the full
// one. The registrations with Arg(0) and Arg(1) rely on this.
bool tenth(const benchmark::State& state) {
    return state.range(0) == 0;
}

// --- The letters of one customer ------------------------------------------------------------

void singleLetter(benchmark::State& state, SingleCustomerDunning::Kind kind) {
    // Fetched before the loop so that a first-time build of the firm stays out of the measured
    // time.
    Fixture& f = fixture();
    double growthMb = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A letter writes to the database, so each iteration starts from a new copy. Otherwise the
        // second run would meet the customer as the first one left it.
        const long customer = f.fresh();
        // Declared inside the loop and after fresh(), so the database object opens on the new copy
        // and is destroyed before the next iteration removes that file.
        clsDatabase db;
        JournalPage page;
        // The peak is reset before the baseline is read, so the later VmHWM value covers only what
        // happens from here on. A baseline of 102400 kB and a peak of 112640 kB report a growth of
        // 10 MB.
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        const SingleCustomerDunning::Created created =
            SingleCustomerDunning::Create(db, page, {.kind = kind, .KundeID = customer, .BankID = 1, .DatumBis = {2026, 12, 13}});
        state.PauseTiming();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        // Counts the stored lines with the timer stopped, so the check costs no measured time. A
        // run that quietly left items out would look fast, and this turns it into an error.
        lines = double(db.GetConnection()
                           .Execute(QStringLiteral("SELECT Count(*) FROM MahnungDetail WHERE MahnungID = ") +
                                    QString::number(created.letterId))
                           ->Value(0)
                           .toLongLong());
        if (lines != kSingleItems) {
            // SkipWithError does not leave a range-based benchmark loop by itself, so the break
            // must follow it.
            state.SkipWithError("the letter does not list the 20 items");
            break;
        }
        // The library expects a running timer at the end of an iteration, and the next one starts
        // with PauseTiming().
        state.ResumeTiming();
    }
    // The variables are overwritten in each iteration, so the counters show the last one and not
    // an average.
    state.counters["lines"] = lines;
    state.counters["peak_growth_MB"] = growthMb;
}

void SingleCustomerDunning20Items(benchmark::State& state) {
    singleLetter(state, SingleCustomerDunning::Kind::Dunning);
}
// The iteration count is fixed because each iteration copies the whole firm outside the measured
// time. Left to itself, the library would repeat until enough timed work had added up.
BENCHMARK(SingleCustomerDunning20Items)->Unit(benchmark::kMillisecond)->Iterations(3);

void PaymentReminder20Items(benchmark::State& state) {
    singleLetter(state, SingleCustomerDunning::Kind::Reminder);
}
BENCHMARK(PaymentReminder20Items)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor: the customer's due items read, the letter, its lines, the
// raises, the stamp and (dunning only) the fee item with its journal and
// account-sheet lines and the two counters, in one transaction.
void anchorLetter(benchmark::State& state, bool dunning) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const long customer = f.fresh();
        // Opened after fresh(), on the new copy. The statements below are declared later than this
        // handle, so they are finalised before it is released.
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
        sqlite3* db = file->handle();
        state.ResumeTiming();
        // IMMEDIATE takes the write lock at once instead of at the first INSERT. One transaction
        // also means one commit for the whole letter instead of one per statement.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // All 20 prepared items pass: they are due between 2026-03-16 and 2026-04-04, are not
        // settled and have Inkasso 0, and the customer's last dunning date is NULL. The column
        // order matters, since the loop below reads by index from 0 (ID) to 7 (Mahnstufe).
        PreparedStatement items(
            db, "SELECT OP.ID, OP.BelegNr, OP.BelegDatum, OP.Betrag, OP.Zahlungsbetrag, OP.BetragATS, "
                "OP.ZahlungATS, OP.Mahnstufe FROM DS INNER JOIN OP ON DS.ID = OP.KundenNr WHERE OP.Inkasso = 0 "
                "AND DS.ID = ?1 AND OP.FaelligDatumnetto >= '1980-01-01' AND OP.FaelligDatumnetto <= '2026-12-03' "
                "AND OP.AusgleichsKZ = 0 AND (DS.DatumLetzteMahnung IS NULL OR DS.DatumLetzteMahnung <= "
                "'2026-11-29 10:00:00') AND DS.Mahnen <> 0 ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
        // The amount starts at 0 because the sum is known only after the items have been read; the
        // totals statement fills it in after the loop.
        PreparedStatement letter(db, "INSERT INTO Mahnung (KundenID, ErstellungsDatum, BankID, Mahnstufe, "
                                     "BetragEUR, Ausgegeben, Bankbeleg) VALUES (?1, '2026-12-13', 1, 1, 0, 0, 0)");
        PreparedStatement line(db, "INSERT INTO MahnungDetail (MahnungID, Zeile, OPID, Mahnstufe, Beleg, BelegDatum, "
                                   "BetragATS, BetragEUR, VerzugszinsenATS, VerzugszinsenEUR) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 0)");
        PreparedStatement raise(db, "UPDATE OP SET Mahnstufe = ?1 WHERE ID = ?2");
        PreparedStatement totals(db, "UPDATE Mahnung SET BetragEUR = ?1 WHERE ID = ?2");
        sqlite3_bind_int64(items, 1, customer);
        sqlite3_bind_int64(letter, 1, customer);
        letter.run(db);
        // Must be read before the first detail line is inserted, because that insert changes the
        // last row id of the connection.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        double open = 0;
        for (int zeile = 1; items.row(); ++zeile) {
            // A dunning prints and stores the next level, while a reminder keeps the present one.
            // The item with k = 1 stands at level 1, so it appears with 2 on a dunning and with 1
            // on a reminder.
            const int level = sqlite3_column_int(items, 7) + (dunning ? 1 : 0);
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_int(line, 2, zeile);
            sqlite3_bind_int64(line, 3, sqlite3_column_int64(items, 0));
            sqlite3_bind_int(line, 4, level);
            sqlite3_bind_int64(line, 5, sqlite3_column_int64(items, 1));
            // The source pointer belongs to the items statement and becomes invalid when that
            // steps on. SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(line, 6, reinterpret_cast<const char*>(sqlite3_column_text(items, 2)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 7, sqlite3_column_double(items, 5) - sqlite3_column_double(items, 6));
            sqlite3_bind_double(line, 8, sqlite3_column_double(items, 3) - sqlite3_column_double(items, 4));
            line.run(db);
            // Adds up the amount less payments. Over the 20 prepared items, 101 to 120 with
            // nothing paid, this comes to 2210.
            open += sqlite3_column_double(items, 3) - sqlite3_column_double(items, 4);
            // The update runs while the items query is still being stepped. It touches only
            // Mahnstufe, which is neither in that query's filter nor in its sort order, so a raise
            // cannot add, drop or move a row still to come.
            if (dunning) {
                sqlite3_bind_int(raise, 1, level);
                sqlite3_bind_int64(raise, 2, sqlite3_column_int64(items, 0));
                raise.run(db);
            }
        }
        sqlite3_bind_double(totals, 1, open);
        sqlite3_bind_int64(totals, 2, id);
        totals.run(db);
        if (dunning) {
            // Each %1 is replaced by the same customer. The fee is a fixed 12.5, or 172.0 in the
            // ATS columns, and appears in the item, the journal line and the account sheet;
            // journal line number 501 ties the last two together.
            const QByteArray book =
                QStringLiteral("UPDATE DS SET DatumLetzteMahnung = '2026-12-13' WHERE ID = %1; "
                               "UPDATE FS SET JournalSeite = JournalSeite + 1, JournalZeile = JournalZeile + 1; "
                               "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                               "Mahnstufe, BetragATS, ZahlungATS, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, "
                               "Skonto) VALUES (%1, '2026-12-13', 0, 0, 'M', 12.5, 0, 0, 172.0, 0, 0, '2026-12-13', "
                               "'2026-12-13', 0); "
                               "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                               "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoEUR, BruttoATS, BuchungsText, "
                               "Buchungsdatum) VALUES (21, 501, 'MA', 'RFK', 0, %1, 0, '2026-12-13', '', 12.5, 172.0, "
                               "'Kunde (Mahnspesen/Mahnzinsen)', '2026-12-13'); "
                               "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, RechNr, "
                               "BetragATS, Journalzeile) VALUES (%1, '2026-12-13', 0, 0, 'M', 12.5, '', 172.0, 501);")
                    .arg(customer)
                    .toUtf8();
            char* error = nullptr;
            if (sqlite3_exec(db, book.constData(), nullptr, nullptr, &error) != SQLITE_OK)
                qFatal("%s", error);
        }
        // Inside the measured time, so the cost of bringing the transaction to disk counts towards
        // the anchor.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void AnchorSingleDunningCApi(benchmark::State& state) {
    anchorLetter(state, true);
}
BENCHMARK(AnchorSingleDunningCApi)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorReminderCApi(benchmark::State& state) {
    anchorLetter(state, false);
}
BENCHMARK(AnchorReminderCApi)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The lists as the report engine reads them ---------------------------------------------

OpenItemLists::Choice allDue(const QString& lastCustomer) {
    // The window matches the dates written out in the list anchors. An empty customer number
    // leaves knrBis at its default, so only the tenth sets an upper limit here.
    OpenItemLists::Choice choice;
    choice.datumVon = {1980, 1, 1};
    choice.datumBis = {2026, 12, 13};
    if (!lastCustomer.isEmpty())
        choice.knrBis = lastCustomer;
    return choice;
}

// Opens the statement as the engine does and reads every field of every row.
double readAll(const QString& sql) {
    clsDatabase db;
    RecordsetPtr rows = db.ADORecordsetForwardOnly(sql);
    double fields = 0;
    // A null recordset ends the loop at once and yields 0 fields, which then shows in the counter.
    for (; rows && !rows->Eof(); rows->MoveNext())
        for (int i = 0; i < rows->FieldCount(); ++i) {
            // Keeps the compiler from dropping a read whose result nobody uses. The count is rows
            // times columns, so it can be compared with what another statement delivers.
            benchmark::DoNotOptimize(rows->Value(i));
            ++fields;
        }
    return fields;
}

// Expects a statement whose parameter ?1 is the last customer number. Each column is fetched as
// text whatever its type; a NULL gives a null pointer and still counts as a field.
double readAllCApi(sqlite3* db, const char* sql, const QByteArray& lastCustomer) {
    PreparedStatement rows(db, sql);
    sqlite3_bind_text(rows, 1, lastCustomer.constData(), -1, SQLITE_TRANSIENT);
    double fields = 0;
    while (rows.row())
        for (int i = 0; i < sqlite3_column_count(rows); ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(rows, i));
            ++fields;
        }
    return fields;
}

// Shared measuring loop for the engine lists and their anchors. Whatever read() does is timed in
// full, including opening and closing its own rows; only the work done before the call stays out.
void measureList(benchmark::State& state, const std::function<double()>& read) {
    // Called for its side effect: the company file exists before the loop starts.
    fixture();
    double fields = 0, growthMb = 0;
    for (auto _ : state) {
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        fields = read();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["fields"] = fields;
    state.counters["peak_growth_MB"] = growthMb;
}

QByteArray lastCustomer(const benchmark::State& state) {
    // The anchor statements always compare with ?1, so the run over all customers binds a high
    // number as its upper bound instead of using a second statement without the condition.
    return tenth(state) ? fixture().tenthCustomer.toUtf8() : QByteArray("999999999");
}

void listOf(benchmark::State& state, OpenItemLists::List list) {
    const DunningFirm firm = DunningFirm::Load(clsFS());
    // The statement text is built once, outside the measured time. The lambda may capture it by
    // reference because measureList() returns before it goes out of scope.
    const QString sql = OpenItemLists::Sql(list, allDue(tenth(state) ? fixture().tenthCustomer : QString()), firm);
    measureList(state, [&sql] { return readAll(sql); });
}

void DunningList(benchmark::State& state) {
    listOf(state, OpenItemLists::List::Dunning);
}
BENCHMARK(DunningList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenItemList(benchmark::State& state) {
    listOf(state, OpenItemLists::List::OpenItems);
}
BENCHMARK(OpenItemList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void anchorList(benchmark::State& state, const char* sql) {
    // The handle stays open across the iterations and must outlive measureList(), as the lambda
    // uses it; the statement itself is prepared anew in each iteration.
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    const QByteArray last = lastCustomer(state);
    measureList(state, [&] { return readAllCApi(file->handle(), sql, last); });
}

void AnchorDunningListCApi(benchmark::State& state) {
    // The upper bound is exclusive, so a due date of 2026-12-03 is still included even if the
    // stored text carries a time of day. A missing amount or payment counts as 0, and the open
    // rest is rounded to two places.
    anchorList(state, "SELECT DS.*, OP.BelegDatum, OP.BelegNr, OP.BelegArt, OP.Betrag, OP.Zahlungsbetrag, "
                      "OP.BetragATS, OP.ZahlungATS, OP.FaelligDatumnetto, OP.FaelligDatumSkto, OP.AusgleichsKZ, "
                      "OP.Mahnstufe, OP.Inkasso, round(ifnull(OP.Betrag, 0) - ifnull(OP.Zahlungsbetrag, 0), 2) "
                      "FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 "
                      "AND OP.FaelligDatumnetto >= '1980-01-01' AND OP.FaelligDatumnetto < '2026-12-04' "
                      "AND DS.KNR <= ?1 ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
}
BENCHMARK(AnchorDunningListCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorOpenItemListCApi(benchmark::State& state) {
    // Unlike the dunning list, this one filters by document date instead of due date and does not
    // test Inkasso.
    anchorList(state, "SELECT DS.*, OP.*, round(ifnull(OP.Betrag, 0) - ifnull(OP.Zahlungsbetrag, 0), 2) "
                      "FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = 0 "
                      "AND OP.BelegDatum >= '1980-01-01' AND OP.BelegDatum < '2026-12-14' "
                      "AND DS.KNR <= ?1 ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
}
BENCHMARK(AnchorOpenItemListCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The open-item list to PDF ---------------------------------------------------------------

QString pdfRowsCustomer(const benchmark::State& state) {
    return tenth(state) ? fixture().rows500 : fixture().rows5000;
}

// The open-item list (5,000 rows, or 500) to a PDF file through the report
// engine, in rounds with its anchor: the same rows read through a prepared
// statement of the C API and painted onto a QPdfWriter as the shipped
// project lays them out (OPMahnliste.lst, A4 landscape: title, page
// number, firm head and selection under each page head with the column
// titles, per customer a head and its sum under a line, one row per item,
// the total, the page foot with the date; rows that no longer fit go to the
// next page). Both files must show the same words on as many pages.
void anchorOpenItemList(sqlite3* db, const QString& pdf, const QByteArray& lastCustomer) {
    // The code below addresses these columns by index, from 0 (KNR) to 10 (the open rest), so the
    // order here must not change alone. Sorting by KNR first is what lets one pass form the
    // customer sums.
    PreparedStatement rows(
        db, "SELECT DS.KNR, DS.Name1, DS.Vorname, OP.BelegDatum, OP.BelegNr, OP.BelegArt, "
            "OP.FaelligDatumnetto, OP.Mahnstufe, OP.Betrag, OP.Zahlungsbetrag, "
            "round(ifnull(OP.Betrag, 0) - ifnull(OP.Zahlungsbetrag, 0), 2) FROM DS INNER JOIN OP "
            "ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = 0 AND OP.BelegDatum >= '1980-01-01' "
            "AND OP.BelegDatum < '2026-12-14' AND DS.KNR <= ?1 "
            "ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr");
    PreparedStatement firm(db, "SELECT Firmenkopf1 FROM FS");
    const QString head = firm.row() ? textAt(firm, 0) : QString();
    sqlite3_bind_text(rows, 1, lastCustomer.constData(), -1, SQLITE_TRANSIENT);
    // "#,##0.00" as the office reads it: a point groups the thousands.
    const QLocale locale(QLocale::German, QLocale::Germany);
    // With the German locale and two fixed decimals, 1234.5 becomes 1.234,50.
    const auto amount = [&locale](double value) { return locale.toString(value, 'f', 2); };
    // Only the first ten characters are parsed, so a time part is ignored: 2026-03-02 00:00:00
    // prints as 02.03.2026. A NULL or unreadable date gives an invalid QDate and thus an empty
    // cell.
    const auto day = [&rows](int column) {
        return QDate::fromString(textAt(rows, column).left(10), Qt::ISODate)
            .toString(QStringLiteral("dd.MM.yyyy"));
    };
    const QString selection = QStringLiteral("Zeitraum 01.01.1980 - 13.12.2026, Kunden [Erster] - ") +
                              QString::fromUtf8(lastCustomer);
    const QString today = Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
    const QFont title = PaintedPages::Font(14, true), small = PaintedPages::Font(8),
                tiny = PaintedPages::Font(7), bold = PaintedPages::Font(8, true),
                group = PaintedPages::Font(9, true);
    struct Column {
        double x, w;
        const char* title;
        Qt::Alignment align;
    };
    // Each column starts where the one before ends, and the last ends at 167 + 30 = 197, the width
    // of the rule under the titles. The order must match the cells array in the row loop.
    const Column columns[] = {{0, 25, "Belegdatum", Qt::AlignLeft},  {25, 25, "Beleg", Qt::AlignLeft},
                              {50, 12, "Art", Qt::AlignLeft},        {62, 25, "Fällig", Qt::AlignLeft},
                              {87, 20, "Mahnstufe", Qt::AlignRight}, {107, 30, "Betrag", Qt::AlignRight},
                              {137, 30, "Bezahlt", Qt::AlignRight},  {167, 30, "Offen", Qt::AlignRight}};
    PaintedPages pages(pdf, QPageLayout::Landscape, QMarginsF(15, 15, 15, 15));
    // The body ends at 187, which keeps 8 mm for the page foot above the bottom margin of 15.
    const double top = 15, bodyBottom = 210 - 15 - 8, row = 4.5;
    double y = 0, bodyTop = 0;
    int page = 0;
    // Closes the page before, if there is one, with its foot and then draws the new head. The
    // first call has nothing to close, and the last page gets its foot after the loop. The body
    // then starts at 15 + 20 + 4.5 = 39.5.
    const auto openPage = [&] {
        if (page > 0) {
            pages.line(0, bodyBottom, 267, 0, 0.2);
            pages.text(0, bodyBottom + 2, 267, 5, today, small);
            pages.newPage();
        }
        ++page;
        pages.text(0, top, 207, 7, OpenItemLists::Title(OpenItemLists::List::OpenItems), title);
        pages.text(212, top, 55, 7, QStringLiteral("Seite %1").arg(page), small, Qt::AlignRight);
        pages.text(0, top + 8, 267, 5, head, small);
        pages.text(0, top + 13, 267, 4, selection, tiny);
        y = top + 20;
        for (const Column& c : columns)
            pages.text(c.x + 0.5, y + 0.3, c.w - 1, row, QString::fromUtf8(c.title), bold, c.align);
        pages.line(0, y + row, 197, 0, 0.2);
        y = bodyTop = y + row;
    };
    // The small tolerance absorbs rounding from the repeated additions to y. At the top of an
    // empty body everything counts as fitting, since a further page would offer no more room and
    // leave a blank one behind.
    const auto fits = [&](double height) { return y + height <= bodyBottom + 1e-6 || y <= bodyTop + 1e-6; };
    QString customer;
    double customerSum = 0, total = 0;
    // Draws at the current y but does not move it; the caller advances. The amount ends at 187 +
    // 30 = 217, flush with the rule of that width. Within this lambda textAt is a vertical offset
    // and hides the function of the same name.
    const auto sumLine = [&](double width, double height, const QString& label, double sum, const QFont& font,
                             double lineAt, double textAt) {
        pages.line(0, y + lineAt, width, 0, 0.2);
        pages.text(0, y + textAt, 157, height, label, font);
        pages.text(187, y + textAt, 30, height, amount(sum), font, Qt::AlignRight);
    };
    // Opened before the first row is read, so an empty list still yields a page with head, a total
    // of 0,00 and foot.
    openPage();
    while (rows.row()) {
        const QString knr = textAt(rows, 0);
        const bool changed = knr != customer;
        // Reserves the whole block at once, so a customer head never stands at the foot of a page
        // without its first item. A further row of the same customer needs 4.5, the very first
        // customer 14.5, and a change of customer 21.5 including the sum of the one before.
        const double needed = row + (changed ? 10 : 0) + (changed && !customer.isEmpty() ? 7 : 0);
        if (!fits(needed))
            openPage();
        if (changed) {
            // The sum of the previous customer has to be printed before customer and customerSum
            // are overwritten. An empty number means no customer has been started yet.
            if (!customer.isEmpty()) {
                sumLine(217, 4.5, QStringLiteral("Summe Kunde ") + customer, customerSum, bold, 0.5, 1.5);
                y += 7;
            }
            customer = knr;
            customerSum = 0;
            pages.text(0, y + 1, 30, 4.5, knr, group);
            // Trimming removes the blank that would remain when either part of the name is
            // missing.
            pages.text(32, y + 1, 120, 4.5,
                       QString(textAt(rows, 1) + QLatin1Char(' ') + textAt(rows, 2)).trimmed(), group);
            y += 10;
        }
        const double open = sqlite3_column_double(rows, 10);
        customerSum += open;
        total += open;
        const QString cells[] = {day(3),
                                 textAt(rows, 4),
                                 textAt(rows, 5),
                                 day(6),
                                 textAt(rows, 7),
                                 amount(sqlite3_column_double(rows, 8)),
                                 amount(sqlite3_column_double(rows, 9)),
                                 amount(open)};
        for (int i = 0; i < 8; ++i)
            pages.text(columns[i].x + 0.5, y + 0.3, columns[i].w - 1, row, cells[i], small, columns[i].align);
        y += row;
    }
    // The last customer's sum and the grand total stay together: 7 + 8 = 15 must fit, or only 8
    // when no row was read.
    if (!fits((customer.isEmpty() ? 0 : 7) + 8))
        openPage();
    if (!customer.isEmpty()) {
        sumLine(217, 4.5, QStringLiteral("Summe Kunde ") + customer, customerSum, bold, 0.5, 1.5);
        y += 7;
    }
    sumLine(217, 5, QStringLiteral("Gesamtsumme"), total, group, 1, 2.5);
    // openPage() draws a foot only when another page follows, so the last page receives its own
    // here, before finish().
    pages.line(0, bodyBottom, 267, 0, 0.2);
    pages.text(0, bodyBottom + 2, 267, 5, today, small);
    pages.finish();
}

void OpenItemListPdf(benchmark::State& state) {
    Fixture& f = fixture();
    const QString pdf = f.folder.filePath(QStringLiteral("OPListe.pdf"));
    const QString anchorPdf = f.folder.filePath(QStringLiteral("Anker.pdf"));
    const DunningFirm firm = DunningFirm::Load(clsFS());
    const QString last = pdfRowsCustomer(state);
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&] {
                // Removing the file first ensures that check() looks at the output of this round
                // and not at one left by the round before.
                QFile::remove(pdf);
                PrintToPdf::AnswerWithPdf(f.env.interaction(), pdf);
            },
        .run =
            [&] {
                ListPrint::Print(
                    OpenItemLists::Job(OpenItemLists::List::OpenItems, allDue(last), firm, false));
            },
        .check =
            [&pdf] {
                PrintToPdf::Keep(pdf);
                return PdfWork::Describe(pdf);
            }};
    // The anchor opens its database within its own run and paints the same customer range as the
    // program side, with the limit passed as UTF-8 for binding.
    const AlternatingRuns::Side anchor = PdfWork::AnchorSide(anchorPdf, [&] {
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
        anchorOpenItemList(file->handle(), anchorPdf, last.toUtf8());
    });
    AlternatingRuns::RunAsBenchmark(
        state,
        QStringLiteral("open-item list to PDF, %1 rows").arg(BenchFirm::Scaled(tenth(state) ? 500 : 5000)),
        {program, anchor});
    // Read after all rounds, so both sizes belong to the files written last.
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["anchor_pdf_kB"] = double(QFileInfo(anchorPdf).size()) / 1024.0;
}
// With UseManualTime the library reports the times handed to it instead of its own clock, which
// would also cover preparing and checking. One iteration is enough because the rounds run inside
// it.
BENCHMARK(OpenItemListPdf)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// --- The open-item statistics --------------------------------------------------------------

OpenItemStatistics::Choice statistics(const benchmark::State& state, int option) {
    // Option 1 covers 1980 to 2026 for the crosstab, option 2 the year 2025 for the late payments.
    // These dates and the 6 days must stay in step with the literals in the two anchors below.
    OpenItemStatistics::Choice choice;
    choice.option = option;
    choice.datumVon = option == 2 ? QDate(2025, 1, 1) : QDate(1980, 1, 1);
    choice.datumBis = option == 2 ? QDate(2025, 12, 31) : QDate(2026, 12, 31);
    choice.differenztage = 6;
    if (tenth(state))
        choice.knrBis = fixture().tenthCustomer;
    return choice;
}

void LevelCrosstab(benchmark::State& state) {
    const QString sql = OpenItemStatistics::Sql(statistics(state, 1));
    measureList(state, [&sql] { return readAll(sql); });
}
BENCHMARK(LevelCrosstab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorLevelCrosstabCApi(benchmark::State& state) {
    // A comparison yields 1 or 0 in SQLite, so each sum counts the items at one level. The result
    // is one row per year with twelve columns. Settled means any value other than 0, which
    // includes the -1 set by fresh().
    anchorList(state, "SELECT strftime('%Y', OP.BelegDatum) AS Jahr, sum(Mahnstufe = 0), sum(Mahnstufe = 1), "
                      "sum(Mahnstufe = 2), sum(Mahnstufe = 3), sum(Mahnstufe = 4), sum(Mahnstufe = 5), "
                      "sum(Mahnstufe = 6), sum(Mahnstufe = 7), sum(Mahnstufe = 8), sum(Mahnstufe = 9), "
                      "sum(Mahnstufe = 10) FROM DS INNER JOIN OP ON OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ <> 0 "
                      "AND OP.BelegDatum >= '1980-01-01' AND OP.BelegDatum < '2027-01-01' AND DS.KNR <= ?1 "
                      "GROUP BY Jahr");
}
BENCHMARK(AnchorLevelCrosstabCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void LatePayments(benchmark::State& state) {
    const QString sql = OpenItemStatistics::Sql(statistics(state, 2));
    measureList(state, [&sql] { return readAll(sql); });
}
BENCHMARK(LatePayments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorLatePaymentsCApi(benchmark::State& state) {
    // The due date falls back to the document date when it is NULL or sorts before 1900, as
    // 1899-12-30 does. T is the whole days from due date to payment: due 2025-03-15 and paid
    // 2025-03-21 gives 6 and is listed, paid a day earlier gives 5 and is not. An item without a
    // payment date has a NULL T and drops out of the outer filter.
    anchorList(state, "SELECT * FROM (SELECT DS.KNR, DS.NAME1, DS.Vorname, DS.STR, DS.PLZ, DS.ORT, OP.Belegnr, "
                      "OP.BelegArt, OP.BelegDatum, CASE WHEN OP.FaelligDatumnetto IS NULL OR OP.FaelligDatumnetto < "
                      "'1900' THEN OP.BelegDatum ELSE OP.FaelligDatumnetto END AS F, OP.ZahlDatum, "
                      "julianday(date(OP.ZahlDatum)) - julianday(date(CASE WHEN OP.FaelligDatumnetto IS NULL OR "
                      "OP.FaelligDatumnetto < '1900' THEN OP.BelegDatum ELSE OP.FaelligDatumnetto END)) AS T, "
                      "OP.AusgleichsKZ, OP.Mahnstufe, OP.Betrag, OP.Zahlungsbetrag FROM DS INNER JOIN OP ON "
                      "OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ <> 0 AND OP.Mahnstufe BETWEEN 0 AND 99 AND "
                      "OP.BelegDatum >= '2025-01-01' AND OP.BelegDatum < '2026-01-01' AND DS.KNR <= ?1) "
                      "WHERE T >= 6 ORDER BY KNR, BelegDatum");
}
BENCHMARK(AnchorLatePaymentsCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The BENCHMARK lines register their functions during static initialisation, so the whole set is
// known before this runs.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
