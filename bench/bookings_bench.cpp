// The booking window, the open items and the journal export on the
// benchmark firm (20,000 customers, 300,000 open items, about 500,000
// journal lines), each beside an anchor that runs the same statements
// prepared and bound through SQLite's C API: opening the booking window
// with its working copy, loading a customer, a booking of five marked
// items, the search by amount, the three open totals, a customer's
// open-item window, the booking journal of 1,000 and 10,000 lines to a PDF
// file (beside the same rows painted with QPdfWriter) and the export of
// every journal line.
#include "accounts/WorkingCopyModel.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/clsOP.h"
#include "accounts/frmKundenbuchhaltung.h"
#include "accounts/frmOPListe.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "dunning/JournalExport.h"
#include "dunning/frmJournalDruck.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// OpenItemWindow wraps its customer IDs at this count, so the IDs it asks for run from 1 up to it.
const long kCustomers = BenchFirm::Customers();

// Every benchmark works on a private copy of the kept ledger. The constructor body runs once env
// and folder exist, and sets up the file by direct statements before clsDatabase opens it.
struct Fixture {
    TestEnvironment env;
    QTemporaryDir folder;
    Fixture() {
        const QString firm = BenchLedger::Ensure({});
        const QString company = Globales::AppFile(QStringLiteral("Rv710001.db"));
        // QFile::copy refuses to overwrite, so an older copy has to go first. Its -wal and -shm
        // files go with it, since SQLite would otherwise pair them with the new database.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company + QLatin1String(suffix));
        if (!QFile::copy(firm, company))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy passes on the source's permissions, so the copy is made writable whatever
        // the kept file allows.
        QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(company);
        // The booking window needs a bank; the batch starts empty.
        sqlite3_exec(file->handle(),
                     "DELETE FROM Buchungsstapel; INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) "
                     "SELECT 1, 'RB', 'Raiffeisen', '32000' WHERE NOT EXISTS (SELECT 1 FROM Banken);",
                     nullptr, nullptr, nullptr);
        program = std::make_unique<clsDatabase>(company);
    }
    // Declared after env and folder, so it is destroyed before them.
    std::unique_ptr<clsDatabase> program;
    // Must name the same file the constructor fills, because the anchors open their own
    // connections through it.
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
};

// Built at the first call, not during static initialisation. Each benchmark reaches it before its
// timed loop, so the copying is never measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The numbers of the customers whose open items are all claims, as the
// booking window's box takes them, in key order: paying the marked ones
// leaves nothing over to ask about.
const QStringList& customerNumbers() {
    // Read once per process, so bookings made later do not change which customers the benchmarks
    // step through.
    static const QStringList numbers = [] {
        QStringList read;
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
        // One open item with nothing left to pay excludes its customer: 100 billed with 100 paid
        // gives 0, and a credit of -20 is below 0. Customers without any open item are left out as
        // well.
        PreparedStatement rows(
            file->handle(), "SELECT KNR FROM DS WHERE EXISTS (SELECT 1 FROM OP WHERE OP.KundenNr = DS.ID AND "
                            "OP.AusgleichsKZ = 0) AND NOT EXISTS (SELECT 1 FROM OP WHERE OP.KundenNr = DS.ID "
                            "AND OP.AusgleichsKZ = 0 AND OP.Betrag - OP.Zahlungsbetrag <= 0) ORDER BY ID");
        // SQLite's text pointer is valid only until the next step, so each number is copied into a
        // QString at once.
        while (rows.row())
            read << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
        return read;
    }();
    return numbers;
}

// grab() renders the viewport into a pixmap without the window being shown. The fixed size keeps
// the painted area the same for every grid, whatever its window's layout.
void paint(QTableView* grid) {
    grid->resize(760, 400);
    benchmark::DoNotOptimize(grid->viewport()->grab());
}

// --- The booking window -------------------------------------------------------------------

void OpenBookingWindow(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        // The window is built and destroyed inside the timed loop, so one round covers opening,
        // painting and closing.
        frmKundenbuchhaltung window;
        if (!window.Opened())
            state.SkipWithError("refused");
        paint(window.grdBuchungen);
    }
}
BENCHMARK(OpenBookingWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorOpenBookingWindow(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    sqlite3* db = file->handle();
    for (auto _ : state) {
        // Emptying first makes each round write the same rows again, and the single transaction
        // means one commit for the whole copy. Only items with AusgleichsKZ = 0 are taken over.
        sqlite3_exec(db, "BEGIN; DELETE FROM BuchungsOP; INSERT INTO BuchungsOP (ID, KundenNr, BelegDatum, LfdNr, "
                         "BelegNr, BelegArt, Betrag, BetragATS, Zahlungsbetrag, ZahlungATS, AusgleichsKZ) SELECT ID, "
                         "KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, BetragATS, Zahlungsbetrag, "
                         "ZahlungATS, AusgleichsKZ FROM OP WHERE AusgleichsKZ = 0; COMMIT;",
                     nullptr, nullptr, nullptr);
        // Prepared inside the loop, so each round also pays for compiling this statement.
        PreparedStatement batch(db, "SELECT * FROM Buchungsstapel ORDER BY ID DESC");
        // Stepping alone makes SQLite fetch the rows; no column is converted.
        while (batch.row()) {
        }
    }
}
BENCHMARK(AnchorOpenBookingWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void LoadCustomerIntoWorkingList(benchmark::State& state) {
    fixture();
    frmKundenbuchhaltung window;
    const QStringList& numbers = customerNumbers();
    qsizetype customer = 0;
    long loadedRows = 0;
    for (auto _ : state) {
        // The option, the number and then the leave handler follow the order of a user's entry.
        // KundeVerlassen is called directly because no focus moves here.
        window.optKunde->setChecked(true);
        window.txtKunde->setText(numbers.at(customer));
        window.KundeVerlassen();
        paint(window.grdOP);
        // Counting the rows and ending the entry stay off the clock. The entry has to be ended
        // before the next round puts another customer into the same window.
        state.PauseTiming();
        loadedRows += window.grdOP->model()->rowCount();
        window.EintragBeenden();
        // Wraps to the first customer after the last, so 200 rounds also work with a shorter list.
        // The list needs at least one number, for at() as well as for the remainder.
        customer = (customer + 1) % numbers.size();
        state.ResumeTiming();
    }
    // The sum runs over all rounds, so the run is rejected only if not one customer brought any
    // rows.
    if (loadedRows == 0)
        state.SkipWithError("no customer's open items were loaded");
}
BENCHMARK(LoadCustomerIntoWorkingList)->Unit(benchmark::kMillisecond)->Iterations(200);

// Five marked items of one customer paid exactly, from F3 to the refreshed
// lists.
void BookFiveMarkedItems(benchmark::State& state) {
    fixture();
    frmKundenbuchhaltung window;
    const QStringList& numbers = customerNumbers();
    qsizetype customer = 0;
    for (auto _ : state) {
        // Choosing the customer and marking the items is preparation; only Buchen and the repaint
        // of the batch grid are timed.
        state.PauseTiming();
        window.optKunde->setChecked(true);
        window.txtKunde->setText(numbers.at(customer));
        window.KundeVerlassen();
        WorkingCopyModel& model = window.BuchungsOP().Model();
        // Five is the upper limit: a customer with three open items gets three marks.
        for (int row = 0; row < std::min(5, model.rowCount()); ++row)
            model.SetMarked(row, true);
        // No amount typed: F3 pays the marked items' open total.
        window.txtBetrag->clear();
        // Called by hand after clearing the field, so the window handles the empty amount before
        // Buchen runs.
        window.BetragVerlassen();
        customer = (customer + 1) % numbers.size();
        state.ResumeTiming();
        window.Buchen();
        paint(window.grdBuchungen);
    }
    // The figure means nothing unless every F3 left its lines in the batch.
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    PreparedStatement batch(file->handle(), "SELECT Count(*) FROM Buchungsstapel");
    const long long lines = batch.row() ? sqlite3_column_int64(batch, 0) : 0;
    state.counters["batch_lines"] = double(lines);
    // A lower bound on the total, which works because the fixture emptied the batch: 100 rounds
    // need at least 100 lines.
    if (lines < state.iterations()) {
        // Static, so the bytes behind constData() outlive this function. The message texts the
        // test environment collected are cut to 300 characters to keep the report readable.
        static const QByteArray why =
            "F3 did not book every entry (" + QByteArray::number(lines) + " lines): " +
            fixture().env.interaction().messageTexts().join(QStringLiteral(" / ")).left(300).toUtf8();
        state.SkipWithError(why.constData());
    }
}
BENCHMARK(BookFiveMarkedItems)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- Search by amount and the totals -------------------------------------------------------

void AmountSearch(benchmark::State& state) {
    fixture();
    // The 12345 cents searched below are the 123.45 the anchor binds; the two values have to
    // change together.
    clsOP items;
    for (auto _ : state)
        benchmark::DoNotOptimize(items.Selection(clsOP::AmountSearchSql(Cents::fromCents(12345), 1)));
}
BENCHMARK(AmountSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorAmountSearch(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    // Prepared once outside the loop, so the rounds measure execution only. Either the full amount
    // or the unpaid rest may match: 200.00 with 76.55 paid is found as 123.45. Rounding to two
    // places keeps binary fractions from spoiling the comparison.
    PreparedStatement search(
        file->handle(),
        "SELECT DS.Name1, DS.Vorname, DS.KNR, DS.Ort, DS.PLZ, DS.Str, OP.* FROM OP INNER JOIN "
        "DS ON DS.ID = OP.KundenNr WHERE OP.AusgleichsKZ = 0 AND (round(OP.Betrag, 2) = ?1 "
        "OR round(OP.Betrag - OP.Zahlungsbetrag, 2) = ?1) ORDER BY OP.BelegDatum DESC, "
        "OP.LfdNr DESC");
    for (auto _ : state) {
        sqlite3_bind_double(search, 1, 123.45);
        while (search.row()) {
        }
        // Rewinds the statement so that the next round runs the query again from its first row.
        sqlite3_reset(search);
    }
}
BENCHMARK(AnchorAmountSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenTotals(benchmark::State& state) {
    fixture();
    clsOP items;
    // One round is all three totals together, as in the anchor, so the two times compare directly.
    for (auto _ : state) {
        benchmark::DoNotOptimize(items.GesamtSummeAktuell());
        benchmark::DoNotOptimize(items.GesamtSummeMahnbar());
        benchmark::DoNotOptimize(items.GesamtSummeInkasso());
    }
}
BENCHMARK(OpenTotals)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorOpenTotals(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    // Both amounts are rounded per item before summing, so fractions below a cent cannot add up
    // over many items. The inner join leaves out items whose customer is missing from DS.
    const char* const head = "SELECT Sum(round(OP.Betrag, 2) - round(OP.Zahlungsbetrag, 2)) FROM DS INNER JOIN OP "
                             "ON DS.ID = OP.KundenNr WHERE ";
    const QByteArray openSql = QByteArray(head) + "OP.AusgleichsKZ = 0";
    // The second and third totals need not add up to the first: an open item with Inkasso = 0 that
    // is not yet due counts in the first only.
    const QByteArray dunnableSql =
        QByteArray(head) + "OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND OP.FaelligDatumnetto < ?1";
    const QByteArray collectionSql = QByteArray(head) + "OP.Inkasso <> 0 AND OP.AusgleichsKZ = 0";
    PreparedStatement open(file->handle(), openSql.constData());
    PreparedStatement dunnable(file->handle(), dunnableSql.constData());
    PreparedStatement collection(file->handle(), collectionSql.constData());
    for (auto _ : state) {
        // A sum without GROUP BY yields exactly one row, so a single step computes the whole
        // total.
        open.row();
        sqlite3_reset(open);
        // The due date is compared as text, which follows the calendar only while the stored dates
        // have this year-month-day form. SQLITE_STATIC is enough because a literal is never freed.
        sqlite3_bind_text(dunnable, 1, "2026-12-13 10:00:00", -1, SQLITE_STATIC);
        dunnable.row();
        sqlite3_reset(dunnable);
        collection.row();
        sqlite3_reset(collection);
    }
}
BENCHMARK(AnchorOpenTotals)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenItemWindow(benchmark::State& state) {
    fixture();
    long customer = 1;
    for (auto _ : state) {
        frmOPListe window;
        // setProperty finds its target by name at run time. A misspelt name still compiles and
        // merely adds a dynamic property to the window.
        window.setProperty("KundeText", QStringLiteral("Kunde"));
        window.setProperty("KundenID", qint64(customer));
        paint(window.VSFlexGridOP);
        // Steps from 1 to kCustomers and back to 1: with 20,000 customers, 1 gives 2 and 20,000
        // gives 1.
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(OpenItemWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

// --- The journal export --------------------------------------------------------------------

const QString kAllLines = QStringLiteral(
    "SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.UIDNummer, DS.Steuernummer, DS.Str, DS.PLZ, DS.Ort, DS.RECHVorname, "
    "DS.RechName1, DS.RechName2, DS.RechStr, DS.RechOrt, DS.RPLZ, Journal.*, Banken.BankKuerzel, Banken.BankText "
    "FROM (Journal LEFT JOIN Banken ON Journal.BankNr = Banken.BankID) LEFT JOIN DS ON Journal.KundenNr = DS.ID "
    "WHERE JournalZeile >= 0 ORDER BY Journal.JournalNummer, Journal.JournalArt, Journal.JournalZeile;");

void ExportJournal(benchmark::State& state) {
    Fixture& f = fixture();
    // AnchorExportJournal compares its own output with this file, so the name must match there and
    // this benchmark has to run first.
    const QString path = f.folder.filePath(QStringLiteral("Journal.txt"));
    for (auto _ : state) {
        // A new clsDatabase for each round, so setting it up counts towards the export's time.
        clsDatabase db;
        JournalExport::Write(db.GetConnection(), kAllLines, path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(ExportJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

// The anchor writes the export's own text from the same rows read through
// the C API; the counter same_text says whether both files agree byte for
// byte.
void AnchorExportJournal(benchmark::State& state) {
    Fixture& f = fixture();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    // Cuts off the closing semicolon. The temporary's bytes last until the constructor returns.
    PreparedStatement rows(file->handle(), kAllLines.left(kAllLines.size() - 1).toUtf8().constData());
    // Keys are lower-cased on both sides, so "Journalzeile" finds JournalZeile. If two joined
    // tables share a column name, the later column wins, because insert replaces the entry.
    QHash<QString, int> column;
    for (int c = 0; c < sqlite3_column_count(rows); ++c)
        column.insert(QString::fromUtf8(sqlite3_column_name(rows, c)).toLower(), c);
    const auto at = [&](const char* name) { return column.value(QString::fromLatin1(name).toLower(), -1); };
    // Positions are looked up once here, so the loop over the rows does no hashing of names.
    const int art = at("JournalArt"), herkunft = at("JournalHerkunft"), bankText = at("BankText"),
              bankKuerzel = at("BankKuerzel"), buchungsdatum = at("Buchungsdatum"),
              nummer = at("JournalNummer"), knr = at("KNR"), text = at("BuchungsText"),
              zeile = at("Journalzeile"), gedruckt = at("JournalGedruckt"), belegdatum = at("Belegdatum"),
              belegnummer = at("Belegnummer");
    // The order of this array is the order of the amount columns in the text.
    const int amounts[] = {at("RueckstandGuthabenEUR"), at("NettoEUR"), at("MwStEUR"), at("BruttoEUR")};
    // Ask this before reading a column as text or number: SQLite defines the type only as long as
    // the value has not been converted.
    const auto isNull = [&](int c) { return sqlite3_column_type(rows, c) == SQLITE_NULL; };
    const auto textAt = [&](int c) {
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
        return value ? QString::fromUtf8(value) : QString();
    };
    // "2025-05-15 00:00:00" becomes 15.05.2025. NULL gives an empty field, and so does text that
    // is no ISO date.
    const auto dateAt = [&](int c) {
        return isNull(c) ? QString()
                         : QDate::fromString(textAt(c).left(10), Qt::ISODate)
                               .toString(QStringLiteral("dd.MM.yyyy"));
    };
    // 42 at width 5 becomes 00042; a number longer than the width is kept whole.
    const auto padded = [&](int c, int width) {
        return isNull(c) ? QString()
                         : QString::number(sqlite3_column_int64(rows, c)).rightJustified(width, '0');
    };
    const QString path = f.folder.filePath(QStringLiteral("Anchor.txt"));
    const QString tab = QStringLiteral("\t");
    for (auto _ : state) {
        // Opening for writing truncates, so the file ends up holding one export however many
        // rounds run. The destructor closes it at the end of each round.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray buffer = Globales::Windows1252Bytes(JournalExport::Header() + QStringLiteral("\r\n"));
        while (rows.row()) {
            const QString code = textAt(herkunft);
            const QString bank = textAt(bankText);
            QString line = textAt(art) + tab;
            line += (code == QLatin1String("FA")   ? QStringLiteral("Fakturierung")
                     : code == QLatin1String("BU") ? QStringLiteral("Buchungen")
                     : code == QLatin1String("MA") ? QStringLiteral("Mahnspesen")
                                                   : QStringLiteral("??")) +
                    tab;
            // The left join leaves the bank columns NULL where no bank matches, and those lines
            // read "Ohne Bank". Otherwise text and short name are combined, as in "Raiffeisen
            // (RB)".
            line += (bank.isEmpty() ? QStringLiteral("Ohne Bank")
                                    : bank + QStringLiteral(" (") + textAt(bankKuerzel) + QLatin1Char(')')) +
                    tab;
            line += dateAt(buchungsdatum) + tab;
            line += (isNull(nummer) ? QString() : QString::number(sqlite3_column_int64(rows, nummer))) + tab;
            line += textAt(knr) + tab + textAt(text) + tab;
            line += (isNull(zeile) ? QString()
                                   : padded(zeile, 5) + (sqlite3_column_int64(rows, gedruckt) != 0
                                                             ? QStringLiteral("*")
                                                             : QStringLiteral(" "))) +
                    tab;
            line += dateAt(belegdatum) + tab + padded(belegnummer, 6) + tab;
            // NULL stays an empty field instead of turning into a zero amount. Every amount is
            // followed by a tab, so the line ends in a tab before its line break.
            for (int amount : amounts)
                line += (isNull(amount) ? QString()
                                        : Globales::Format(sqlite3_column_double(rows, amount),
                                                           QStringLiteral("###,###,##0.00"))) +
                        tab;
            buffer += Globales::Windows1252Bytes(line + QStringLiteral("\r\n"));
            // Collects about 1 MB (1,048,576 bytes) per write, so memory stays bounded however
            // long the journal is.
            if (buffer.size() > (1 << 20)) {
                out.write(buffer);
                buffer.clear();
            }
        }
        // Writes what is left below the limit; with no journal lines that is the header alone.
        out.write(buffer);
        sqlite3_reset(rows);
    }
    QFile mine(path);
    QFile program(f.folder.filePath(QStringLiteral("Journal.txt")));
    // The result is 0 if either file cannot be opened, for instance when ExportJournal was
    // filtered out of the run. Reading and comparing happen after the timed loop.
    state.counters["same_text"] = mine.open(QIODevice::ReadOnly) && program.open(QIODevice::ReadOnly) &&
                                          mine.readAll() == program.readAll()
                                      ? 1
                                      : 0;
}
BENCHMARK(AnchorExportJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- The booking journal to PDF ------------------------------------------------------------

// Line 100,000 of the journal of 20,000 customers.
const qint64 kFirstPrintedLine = BenchFirm::Scaled(100000);

// The last of `count` journal lines from kFirstPrintedLine on (line numbers
// have gaps where the account sheet has lines without a journal line).
qint64 lastPrintedLine(int count) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(fixture().company());
    PreparedStatement last(file->handle(),
                           "SELECT JournalZeile FROM Journal WHERE JournalZeile >= ?1 ORDER BY "
                           "JournalZeile LIMIT 1 OFFSET ?2");
    sqlite3_bind_int64(last, 1, kFirstPrintedLine);
    // OFFSET counts from zero, so 1,000 lines need OFFSET 999. If the lines are 100000, 100001 and
    // 100003, a count of 3 returns 100003.
    sqlite3_bind_int(last, 2, count - 1);
    if (!last.row())
        qFatal("the journal has fewer lines than the print needs");
    return sqlite3_column_int64(last, 0);
}

// The form registry's seed and the journal's default project in the program
// folder, as the installed program has them.
void installJournalProject() {
    const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS));
    for (const char* name : {"Formulare.txt", "Buchungsjournal.lst"}) {
        const QString target = Globales::AppFile(QLatin1String(name));
        // A file already in place is kept, so a changed project reaches the program folder only
        // after the old one is removed there.
        if (!QFile::exists(target) && !QFile::copy(shipped.filePath(QLatin1String(name)), target))
            qFatal("cannot install %s", name);
    }
}

// The window's F4 on a range of journal lines, the print options answered
// with a PDF file; the peak memory of the print beside its start.
void BookingJournalToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    installJournalProject();
    const int count = int(state.range(0));
    const qint64 last = lastPrintedLine(count);
    const QString pdf = f.folder.filePath(QStringLiteral("Buchungsjournal.pdf"));
    double growthMb = 0;
    for (auto _ : state) {
        // The clock is stopped for the whole body. Timed receives the state and is the only place
        // where it can run, and it must hand the clock back stopped for the ResumeTiming below.
        state.PauseTiming();
        // With the old file gone, the size reported below can only come from this print; without
        // any output it would be 0.
        QFile::remove(pdf);
        frmJournalDruck window;
        window.optSelektion[JournalChoice::LineRange]->setChecked(true);
        window.txtVonJournalzeile->setText(QString::number(kFirstPrintedLine));
        window.txtBisJournalzeile->setText(QString::number(last));
        window.chkAlsGedruckt->setChecked(false);
        growthMb = PrintToPdf::Timed(state, f.env.interaction(), pdf, [&window] { window.JournalDrucken(); });
        state.ResumeTiming();
    }
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(BookingJournalToPdf)
    ->Apply(BenchFirm::Sizes<1000, 10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The anchor: the print's statement prepared and bound, its rows painted
// onto a QPdfWriter as the default project lays them out (landscape, page
// head with the selection and line range, column titles, thirteen columns,
// page foot).
void AnchorBookingJournalQPdfWriter(benchmark::State& state) {
    Fixture& f = fixture();
    const int count = int(state.range(0));
    const qint64 last = lastPrintedLine(count);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    // Keeps the export's columns and joins and replaces everything from WHERE on with a bound line
    // range. This relies on the first WHERE in kAllLines being the main one.
    const QString sql = kAllLines.left(kAllLines.indexOf(QStringLiteral("WHERE"))) +
                        QStringLiteral("WHERE JournalZeile BETWEEN ?1 AND ?2 ORDER BY Journal.JournalNummer, "
                                       "Journal.JournalArt, Journal.JournalZeile");
    PreparedStatement rows(file->handle(), sql.toUtf8().constData());
    QHash<QString, int> column;
    for (int c = 0; c < sqlite3_column_count(rows); ++c)
        column.insert(QString::fromUtf8(sqlite3_column_name(rows, c)).toLower(), c);
    // An unknown column name gives an empty cell instead of an error, so a typing mistake shows up
    // only as a blank column.
    const auto cell = [&](const char* name) -> QString {
        const int c = column.value(QString::fromLatin1(name).toLower(), -1);
        const char* text = c < 0 ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
        return text ? QString::fromUtf8(text) : QString();
    };
    // SQLite reads NULL as 0 here, so a missing amount is painted as a zero amount, unlike the
    // empty field in the text export.
    const auto money = [&](const char* name) {
        return Globales::Format(
            sqlite3_column_double(rows, column.value(QString::fromLatin1(name).toLower())),
            QStringLiteral("#,##0.00"));
    };
    const auto date = [&](const char* name) {
        return QDate::fromString(cell(name).left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    };
    // Widths are in millimetres. Those below add up to 257, within the 262 that A4 landscape
    // leaves between margins of 20 and 15. Order and number must match the cells array in the row
    // loop.
    struct Column {
        const char* title;
        double width;
        bool right;
    };
    const Column columns[] = {{"Journal", 14, true},   {"Zeile", 14, true},     {"Art", 10, false},
                              {"Herk.", 10, false},    {"Buchung", 20, false},  {"Beleg", 20, false},
                              {"Beleg-Nr.", 16, true}, {"Kunde", 16, false},    {"Text", 55, false},
                              {"Bank", 12, false},     {"Netto EUR", 24, true}, {"MWSt. EUR", 22, true},
                              {"Brutto EUR", 24, true}};
    const QString pdf = f.folder.filePath(QStringLiteral("Anker.pdf"));
    for (auto _ : state) {
        sqlite3_bind_int64(rows, 1, kFirstPrintedLine);
        sqlite3_bind_int64(rows, 2, last);
        QPdfWriter writer(pdf);
        // Resolution and page layout are set before the painter starts, so they already hold for
        // the first page.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
        // Declared after the writer and so destroyed before it, which finishes the PDF inside the
        // timed round.
        QPainter painter(&writer);
        // Painter units per millimetre: 600 / 25.4 is about 23.6.
        const double mm = writer.resolution() / 25.4;
        // 210 mm of height less 30 of margins and 8 for the foot leaves 172. The foot's text
        // starts at 174 and ends at 179, just inside the 180 available.
        const double bottom = (210 - 30 - 8) * mm;
        const QFont small = AnchorFont(8);
        QFont title = AnchorFont(14);
        title.setBold(true);
        // x and y are expected in painter units, already multiplied by mm, while the width w is
        // given in millimetres and scaled here.
        const auto text = [&](double x, double y, double w, const QString& t, bool right = false) {
            painter.drawText(QRectF(x, y, w * mm, 5 * mm),
                             (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, t);
        };
        int page = 0;
        double y = 0;
        const auto startPage = [&] {
            // Each call first completes the page before it. The first call has none to finish, and
            // the last page gets its foot after the row loop.
            if (page > 0) {
                painter.setFont(small);
                painter.drawLine(QPointF(0, bottom), QPointF(267 * mm, bottom));
                text(0, bottom + 2 * mm, 267, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
                writer.newPage();
            }
            ++page;
            painter.setFont(title);
            text(0, 0, 150, QStringLiteral("Buchungsjournal"));
            painter.setFont(small);
            text(0, 8 * mm, 267, QStringLiteral("Rauchfangkehrermeister"));
            text(212 * mm, 0, 55, QStringLiteral("Seite %1").arg(page), true);
            text(0, 13 * mm, 267,
                 QStringLiteral("Von Journalzeile %1 bis %2").arg(kFirstPrintedLine).arg(last));
            text(0, 18 * mm, 267, QStringLiteral("Journalzeilen %1 bis %2").arg(kFirstPrintedLine).arg(last));
            double x = 0;
            for (const Column& c : columns) {
                text(x, 26 * mm, c.width, QLatin1String(c.title), c.right);
                x += c.width * mm;
            }
            // Rows begin right under the titles, which take 5 mm from 26 mm on.
            y = 31 * mm;
        };
        startPage();
        while (rows.row()) {
            // Rows start at 31 mm and must end by 172, which gives 28 to a page; 1,000 rows
            // therefore take 36 pages.
            if (y + 5 * mm > bottom)
                startPage();
            const QString cells[] = {cell("JournalNummer"),   cell("Journalzeile"),  cell("JournalArt"),
                                     cell("JournalHerkunft"), date("Buchungsdatum"), date("Belegdatum"),
                                     cell("Belegnummer"),     cell("KNR"),           cell("BuchungsText"),
                                     cell("BankKuerzel"),     money("NettoEUR"),     money("MwStEUR"),
                                     money("BruttoEUR")};
            double x = 0;
            for (int c = 0; c < 13; ++c) {
                text(x, y, columns[c].width, cells[c], columns[c].right);
                x += columns[c].width * mm;
            }
            y += 5 * mm;
        }
        // SQLite refuses new bindings on a statement still in progress, so it is reset before a
        // further round could bind.
        sqlite3_reset(rows);
        painter.setFont(small);
        painter.drawLine(QPointF(0, bottom), QPointF(267 * mm, bottom));
        text(0, bottom + 2 * mm, 267, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
    // Read after the loop, when writer and painter are gone and the file is complete.
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
}
BENCHMARK(AnchorBookingJournalQPdfWriter)
    ->Apply(BenchFirm::Sizes<1000, 10000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

// The BENCHMARK macros have registered everything by now, in source order. That puts ExportJournal
// ahead of the anchor that reads its file.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
