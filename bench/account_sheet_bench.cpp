// The account sheet on the benchmark firm (20,000 customers, about 500,000
// account-sheet lines), each beside an anchor that runs the same reads and
// writes prepared and bound through SQLite's C API: opening a customer's
// sheet with its balance up to the painted rows, paging to the next
// customer, the balance the customer window reads, cancelling an invoice,
// and the records of a collective invoice of 50 members for the report.
#include "accounts/Install.h"
#include "accounts/InvoiceDisplay.h"
#include "accounts/clsKT.h"
#include "accounts/frmKTKunde.h"
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerHooks.h"
#include "ledger/JournalPage.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>

namespace {

const long kCustomers = BenchFirm::Customers();
// The fixture's INSERT and its member rows carry this number as a literal and must keep in step
// with it. It cannot meet a fee invoice number, since those end in 14.
constexpr qint64 kCollectiveNumber = 8800001;

// One company file serves all benchmarks of the run. CancelInvoices writes to it and nothing puts
// it back, so later benchmarks see the cancelled invoices.
struct Fixture {
    TestEnvironment env;
    Fixture() {
        const QString firm = BenchLedger::Ensure({});
        const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
        // QFile::copy refuses to overwrite, so the file of an earlier run has to go, and its -wal
        // and -shm with it, as they belong to the old content.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company + QLatin1String(suffix));
        if (!QFile::copy(firm, company))
            qFatal("cannot copy the benchmark firm");
        QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(company);
        sqlite3* db = file->handle();
        // Cancelling needs the booking batch posted; each customer's open fee
        // invoice has its document, which the cancellation marks; a
        // collective invoice of customer 1 with 50 member rows.
        sqlite3_exec(
            db,
            "DELETE FROM Buchungsstapel; "
            "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
            "RGLetztesDruckformat, RGBank, RGBruttoEUR) SELECT ID * 100 + 14, '2026-03-31', ID, 0, 0, 2, 1, "
            "0 FROM DS; "
            "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
            "RGLetztesDruckformat, RGBank, RGBruttoEUR) VALUES (8800001, '2026-03-31', 1, 0, 0, 2, 1, 0); "
            "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
            "RGLetztesDruckformat, RGBank, RGBruttoEUR) SELECT 8800001, '2026-03-31', 1, ID, ID, 2, 1, "
            "ID FROM DS WHERE ID BETWEEN 2 AND 51;",
            nullptr, nullptr, nullptr);
        accounts::install();
        // The program holds the company file open (the main window, the
        // customer editor's customers): a new connection shares its handle.
        program = std::make_unique<clsDatabase>(company);
    }
    std::unique_ptr<clsDatabase> program;
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
};

// Built at the first call, so a benchmark calls it before its timed loop to keep the copying and
// the inserts out of the measurement.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void paint(frmKTKunde& window) {
    QTableView* grid = window.VSFlexGridKTKunde;
    // A fixed size keeps the number of visible rows the same from run to run. Grabbing the
    // viewport draws it at once into a pixmap, without waiting for the event loop to paint.
    grid->resize(760, 400);
    benchmark::DoNotOptimize(grid->viewport()->grab());
}

// --- Opening and paging ---------------------------------------------------------------

void OpenAccountSheet(benchmark::State& state) {
    fixture();
    long customer = 1;
    for (auto _ : state) {
        // The window is built and destroyed within the iteration, so both count as part of opening
        // a sheet.
        frmKTKunde window;
        window.setProperty("KundeText", QStringLiteral("Kunde"));
        // setProperty finds the property by its name at run time. A misspelt name does not fail to
        // compile but only adds a dynamic property that the window does not read.
        window.setProperty("KundenID", qint64(customer));
        paint(window);
        // Goes round the customers from 1 to kCustomers: 1 gives 2, and 20,000 gives 20,000 %
        // 20,000 + 1 = 1.
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(OpenAccountSheet)->Unit(benchmark::kMillisecond)->Iterations(200);

void PageAccountSheet(benchmark::State& state) {
    fixture();
    frmKTKunde window;
    // The window shows customer 1 before the clock starts and the loop begins with 2, so the first
    // timed step already changes from one customer to another.
    window.setProperty("KundenID", qint64(1));
    long customer = 2;
    for (auto _ : state) {
        window.setProperty("KundenID", qint64(customer));
        window.RefreshWindow();
        paint(window);
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(PageAccountSheet)->Unit(benchmark::kMillisecond)->Iterations(200);

// The sheet's data alone, beside the anchor: the lines and the two sums.
void LoadAccountSheet(benchmark::State& state) {
    fixture();
    clsKT sheet;
    long customer = 1;
    int rows = 0;
    for (auto _ : state) {
        sheet.KundeID(customer);
        // Added up over all iterations. AnchorAccountSheet also starts at customer 1 and moves on
        // in the same way, so the two row counters can be compared.
        rows += int(sheet.Lines().size());
        benchmark::DoNotOptimize(sheet.Salden());
        customer = customer % kCustomers + 1;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(LoadAccountSheet)->Unit(benchmark::kMillisecond)->Iterations(200);

void AnchorAccountSheet(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    // Both statements are prepared once and only bound anew for each customer, so the loop times
    // binding and reading but not parsing.
    PreparedStatement lines(
        file->handle(),
        "SELECT ID, BelegDatum, BK, BelegNr, BelegArt, RechNr, Betrag, BetragATS, Journalzeile, "
        "Storniert, StornoGrund FROM KT WHERE KundenNr = ?1 ORDER BY BelegDatum DESC, LfdNr DESC");
    PreparedStatement sums(file->handle(), "SELECT Sum(Betrag), Sum(BetragATS) FROM KT WHERE KundenNr = ?1");
    long customer = 1;
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(lines, 1, customer);
        while (lines.row())
            ++rows;
        // The reset has to come before the next bind, because SQLite refuses to bind to a
        // statement that is still being stepped.
        sqlite3_reset(lines);
        sqlite3_bind_int64(sums, 1, customer);
        // Sum without GROUP BY gives exactly one row even for a customer without lines. The sum is
        // then NULL, which sqlite3_column_double returns as 0.0.
        sums.row();
        benchmark::DoNotOptimize(sqlite3_column_double(sums, 0));
        sqlite3_reset(sums);
        customer = customer % kCustomers + 1;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(AnchorAccountSheet)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- The balance the customer window reads ----------------------------------------------

// On the connection of the customer window (the program's).
void BalanceHook(benchmark::State& state) {
    // The reference belongs to the fixture's program, which lives until the process ends, so
    // opening a connection is not part of the time.
    Connection& connection = fixture().program->GetConnection();
    long customer = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CustomerHooks::BalanceOf(connection, customer));
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(BalanceHook)->Unit(benchmark::kMillisecond)->Iterations(1000);

void AnchorBalance(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    PreparedStatement sums(file->handle(), "SELECT Sum(Betrag), Sum(BetragATS) FROM KT WHERE KundenNr = ?1");
    long customer = 1;
    for (auto _ : state) {
        sqlite3_bind_int64(sums, 1, customer);
        sums.row();
        benchmark::DoNotOptimize(sqlite3_column_double(sums, 0));
        sqlite3_reset(sums);
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(AnchorBalance)->Unit(benchmark::kMillisecond)->Iterations(1000);

// --- Cancelling an invoice --------------------------------------------------------------

// Every customer's 14th item is an unsettled fee invoice with its line.
qint64 openInvoiceOf(long customer) {
    return qint64(customer) * 100 + 14;
}

// 200 of 20,000 customers.
const int kCancelled = BenchFirm::Scaled(200);

// The anchor's cancellation of a customer's open fee invoice through the C
// API, in one transaction: the pending booking batch checked, the item and
// the customer's name read, the item settled, the invoice marked, the
// account-sheet line and the journal amounts it was booked with read, the
// journal line drawn and written with them turned round, the counter-entry
// written and the invoice's line ticked cancelled.
// Statement text with the day of the cancellations (the program's today).
QByteArray onToday(const char* sql) {
    // The quotation marks stand in the statement text, so only the bare ISO day is put in. Text
    // without @DAY passes through unchanged. The array returned is a temporary, so its constData()
    // holds good only within the calling expression.
    return QByteArray(sql).replace("@DAY", Clock::today().toString(Qt::ISODate).toLatin1());
}

// The constructor prepares the statements once and cancel() runs them for one customer after
// another. It reads all it needs before writing the journal and the counter-entry, and does so in
// one transaction.
struct CancelAnchor {
    explicit CancelAnchor(sqlite3* db)
        : db(db), batch(db, "SELECT ID FROM Buchungsstapel LIMIT 1"),
          item(db, "SELECT OP.ID, OP.Betrag, OP.BetragATS, DS.Name1, DS.Vorname, DS.Str FROM DS "
                   "INNER JOIN OP ON DS.ID = OP.KundenNr WHERE OP.BelegNr = ?1 AND OP.KundenNr = ?2 "
                   "AND OP.BelegArt = 'RR' AND OP.AusgleichsKZ = 0"),
          settle(db,
                 onToday("UPDATE OP SET Zahlungsbetrag = Betrag, ZahlungATS = BetragATS, AusgleichsKZ = -1, "
                         "ZahlDatum = '@DAY' WHERE ID = ?1")
                     .constData()),
          mark(db, onToday("UPDATE RG SET RGAusgegeben = -1, RGBankbeleg = -1, RGBankDatum = '@DAY', "
                           "RGDruckDatum = '@DAY', Storniert = -1 WHERE RGRechNr = ?1 AND RGKundenNr = ?2")
                       .constData()),
          invoiceLine(db, "SELECT ID, Journalzeile, BelegDatum FROM KT WHERE KundenNr = ?1 AND BelegNr = ?2 "
                          "AND BelegArt = 'RR'"),
          booked(db, "SELECT NettoEUR, MwStEUR, NettoATS, MwStATS FROM Journal WHERE Journalzeile = ?1 AND "
                     "KundenNr = ?2 AND Belegnummer = ?3 AND Belegdatum = ?4"),
          readLine(db, "SELECT ID, JournalZeile FROM FS"),
          writeLine(db, "UPDATE FS SET JournalZeile = ?1 WHERE ID = ?2"),
          journal(
              db,
              onToday(
                  "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                  "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                  "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                  "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                  "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (900, ?1, 'BU', 'N', 0, ?2, 0, "
                  "'@DAY', ?3, ?4, ?6, ?7, 0, 0, ?5, ?8, ?9, 0, 0, ?10, '@DAY', 0, 0, 0, 0)")
                  .constData()),
          sheet(db,
                onToday("INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, "
                        "BK, RechNr, Journalzeile, Storniert, StornoGrund) VALUES (?1, '@DAY', 0, 0, "
                        "'N', ?2, ?3, 'ST', ?4, ?5, 0, 'Doppelt verrechnet')")
                    .constData()),
          tick(db, "UPDATE KT SET Storniert = -1, StornoGrund = 'Doppelt verrechnet' WHERE ID = ?1") {}

    void cancel(qint64 customer) {
        const qint64 number = openInvoiceOf(customer);
        // IMMEDIATE takes the write lock at the start, so no other connection can write between
        // the reads below and the updates built on them, above all the journal line number.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // A row here means a booking batch is waiting, which ends the program. The fixture empties
        // the table so that this does not happen.
        if (batch.row())
            qFatal("a booking batch is pending");
        sqlite3_reset(batch);
        sqlite3_bind_int64(item, 1, number);
        sqlite3_bind_int64(item, 2, customer);
        // Only an unsettled item of the kind RR is found. A second cancellation of the same
        // customer would find none and stop here, which is why each round needs customers not used
        // before.
        if (!item.row())
            qFatal("no open invoice of customer %lld", customer);
        const qint64 id = sqlite3_column_int64(item, 0);
        const double eur = sqlite3_column_double(item, 1);
        const double ats = sqlite3_column_double(item, 2);
        // The text is built before the reset, since the pointers from sqlite3_column_text do not
        // outlast it. The three values go in with one arg call, so a percent sign in a name is not
        // taken for a placeholder. The result is cut to 80 characters.
        const QString text =
            QStringLiteral("ST: %1 %2, %3")
                .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(item, 3))),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(item, 4))),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(item, 5))))
                .left(80);
        sqlite3_reset(item);
        sqlite3_bind_int64(settle, 1, id);
        settle.run(db);
        sqlite3_bind_int64(mark, 1, number);
        sqlite3_bind_int64(mark, 2, customer);
        mark.run(db);
        sqlite3_bind_int64(invoiceLine, 1, customer);
        sqlite3_bind_int64(invoiceLine, 2, number);
        if (!invoiceLine.row())
            qFatal("no sheet line of customer %lld", customer);
        const qint64 lineId = sqlite3_column_int64(invoiceLine, 0);
        double net[2] = {}, vat[2] = {};
        // The line number and the date are passed on as SQLite values, in the type they are stored
        // in, so the comparison in the journal is not changed by a conversion. For that
        // invoiceLine must still stand on its row, and it is reset only once the journal amounts
        // are read.
        sqlite3_bind_value(booked, 1, sqlite3_column_value(invoiceLine, 1));
        sqlite3_bind_int64(booked, 2, customer);
        sqlite3_bind_int64(booked, 3, number);
        sqlite3_bind_value(booked, 4, sqlite3_column_value(invoiceLine, 2));
        while (booked.row())
            for (int i = 0; i < 2; ++i) {
                // Index 0 is EUR and index 1 ATS: the columns 0 and 1 hold net and VAT in EUR, 2
                // and 3 the same in ATS. An invoice booked in several journal lines is added up,
                // and with none the amounts stay 0.
                net[i] += sqlite3_column_double(booked, 2 * i);
                vat[i] += sqlite3_column_double(booked, 2 * i + 1);
            }
        sqlite3_reset(booked);
        sqlite3_reset(invoiceLine);
        readLine.row();
        const qint64 fsId = sqlite3_column_int64(readLine, 0);
        // FS holds the last journal line number given out. With 500 stored, this cancellation
        // takes 501 and writes 501 back, and both the journal entry and the counter-entry carry
        // it.
        const qint64 line = sqlite3_column_int64(readLine, 1) + 1;
        sqlite3_reset(readLine);
        sqlite3_bind_int64(writeLine, 1, line);
        sqlite3_bind_int64(writeLine, 2, fsId);
        writeLine.run(db);
        const QByteArray reference = QByteArray::number(number);
        const QByteArray booking = text.toUtf8();
        sqlite3_bind_int64(journal, 1, line);
        sqlite3_bind_int64(journal, 2, customer);
        // The text belongs to this call while the statement, with its bindings, lives on, so
        // SQLite is told to take a copy.
        sqlite3_bind_text(journal, 3, reference.constData(), -1, SQLITE_TRANSIENT);
        // The parameter numbers do not follow the column order of the INSERT: 4 is gross ATS and 5
        // gross EUR, then 6 and 7 are net and VAT in ATS, 8 and 9 the same in EUR.
        sqlite3_bind_double(journal, 4, -ats);
        sqlite3_bind_double(journal, 5, -eur);
        // Net and VAT come out negative whichever sign the journal holds, so 100 and -100 both
        // give -100. The gross amounts above are simply turned round.
        sqlite3_bind_double(journal, 6, -std::abs(net[1]));
        sqlite3_bind_double(journal, 7, -std::abs(vat[1]));
        sqlite3_bind_double(journal, 8, -std::abs(net[0]));
        sqlite3_bind_double(journal, 9, -std::abs(vat[0]));
        sqlite3_bind_text(journal, 10, booking.constData(), -1, SQLITE_TRANSIENT);
        journal.run(db);
        // The counter-entry has the document number 0 and names the cancelled invoice in RechNr.
        // It takes the amounts of the open item with the sign turned.
        sqlite3_bind_int64(sheet, 1, customer);
        sqlite3_bind_double(sheet, 2, -eur);
        sqlite3_bind_double(sheet, 3, -ats);
        sqlite3_bind_text(sheet, 4, reference.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(sheet, 5, line);
        sheet.run(db);
        // Ticks the invoice's own line by its ID; the counter-entry just written stays unticked.
        sqlite3_bind_int64(tick, 1, lineId);
        tick.run(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    sqlite3* db;
    // Destroyed in reverse order, and all of them before the owner of db may let go of the handle;
    // db itself is only borrowed.
    PreparedStatement batch, item, settle, mark, invoiceLine, booked, readLine, writeLine, journal, sheet,
        tick;
};

// What a side's cancellations of the customers from `first` on left: the
// invoices marked cancelled, their items settled, the counter-entries and
// the journal lines written; both sides must leave the same.
QString cancelled(long first) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    // The range has both ends included: from customer 2 with 200 cancellations it runs from 2 to
    // 201. Count always yields a row, so -1 in the text points to a statement that did not run.
    const auto count = [&](const char* sql) {
        PreparedStatement statement(file->handle(), onToday(sql).constData());
        sqlite3_bind_int64(statement, 1, first);
        sqlite3_bind_int64(statement, 2, first + kCancelled - 1);
        return statement.row() ? sqlite3_column_int64(statement, 0) : -1;
    };
    return QStringLiteral("invoices cancelled %1, items settled %2, counter-entries %3, journal lines %4")
        .arg(count("SELECT Count(*) FROM RG WHERE Storniert <> 0 AND RGKundenNr BETWEEN ?1 AND ?2"))
        .arg(count("SELECT Count(*) FROM OP WHERE ZahlDatum = '@DAY' AND AusgleichsKZ <> 0 AND "
                   "KundenNr BETWEEN ?1 AND ?2"))
        .arg(count("SELECT Count(*) FROM KT WHERE BelegArt = 'N' AND BK = 'ST' AND BelegDatum = '@DAY' "
                   "AND KundenNr BETWEEN ?1 AND ?2"))
        .arg(count("SELECT Count(*) FROM Journal WHERE JournalHerkunft = 'BU' AND Belegdatum = '@DAY' "
                   "AND KundenNr BETWEEN ?1 AND ?2"));
}

// Cancelling 200 fee invoices from the account sheet, each its own
// transaction (the sheet open on the invoice's line, which is not timed),
// in rounds with the anchor; each round's sides cancel invoices of
// customers of their own. A cancellation before the rounds, not timed,
// lets the program work out its statements once, as the anchor prepares
// its statements before it starts.
void CancelInvoices(benchmark::State& state) {
    fixture();
    JournalPage page;
    // The next customer whose invoice is still open. It only moves forward: the cancellation
    // before the rounds takes customer 1, and each round takes kCancelled customers for either
    // side. With 200 a round uses 400, so 20,000 customers last for 49 rounds.
    long next = 1;
    // Each side notes where its range begins, because next has already moved on by the time its
    // check counts the results.
    long programFirst = 0, anchorFirst = 0;
    std::vector<std::unique_ptr<clsKT>> sheets;
    const auto sheetOn = [](long customer) {
        auto sheet = std::make_unique<clsKT>();
        sheet->KundeID(customer);
        // The line must match in both number and kind, as the number alone does not say that it is
        // the invoice. SelectRow counts from 1, hence the i + 1.
        for (int i = 0; i < sheet->Lines().size(); ++i)
            if (sheet->Lines().at(i).BelegNr.toLongLong() == openInvoiceOf(customer) &&
                sheet->Lines().at(i).BelegArt == QLatin1String("RR"))
                sheet->SelectRow(i + 1);
        return sheet;
    };
    if (!sheetOn(next++)->RechnungsStorno(page, QStringLiteral("Doppelt verrechnet")))
        qFatal("not cancelled");
    bool failed = false;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&] {
                // The previous round's sheets are dropped, and the new ones are loaded and placed
                // on their invoice line here, so that run does nothing but cancel.
                programFirst = next;
                sheets.clear();
                for (long customer = next; customer < next + kCancelled; ++customer)
                    sheets.push_back(sheetOn(customer));
                next += kCancelled;
            },
        .run =
            [&] {
                // The call stands before the ||, so the remaining invoices are still cancelled
                // after one has failed. The flag is not set back, so one failure shows in the
                // check of each later round too.
                for (const std::unique_ptr<clsKT>& sheet : sheets)
                    failed = !sheet->RechnungsStorno(page, QStringLiteral("Doppelt verrechnet")) || failed;
            },
        .check = [&] { return failed ? QStringLiteral("not cancelled") : cancelled(programFirst); }};
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .prepare =
                                           [&] {
                                               anchorFirst = next;
                                               next += kCancelled;
                                           },
                                       .run =
                                           [&] {
                                               const std::shared_ptr<DatabaseFile> file =
                                                   DatabaseFile::open(fixture().company());
                                               // Declared after the file, so its statements are
                                               // gone before the file handle is given up.
                                               CancelAnchor anchor(file->handle());
                                               for (long c = anchorFirst; c < anchorFirst + kCancelled; ++c)
                                                   anchor.cancel(c);
                                           },
                                       .check = [&] { return cancelled(anchorFirst); }};
    // The lambdas hold references to the locals above, which is fine because the sides are run
    // within this call.
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("cancelling %1 invoices").arg(kCancelled),
                                    {program, anchor});
    // The counter program_s is in seconds and is there only after the call above. Half a second
    // for 200 invoices would give 0.5 * 1000 / 200 = 2.5 ms each.
    state.counters["program_ms_per_invoice"] = state.counters["program_s"] * 1000.0 / kCancelled;
}
// One iteration holds all the rounds, and its time is the one reported by hand instead of the wall
// clock around the loop. More iterations would use up further customers.
BENCHMARK(CancelInvoices)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- The records of a collective invoice --------------------------------------------------

void CollectiveInvoiceRecords(benchmark::State& state) {
    fixture();
    clsDatabase db;
    const QDate date(2026, 3, 31);
    // The header is looked up once, outside the loop, as its id goes into the statement text.
    // Customer, number and date must be those of the fixture's rows.
    const InvoiceDisplay::Document header =
        InvoiceDisplay::Find(db.GetConnection(), 1, kCollectiveNumber, date);
    const QString sql = InvoiceDisplay::FeeInvoiceStatement(InvoiceDisplay::Layout::A4, header.id, date,
                                                            kCollectiveNumber, 1);
    int rows = 0;
    for (auto _ : state) {
        RecordsetPtr records = db.GetConnection().Execute(sql);
        for (; !records->Eof(); records->MoveNext()) {
            // Each field is fetched, and not just the first, since the report needs the whole
            // record.
            for (int i = 0; i < records->FieldCount(); ++i)
                benchmark::DoNotOptimize(records->Value(i));
            ++rows;
        }
    }
    // The total over all iterations divided by their number gives the records of one pass. The
    // fixture puts in 51 rows for this invoice, the header and its 50 members.
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(CollectiveInvoiceRecords)->Unit(benchmark::kMillisecond)->Iterations(50);

void AnchorCollectiveInvoiceRecords(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    // The second join to DS is a LEFT JOIN so that the header, whose RGUnterKundenNr 0 stands for
    // no member, is kept with empty member fields. The date is asked only of the member rows. The
    // customer and the date are literals here, so they must follow the fixture when it changes.
    PreparedStatement records(
        file->handle(),
        "SELECT RG.*, DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e, DS.Code2f, DS.Code2g, "
        "DS.Code2h, "
        "DS.Code2i, DS.Code2j, DS.ID, DS.KNR, DS.Name1, DS.GewerbePrivat, DS.Rechname1, DS.RechTitel, "
        "DS.AbrechArt, "
        "DS.IstDatumErforderlich, DS.Grossrechnung, DS.Rechnungsformular, DSUnter.AbrechArt, "
        "DSUnter.IstDatumErforderlich, DSUnter.Grossrechnung, DSUnter.Rechnungsformular, DS.Rechvorname, "
        "DS.Rechname2, DS.Rechname3, DS.RPLZ, DS.RechStr, DS.Vorname, DS.Titel, DS.Name2, DS.Name3, DS.PLZ, "
        "DS.Str, "
        "DS.Ort, DS.Rechort, DSUnter.ID, DSUnter.KNR, DSUnter.Name1, DSUnter.GewerbePrivat, "
        "DSUnter.Rechname1, "
        "DSUnter.RechTitel, DSUnter.Rechvorname, DS.UIDNummerKunde, DSUnter.Rechname2, DSUnter.Rechname3, "
        "DSUnter.RPLZ, DSUnter.RechStr, DSUnter.Vorname, DSUnter.Titel, DSUnter.Name2, DSUnter.Name3, "
        "DSUnter.PLZ, "
        "DSUnter.Str, DSUnter.Ort, DSUnter.Rechort, DS.SteuerNummer, DSUnter.SteuerNummer, DS.UIDNummer, "
        "DS.Kundensprache, DSUnter.UIDNummer, DSUnter.Kundensprache, Banken.* FROM RG INNER JOIN DS ON DS.ID "
        "= "
        "RG.RGKundenNr LEFT JOIN DS AS DSUnter ON DSUnter.ID = RG.RGUnterKundenNr LEFT JOIN Banken ON "
        "RG.RGBank = "
        "Banken.BankID WHERE RG.RGRechNr = ?1 AND RG.RGKundenNr = 1 AND (RG.RGUnterKundenNr = 0 OR "
        "RG.RGRechDatum = '2026-03-31') ORDER BY RG.RGReihenfolge");
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(records, 1, kCollectiveNumber);
        while (records.row()) {
            for (int i = 0; i < sqlite3_column_count(records); ++i)
                benchmark::DoNotOptimize(sqlite3_column_value(records, i));
            ++rows;
        }
        // Needed before the next iteration binds the number again and reads the records from the
        // start.
        sqlite3_reset(records);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorCollectiveInvoiceRecords)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
