// The customer accounts on the benchmark firm (20,000 customers, 300,000
// open items of which 40,000 unsettled, a pending booking batch of 1,000
// lines over the working copy of those 40,000), each beside an anchor that
// runs the same reads and writes prepared and bound through SQLite's C API:
// posting the batch, building the working copy from OP, reading one
// customer's working rows, and booking a payment over five marked items.
#include "accounts/BookingEntry.h"
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times four jobs on the customer accounts, each as a pair: once through the program's classes and
// once as an anchor on plain SQLite statements. The posting and building pairs run through
// onFreshFirm(), which replaces the company file before each iteration. The reading and booking
// pairs share one copy prepared by firmWithFiveItems(), with the flag withFiveItems telling
// whether that copy is still in place. Bookings change the shared copy, so the two booking
// benchmarks work on separate customers. The anchors repeat this day as a literal in their SQL, so
// both must change together.
const QDate kDay(2026, 12, 14);

// env is declared first, so the test environment exists before the constructor body asks
// BenchLedger for the firm. firm is the path of the kept ledger, which is only ever copied from
// here, never opened.
struct Fixture {
    TestEnvironment env;
    QString firm;
    Fixture() { firm = BenchLedger::Ensure({}); }
};

// Built on the first call and kept until the process ends, so the environment outlives every
// benchmark. The benchmarks call it ahead of their timing loops to keep the cost of the first
// build out of the measurement.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The one path that freshFirm() writes and anchorFile() opens. It is worked out anew on each call,
// so the fixture has to exist before the first one.
QString companyFile() {
    return Globales::AppFile(QStringLiteral("Rv710001.db"));
}

bool withFiveItems = false; // the copy holds the items of firmWithFiveItems

// A fresh copy of the firm as company 1; no connection may be open on it.
void freshFirm() {
    // Cleared because the new copy lacks the added items. The next firmWithFiveItems() then
    // prepares the file again instead of relying on it.
    withFiveItems = false;
    const QString company = companyFile();
    // The old database must go first, since QFile::copy does not overwrite an existing file. The
    // -wal and -shm files go with it, because SQLite could otherwise apply a leftover log to the
    // new copy. A missing file is no error here.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(company + QLatin1String(suffix));
    if (!QFile::copy(fixture().firm, company))
        qFatal("cannot copy the benchmark firm");
    // QFile::copy carries the permissions of the source along, so a write-protected ledger would
    // give a copy that cannot be posted to.
    QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// For statements whose rows are not needed: without a callback sqlite3_exec discards them. A
// failure ends the process, so no benchmark goes on with a half-prepared firm.
void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("exec: %s", sqlite3_errmsg(db));
}

// The firm's handle with the functions its column rules call.
std::shared_ptr<DatabaseFile> anchorFile() {
    // The caller must keep the returned pointer for as long as it uses the handle or a statement
    // prepared on it.
    return DatabaseFile::open(companyFile());
}

// --- Posting the batch ----------------------------------------------------------

// Runs the step on a fresh copy of the firm each iteration; the copy and the
// preparation are not timed.
template <typename Step> void onFreshFirm(benchmark::State& state, bool withoutBatch, Step step) {
    // Builds the fixture before freshFirm() runs, because that function works out the company path
    // before it touches the fixture itself.
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        // The building benchmarks start with an empty batch, the posting ones need its lines. The
        // temporary pointer from anchorFile() lives to the end of this statement, which is long
        // enough for the delete.
        if (withoutBatch)
            run(anchorFile()->handle(), "DELETE FROM Buchungsstapel");
        state.ResumeTiming();
        // The step has to release its connections before it returns, since the next iteration
        // deletes the file. The lambdas passed in do so by holding them as locals, which puts
        // opening and closing inside the timed part.
        step();
    }
}

void PostBatch(benchmark::State& state) {
    onFreshFirm(state, false, [&] {
        clsBuchungen batch;
        if (!batch.BuchungenAufloesen())
            state.SkipWithError("the posting failed");
    });
}
// A fixed count keeps the library from adding iterations until a minimum time is reached, each of
// which would copy the whole firm again.
BENCHMARK(PostBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Posts the batch in one transaction: draws a page number, writes a journal and an account sheet
// row per batch line, empties the batch, carries the payments of the working copy over to OP and
// empties the working copy. Preparing the statements is part of the measured time.
void AnchorPostBatch(benchmark::State& state) {
    onFreshFirm(state, false, [&] {
        // Declared before the statements so that it is destroyed after them; they must be
        // finalized while the connection is still open.
        const std::shared_ptr<DatabaseFile> file = anchorFile();
        sqlite3* db = file->handle();
        PreparedStatement lines(
            db, "SELECT KundenNr, BuchungsDatum, BelegDatum, BelegNr, BuchungsText, BankNr, BK, RechNr, "
                "BruttoATS, BruttoEUR, JournalHerkunft, Journalart, Konto_Forderungen, Konto_Erloese, "
                "Konto_Mehrwertsteuer, NettoATS, MwStATS, RueckstandGuthabenATS, SkontoATS, NettoEUR, "
                "MwStEUR, RueckstandGuthabenEUR, SkontoEUR FROM Buchungsstapel ORDER BY ID");
        PreparedStatement readPage(db, "SELECT ID, JournalSeite FROM FS");
        PreparedStatement writePage(db, "UPDATE FS SET JournalSeite = ?1 WHERE ID = ?2");
        PreparedStatement readLine(db, "SELECT ID, JournalZeile FROM FS");
        PreparedStatement writeLine(db, "UPDATE FS SET JournalZeile = ?1 WHERE ID = ?2");
        PreparedStatement journal(
            db, "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, 0)");
        PreparedStatement sheet(
            db, "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, "
                "RechNr, Journalzeile, Storniert, StornoGrund) VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6, ?7, ?8, "
                "?9, 0, NULL)");
        PreparedStatement changed(
            db, "SELECT B.ID, B.Betrag, B.BetragATS, B.Zahlungsbetrag, B.ZahlungATS, B.OPZahlungsbetrag, "
                "B.OPZahlungATS, B.AusgleichsKZ, B.ZahlDatum, OP.ID, OP.Betrag, OP.BetragATS, "
                "OP.Zahlungsbetrag, OP.ZahlungATS, OP.AusgleichsKZ FROM BuchungsOP AS B LEFT JOIN OP ON "
                "OP.ID = B.ID WHERE B.Bebucht <> 0 AND B.ID > 0 ORDER BY B.IDBOP");
        PreparedStatement readItem(
            db, "SELECT Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP WHERE ID = ?1");
        PreparedStatement pay(
            db, "UPDATE OP SET Zahlungsbetrag = ?1, ZahlungATS = ?2, AusgleichsKZ = ?3, ZahlDatum = ?4 "
                "WHERE ID = ?5");
        // Takes the write lock at once, so the numbers read from FS cannot be changed by another
        // connection before they are written back.
        run(db, "BEGIN IMMEDIATE");
        readPage.row();
        const qint64 fsId = sqlite3_column_int64(readPage, 0);
        // One page number serves the whole batch, while the line number is drawn again for each
        // batch line.
        const qint64 page = sqlite3_column_int64(readPage, 1) + 1;
        sqlite3_reset(readPage);
        sqlite3_bind_int64(writePage, 1, page);
        sqlite3_bind_int64(writePage, 2, fsId);
        writePage.run(db);
        while (lines.row()) {
            run(db, "SAVEPOINT draw");
            readLine.row();
            // Read back from FS each time, so the numbers run on from line to line: with 500
            // stored, the first batch line gets 501 and the second 502. The savepoint encloses
            // each read and write pair.
            const qint64 line = sqlite3_column_int64(readLine, 1) + 1;
            sqlite3_reset(readLine);
            sqlite3_bind_int64(writeLine, 1, line);
            sqlite3_bind_int64(writeLine, 2, fsId);
            writeLine.run(db);
            run(db, "RELEASE draw");
            // Copies a column of the current batch line without converting it, so NULL and the
            // storage type survive. Parameters count from 1 and columns from 0. The value is valid
            // only until lines is stepped again.
            const auto copy = [&](sqlite3_stmt* to, int at, int from) {
                sqlite3_bind_value(to, at, sqlite3_column_value(lines, from));
            };
            sqlite3_bind_int64(journal, 1, page);
            sqlite3_bind_int64(journal, 2, line);
            copy(journal, 3, 10);
            copy(journal, 4, 11);
            copy(journal, 5, 5);
            copy(journal, 6, 0);
            copy(journal, 7, 3);
            copy(journal, 8, 2);
            copy(journal, 9, 7);
            copy(journal, 10, 8);
            // Net, tax, balance and discount in ATS stand side by side in both statements: columns
            // 15 to 18 go to parameters 11 to 14. The EUR loop below does the same with columns 19
            // to 22 and parameters 16 to 19.
            for (int i = 0; i < 4; ++i)
                copy(journal, 11 + i, 15 + i);
            copy(journal, 15, 9);
            for (int i = 0; i < 4; ++i)
                copy(journal, 16 + i, 19 + i);
            copy(journal, 20, 4);
            copy(journal, 21, 1);
            copy(journal, 22, 12);
            copy(journal, 23, 13);
            copy(journal, 24, 14);
            journal.run(db);
            copy(sheet, 1, 0);
            copy(sheet, 2, 2);
            copy(sheet, 3, 3);
            copy(sheet, 4, 11);
            // The sheet takes EUR as Betrag and ATS as BetragATS, so column 9 comes before column
            // 8 here, the reverse of the journal's order.
            copy(sheet, 5, 9);
            copy(sheet, 6, 8);
            copy(sheet, 7, 6);
            copy(sheet, 8, 7);
            sqlite3_bind_int64(sheet, 9, line);
            sheet.run(db);
        }
        // Ends the read on the batch table before its rows are deleted.
        sqlite3_reset(lines);
        run(db, "DELETE FROM Buchungsstapel");
        while (changed.row()) {
            // The working copy holds the paid total and, in OPZahlungsbetrag, the total OP had
            // when the copy was built; the difference is what was booked since. Adding it to OP's
            // present value keeps payments that reached OP in between. Copied at 10, now 40, with
            // OP meanwhile at 15: 30 is added and 45 written.
            const double paidNowEur = sqlite3_column_double(changed, 3) - sqlite3_column_double(changed, 5);
            const double paidNowAts = sqlite3_column_double(changed, 4) - sqlite3_column_double(changed, 6);
            const qint64 id = sqlite3_column_int64(changed, 0);
            sqlite3_bind_int64(readItem, 1, id);
            readItem.row();
            const double eur = sqlite3_column_double(readItem, 1) + paidNowEur;
            const double ats = sqlite3_column_double(readItem, 3) + paidNowAts;
            sqlite3_reset(readItem);
            sqlite3_bind_double(pay, 1, eur);
            sqlite3_bind_double(pay, 2, ats);
            sqlite3_bind_value(pay, 3, sqlite3_column_value(changed, 7));
            sqlite3_bind_value(pay, 4, sqlite3_column_value(changed, 8));
            sqlite3_bind_int64(pay, 5, id);
            pay.run(db);
        }
        sqlite3_reset(changed);
        // Must come after the loop above, since the differences to carry over are stored only in
        // these rows.
        run(db, "DELETE FROM BuchungsOP");
        run(db, "COMMIT");
    });
}
BENCHMARK(AnchorPostBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Building the working copy from OP ----------------------------------------------

void BuildWorkingCopy(benchmark::State& state) {
    onFreshFirm(state, true, [&] {
        clsBuchungen batch;
        if (!batch.OPStapelAufbauen())
            state.SkipWithError("the working copy was not built");
    });
}
BENCHMARK(BuildWorkingCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorBuildWorkingCopy(benchmark::State& state) {
    onFreshFirm(state, true, [&] {
        const std::shared_ptr<DatabaseFile> file = anchorFile();
        sqlite3* db = file->handle();
        run(db, "BEGIN IMMEDIATE");
        // Finds nothing, as onFreshFirm() has emptied the batch; it only adds the cost of the
        // lookup.
        run(db, "SELECT ID FROM Buchungsstapel LIMIT 1");
        run(db, "DELETE FROM BuchungsOP");
        // Writes the paid amounts twice, as the running total and as the OPZahlung baseline that
        // posting later subtracts. Bebucht starts at 0, so a row that is never booked is passed
        // over when posting.
        run(db,
            "INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, "
            "Zahlungsbetrag, "
            "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, "
            "Skonto, Konto_Forderungen, Inkasso, Bebucht, OPZahlungsbetrag, OPZahlungATS) SELECT ID, "
            "KundenNr, "
            "BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS, Mahnstufe, "
            "AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, Skonto, Konto_Forderungen, "
            "Inkasso, "
            "0, Zahlungsbetrag, ZahlungATS FROM OP WHERE AusgleichsKZ = 0");
        run(db, "COMMIT");
    });
}
BENCHMARK(AnchorBuildWorkingCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- One customer's working rows and a booking over five items -----------------------

// The firm once more, with three more unsettled items for the first 200
// customers (five each) in OP and in the working copy.
void firmWithFiveItems() {
    if (withFiveItems)
        return;
    freshFirm();
    // Has to follow freshFirm(), which clears the flag.
    withFiveItems = true;
    const std::shared_ptr<DatabaseFile> file = anchorFile();
    sqlite3* db = file->handle();
    // The document number is unique per customer and item, for example 990011 for customer 1, item
    // 1 and 992003 for customer 200, item 3. The second insert finds the new rows by this range,
    // so the ledger's own numbers must stay below 990000. 550.41 is 40 EUR at 13.7603, rounded.
    run(db,
        "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, "
        "ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
        "Konto_Forderungen, "
        "Inkasso) SELECT DS.ID, '2026-11-0' || n.k, 0, 990000 + DS.ID * 10 + n.k, 'RR', 40, 0, 550.41, 0, 0, "
        "0, "
        "'2026-11-20', '1899-12-30', 0, 2000, 0 FROM DS, (SELECT 1 AS k UNION SELECT 2 UNION SELECT 3) AS n "
        "WHERE DS.ID <= 200");
    run(db,
        "INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
        "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, "
        "Skonto, "
        "Konto_Forderungen, Inkasso, Bebucht, OPZahlungsbetrag, OPZahlungATS) SELECT ID, KundenNr, "
        "BelegDatum, "
        "LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, "
        "ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso, 0, "
        "Zahlungsbetrag, "
        "ZahlungATS FROM OP WHERE BelegNr >= 990000");
}

// Walks through customers 1 to 200, one per iteration, which are just those given extra items. The
// counter adds up the rows of all iterations, so it can be compared with the anchor's.
void CustomerWorkingRows(benchmark::State& state) {
    fixture();
    firmWithFiveItems();
    clsBuchungsOP working;
    long customer = 1;
    int rows = 0;
    for (auto _ : state) {
        working.KundeID(customer);
        rows += working.AnzahlOPs();
        // Wraps to customer 1 after the last one, so a higher iteration count still asks for
        // existing numbers.
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(CustomerWorkingRows)->Unit(benchmark::kMillisecond)->Iterations(200);

void AnchorCustomerWorkingRows(benchmark::State& state) {
    fixture();
    firmWithFiveItems();
    const std::shared_ptr<DatabaseFile> file = anchorFile();
    PreparedStatement select(file->handle(),
                             "SELECT * FROM BuchungsOP WHERE KundenNr = ?1 AND AusgleichsKZ = 0 "
                             "ORDER BY BelegDatum, BelegNr");
    long customer = 1;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(select, 1, customer);
        while (select.row())
            ++rows;
        // The statement must be reset before the next customer can be bound to it.
        sqlite3_reset(select);
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(AnchorCustomerWorkingRows)->Unit(benchmark::kMillisecond)->Iterations(200);

// Books customers 1 to 100, a new one each time because a booking changes the rows it covers. The
// anchor uses 101 to 200 in the same file, so raising the iteration count here would run into its
// customers.
void BookOverFiveItems(benchmark::State& state) {
    fixture();
    firmWithFiveItems();
    clsDatabase db;
    clsBuchungen batch(db);
    clsBuchungsOP working(db);
    // The callback returns 4 whatever it is given, so the run needs no outside input. Both batch
    // and working were constructed over the same db.
    BookingEntry booking(batch, working,
                         {.Waehrung = 1, .EuroFaktor = 13.7603, .KontoMahnung = 4800, .KontoMwSt = 3500},
                         [](Cents, int) { return std::optional<int>(4); });
    long customer = 1;
    for (auto _ : state) {
        // Loading the customer and marking the rows are preparation; only Book() is timed.
        state.PauseTiming();
        working.KundeID(customer);
        for (int row = 0; row < working.AnzahlOPs(); ++row)
            working.Model().SetMarked(row, true);
        if (working.AnzahlMarkierteOPs() < 5)
            state.SkipWithError("fewer than five items");
        state.ResumeTiming();
        const BookingEntry::Result result = booking.Book({.KundenNr = customer,
                                                          .BookingType = 4,
                                                          .BuchungsDatum = kDay,
                                                          .BelegDatum = kDay,
                                                          .BuchungsText = QStringLiteral("Zahlung"),
                                                          .BankNr = 1,
                                                          .BK = QStringLiteral("BA"),
                                                          .Betrag = Cents()}); // the marked sum
        if (result.outcome != BookingEntry::Outcome::Booked)
            state.SkipWithError("not booked");
        ++customer;
    }
}
BENCHMARK(BookOverFiveItems)->Unit(benchmark::kMillisecond)->Iterations(100);

void AnchorBookOverFiveItems(benchmark::State& state) {
    fixture();
    firmWithFiveItems();
    const std::shared_ptr<DatabaseFile> file = anchorFile();
    sqlite3* db = file->handle();
    PreparedStatement rows(
        db, "SELECT IDBOP, BelegNr, BelegArt FROM BuchungsOP WHERE KundenNr = ?1 AND AusgleichsKZ = 0 "
            "ORDER BY BelegDatum, BelegNr");
    PreparedStatement read(
        db, "SELECT Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM BuchungsOP WHERE IDBOP = ?1");
    PreparedStatement pay(
        db, "UPDATE BuchungsOP SET Zahlungsbetrag = Zahlungsbetrag + ?1, ZahlungATS = ZahlungATS + ?2, "
            "AusgleichsKZ = ?3, ZahlDatum = ?4, Bebucht = -1 WHERE IDBOP = ?5");
    PreparedStatement line(
        db, "INSERT INTO Buchungsstapel (KundenNr, BuchungsDatum, BelegDatum, BelegNr, BelegArt, "
            "BuchungsText, BuchungstextKNR, BankNr, BK, StapelOPIDs, RechNr, BruttoATS, BruttoEUR, "
            "JournalHerkunft, Journalart, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer) VALUES "
            "(?1, '2026-12-14', '2026-12-14', 0, 'Z', 'Zahlung', '', 1, 'BA', ?2, ?3, ?4, ?5, 'BU', 'Z', "
            "0, 0, 3500)");
    // Begins after the customers that BookOverFiveItems uses up; 100 iterations end at 200, the
    // last customer with added items.
    qint64 customer = 101;
    for (auto _ : state) {
        sqlite3_bind_int64(rows, 1, customer);
        run(db, "BEGIN IMMEDIATE");
        // The payment is spread over the items in date order until it is used up or no item is
        // left.
        double rest = 1000;
        while (rows.row() && rest > 0) {
            const qint64 idbop = sqlite3_column_int64(rows, 0);
            sqlite3_bind_int64(read, 1, idbop);
            read.row();
            const double open = sqlite3_column_double(read, 0) - sqlite3_column_double(read, 1);
            const double openAts = sqlite3_column_double(read, 2) - sqlite3_column_double(read, 3);
            sqlite3_reset(read);
            const double applied = std::min(open, rest);
            sqlite3_bind_double(pay, 1, applied);
            // std::min returns one of its arguments unchanged, so the exact comparison holds. An
            // open 40 against 1000 is paid in full: the flag becomes -1 and the stored ATS
            // remainder is used, leaving no rounding difference. With only 25 left, 344.0075 ATS
            // is booked, the flag stays 0 and the loop ends.
            sqlite3_bind_double(pay, 2, applied == open ? openAts : applied * 13.7603);
            sqlite3_bind_int(pay, 3, applied == open ? -1 : 0);
            sqlite3_bind_text(pay, 4, "2026-12-14", -1, SQLITE_STATIC);
            sqlite3_bind_int64(pay, 5, idbop);
            pay.run(db);
            sqlite3_bind_int64(line, 1, customer);
            const QByteArray key = QByteArray::number(idbop);
            // key dies at the end of this pass while the binding stays on the statement, so SQLite
            // has to take its own copy. The date above is a literal and needs none.
            sqlite3_bind_text(line, 2, key.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_value(line, 3, sqlite3_column_value(rows, 1));
            // Payments enter the batch as negative amounts.
            sqlite3_bind_double(line, 4, -applied * 13.7603);
            sqlite3_bind_double(line, 5, -applied);
            line.run(db);
            rest -= applied;
        }
        // The loop may stop with a row still current; the reset ends that read before the commit
        // and allows the next customer to be bound.
        sqlite3_reset(rows);
        run(db, "COMMIT");
        ++customer;
    }
}
BENCHMARK(AnchorBookOverFiveItems)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

// The BENCHMARK macros register their functions during static initialization, so the list is
// complete before main starts.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
