// Dunning on the benchmark firm (20,000 customers with five years of ledger,
// 40,000 unsettled items, a customer in four that may be dunned, a dunning
// history of 50,000 letters, the last run's 3,000 letters unprinted), each
// target beside its anchor:
// - the dunning run over a due period that takes about 8,000 items of 5,000
//   customers (and a tenth of them), beside the same reads and writes through
//   prepared statements of SQLite's C API with a commit per letter;
// - the count of the reminder-letter window, 3,000 A4 letters (and 300) to a
//   PDF file beside the same pages painted with QPdfWriter, and the marking
//   of what was printed;
// - the collection-agency list and a report file of 1,000 items (and 100),
//   beside the same statements through the C API.
// Peak memory is reported at both volumes.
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
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "dunning/CollectionReport.h"
#include "dunning/DunningRun.h"
#include "dunning/LetterOutput.h"
#include "dunning/ReminderLetters.h"
#include "dunning/frmInkassomeldung.h"
#include "dunning/frmMahnung.h"
#include "ledger/JournalPage.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The due period: every first unsettled item of the dunnable customers and
// the second ones due up to 17 September (four days of seven), less the ten
// grace days.
const QDate kDueFrom(2026, 1, 1);
// Ten days before this is 17 September, the date that stands as a literal in RunAnchor's select.
// If this date or the grace days change, that literal has to change too, or the two sides dun
// different items.
const QDate kDueTo(2026, 9, 27);

// The customer number up to which a tenth of the rows lie: the statement's
// row at ?1, the `rows`-th of a firm of 20,000 customers.
QString tenthBoundary(sqlite3* db, const char* sql, int rows) {
    // The statement must yield the text to compare as its first column, in ascending order, with
    // the row offset as ?1.
    PreparedStatement boundary(db, sql);
    // OFFSET counts from zero, so the n-th row lies at n - 1: for 500 rows the offset is 499 and
    // the row read is the 500th.
    sqlite3_bind_int(boundary, 1, BenchFirm::Scaled(rows) - 1);
    // With fewer rows than asked for there is no boundary to read, and a guessed one would make
    // the small volume meaningless, so the program ends here.
    if (!boundary.row())
        qFatal("no tenth in %s", sql);
    // The text belongs to the statement, which goes at the end of this function, so it is copied
    // into a QString before that.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(boundary, 0)));
}

// What the benchmarks share: the firm as built, which is kept as the source of copies, the working
// copy at company(), and the two customer numbers that bound the small volume. Benchmarks that
// write call fresh() first, so that none of them sees what another left behind.
struct Fixture {
    TestEnvironment env;
    QTemporaryDir folder;
    QString firm;
    QString tenthLastCustomer;       // a tenth of the dunnable customers
    QString tenthLastLetterCustomer; // a tenth of the unprinted letters
    Fixture() {
        // Only the path is kept. After the two boundaries are read from this file, it serves as
        // the source that fresh() copies.
        firm = BenchDunning::Ensure({});
        {
            // The block ends the fixture's hold on the file before fresh() copies it below.
            const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
            // Counts customers: DS is read without a join, so each dunnable customer is one row.
            // The number found is used as an inclusive upper bound (KNR <= ?1).
            tenthLastCustomer = tenthBoundary(
                file->handle(), "SELECT KNR FROM DS WHERE Mahnen <> 0 ORDER BY KNR LIMIT 1 OFFSET ?1", 500);
            // Counts letters, not customers: the join gives a row per unprinted letter, and a
            // customer with two of them fills two places. As the bound is inclusive, all letters
            // of the last customer are taken, even those beyond the 300th row.
            tenthLastLetterCustomer =
                tenthBoundary(file->handle(),
                              "SELECT DS.KNR FROM DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID "
                              "WHERE Mahnung.Ausgegeben = 0 ORDER BY DS.KNR LIMIT 1 OFFSET ?1",
                              300);
        }
        ShippedForms::Install();
        clsFormulare().FillStandard();
        // Leaves a working copy in place from the start. The anchors of the letter count and of
        // the collection list open company() without copying it first and rely on this when they
        // are run alone.
        fresh();
    }
    // The one place the working copy lives: fresh() replaces the file here and the anchors open it
    // by this path.
    QString company() const { return Globales::AppFile(QStringLiteral("Rv710001.db")); }
    // The firm as built, for a run that writes.
    void fresh() const {
        // QFile::copy does not overwrite, so the old copy has to go first. SQLite's write-ahead
        // log and shared-memory file go with it, since a log left from the previous copy would not
        // belong to the new database.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(company() + QLatin1String(suffix));
        // Without its copy a benchmark would measure a missing or stale firm, so a failed copy
        // ends the program.
        if (!QFile::copy(firm, company()))
            qFatal("cannot copy the benchmark firm");
        // QFile::copy hands on the permissions of its source. Setting them here makes the copy
        // writable even if the built firm is kept read-only.
        QFile(company()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Built at the first call and not at program start, then shared by all benchmarks until the
// process ends. The first caller asks for it ahead of its timed loop, so the building is not
// measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Arg(0) stands for the tenth and Arg(1) for the full volume. Only benchmarks registered with an
// Arg may call this, as range(0) needs one.
bool tenth(const benchmark::State& state) {
    return state.range(0) == 0;
}

// Reads the first column of the first row through a connection of its own, so the statement has to
// be one that returns a row, as Count(*) does.
qint64 countOf(const QString& sql) {
    clsDatabase db;
    return db.GetConnection().Execute(sql)->Value(0).toLongLong();
}

// --- The dunning run ------------------------------------------------------------------------

DunningRun::Request runRequest(bool tenthOnly) {
    // The anchor has the same values as literals: bank 1 in its letter statement and the due
    // period, less the grace days, in its select.
    DunningRun::Request request{.BankID = 1, .DatumVon = kDueFrom, .DatumBis = kDueTo};
    // Only the upper end differs between the volumes. The full run passes an empty upper end,
    // where the anchor binds 999999 for the same purpose.
    request.rules.customers = DunningRun::KundennummerBedingung(
        QStringLiteral("[Erster]"), tenthOnly ? fixture().tenthLastCustomer : QString());
    return request;
}

// Measures the program's run by wall time and, through its progress callback, how that time is
// spread. Copying the firm, building the objects and evaluating the result lie outside the clock.
// The counters hold the figures of the last iteration.
void DunningRunAll(benchmark::State& state) {
    Fixture& f = fixture();
    double letters = 0, items = 0, growthMb = 0, longestGapMs = 0, failures = 0, selectionMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A run writes letters, levels and dates into the firm, so each iteration needs the firm
        // as built. The copy comes before the database is opened, because it replaces the file.
        f.fresh();
        clsDatabase db;
        JournalPage page;
        DunningRun run(db, page);
        QElapsedTimer sinceLast;
        qint64 longest = 0;
        // Stays at -1 if no report with done == 0 arrives, which shows as a negative selection_ms.
        qint64 selection = -1;
        // The high-water mark is reset and the present size read only after the database, page and
        // run objects exist. What they take is then part of the base and not of the growth.
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        sinceLast.start();
        letters = run.MahnlaufDurchfuehren(runRequest(tenth(state)), [&](int done, int) {
            // The report with done == 0 closes the selection; each later one closes a stretch of
            // work. With reports at 40, 43 and 49 ms, the selection is 40 ms and the longest
            // stretch 6 ms.
            if (done == 0)
                selection = sinceLast.nsecsElapsed();
            else
                longest = std::max(longest, sinceLast.nsecsElapsed());
            // Restarted on each report, so the next reading is the gap between two reports and not
            // the time since the start.
            sinceLast.restart();
            return true;
        });
        state.PauseTiming();
        // Highest resident size during the run less the size before it, both in kB, hence the
        // division by 1024 for MB.
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        longestGapMs = double(longest) / 1e6;
        selectionMs = double(selection) / 1e6;
        failures = run.Failures();
        if (failures > 0)
            qWarning("%s", qPrintable(f.env.interaction().messageTexts().first()));
        // Counts the lines of this run's letters only: the history's letters carry other creation
        // dates than 13 December 2026, the day that the anchor also writes. The literal puts the
        // month first. The count runs while the clock stands.
        items = double(countOf(QStringLiteral("SELECT Count(*) FROM MahnungDetail INNER JOIN Mahnung ON "
                                              "MahnungDetail.MahnungID = Mahnung.ID WHERE ErstellungsDatum = "
                                              "#12/13/2026#")));
        // The library stops the clock itself when the loop ends, so it has to be running again by
        // then.
        state.ResumeTiming();
    }
    state.counters["letters"] = letters;
    state.counters["failures"] = failures;
    state.counters["items"] = items;
    state.counters["peak_growth_MB"] = growthMb;
    // The selection's read, then the longest stretch between two progress
    // reports (the window answers its cancel button and repaints at each).
    state.counters["selection_ms"] = selectionMs;
    state.counters["longest_letter_ms"] = longestGapMs;
}
// One iteration is fixed, since otherwise the library would repeat the run, with its copy of the
// firm, until it had enough time measured.
BENCHMARK(DunningRunAll)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// The same reads and writes through prepared statements: the selection, then
// per customer in one transaction the letter, its lines, the raised levels,
// the date of last dunning, the journal line counter, the fee item, the
// journal and the account-sheet line.
struct RunAnchor {
    // Prepares each statement once, to be reused for every customer. The dates are literals that
    // belong together: the run's day is 13 December 2026, the last dunning must lie 14 days back
    // (29 November), and the due limit is 17 September. The select's order by DS.KNR is what run()
    // relies on to gather the rows of a customer.
    explicit RunAnchor(sqlite3* db)
        : db(db),
          select(
              db,
              "SELECT DS.ID, DS.Name1, DS.Vorname, OP.ID, OP.BelegDatum, OP.BelegNr, OP.Betrag, "
              "OP.Zahlungsbetrag, OP.BetragATS, OP.ZahlungATS, OP.Mahnstufe FROM DS INNER JOIN OP ON DS.ID = "
              "OP.KundenNr WHERE OP.AusgleichsKZ = 0 AND OP.Inkasso = 0 AND OP.FaelligDatumnetto >= "
              "'2026-01-01' AND OP.FaelligDatumnetto <= '2026-09-17' AND (DS.DatumLetzteMahnung IS NULL OR "
              "DS.DatumLetzteMahnung <= '2026-11-29 10:00:00') AND DS.Mahnen <> 0 AND DS.KNR <= ?1 "
              "ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr"),
          letter(db,
                 "INSERT INTO Mahnung (KundenID, ErstellungsDatum, BankID, Mahnstufe, BetragATS, BetragEUR, "
                 "MahnspesenATS, MahnspesenEUR, VerzugszinsenATS, VerzugszinsenEUR, Ausgegeben, Bankbeleg) "
                 "VALUES (?1, '2026-12-13', 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 0)"),
          line(db,
               "INSERT INTO MahnungDetail (MahnungID, Zeile, OPID, Mahnstufe, Beleg, BelegDatum, BetragATS, "
               "BetragEUR, VerzugszinsenATS, VerzugszinsenEUR) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
               "?10)"),
          raise(db, "UPDATE OP SET Mahnstufe = ?2 WHERE ID = ?1"),
          stamp(db, "UPDATE DS SET DatumLetzteMahnung = '2026-12-13' WHERE ID = ?1"),
          readLine(db, "SELECT ID, JournalZeile FROM FS"),
          writeLine(db, "UPDATE FS SET JournalZeile = ?2 WHERE ID = ?1"),
          item(db,
               "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
               "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
               "Konto_Forderungen, Inkasso) VALUES (?1, '2026-12-13', 0, 0, 'M', ?2, 0, ?3, 0, 0, 0, "
               "'2026-12-13', '2026-12-13', 0, 0, 0)"),
          journal(
              db,
              "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
              "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
              "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
              "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
              "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (999, ?1, 'MA', 'RFK', 0, ?2, 0, '2026-12-13', "
              "'', ?3, 0, 0, 0, 0, ?4, 0, 0, 0, 0, ?5, '2026-12-13', 0, 0, 0, 0)"),
          sheet(db,
                "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, RechNr, "
                "Journalzeile, Storniert) VALUES (?1, '2026-12-13', 0, 0, 'M', ?2, ?3, '', ?4, 0)") {}

    // One unsettled item copied out of the select: its ID, its document's date and number, what is
    // still open in both currencies, and the level before this run raises it.
    struct Row {
        qint64 op;
        QByteArray date;
        qint64 belegNr;
        double open, openAts;
        int level;
    };

    // Reads the whole selection into memory first and writes afterwards, one transaction per
    // letter. Returns the number of letters written, without the customers that kept() drops.
    // lastKnr is an inclusive bound compared as text.
    int run(const QByteArray& lastKnr) {
        sqlite3_bind_text(select, 1, lastKnr.constData(), -1, SQLITE_TRANSIENT);
        QList<std::pair<qint64, QList<Row>>> customers;
        QList<QByteArray> names;
        // A new group starts when the customer differs from that of the row before: IDs 7, 7, 9
        // give two groups, of two rows and one. Only the last group is looked at, so the rows of a
        // customer have to follow one another, which the ordering by customer number gives as long
        // as no two customers share a number.
        while (select.row()) {
            const qint64 customer = sqlite3_column_int64(select, 0);
            if (customers.isEmpty() || customers.last().first != customer) {
                customers.append(std::pair<qint64, QList<Row>>(customer, {}));
                // Added in the same branch as the customer, so names[c] belongs to customers[c] in
                // the loop below.
                names << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))) + ' ' +
                             reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            }
            // Open is the amount less what was paid: 120 with 20 paid gives 100. A NULL payment is
            // read by SQLite as 0 and leaves the full amount.
            customers.last().second.append(
                Row{sqlite3_column_int64(select, 3),
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(select, 4))),
                    sqlite3_column_int64(select, 5),
                    sqlite3_column_double(select, 6) - sqlite3_column_double(select, 7),
                    sqlite3_column_double(select, 8) - sqlite3_column_double(select, 9),
                    sqlite3_column_int(select, 10)});
        }
        // From here on only the copied rows are used. The writes change OP and DS, the tables this
        // select reads, and a select still stepping through them could meet its own run's changes.
        sqlite3_reset(select);
        int written = 0;
        for (qsizetype c = 0; c < customers.size(); ++c)
            if (kept(customers[c].second)) {
                write(customers[c].first, customers[c].second, names[c]);
                ++written;
            }
        return written;
    }

    // The program's rule: a letter of nothing open or of a customer in
    // credit is dropped, and so is one within the petty limit of 1.00.
    static bool kept(const QList<Row>& rows) {
        // Items are netted, so a credit lowers the sum: 30 and -10 leave 20 and the letter stays,
        // 30 and -50 leave -20 and it is dropped.
        double open = 0;
        for (const Row& row : rows)
            open += row.open;
        return open > 0 && open + 5 > 1;
    }

    // Writes everything one letter causes. The letter comes first because its lines need its ID,
    // and the journal line number is drawn before the journal and account-sheet rows that both
    // carry it.
    void write(qint64 customer, const QList<Row>& rows, const QByteArray& name) {
        // IMMEDIATE takes the write lock at the start, so the statements that follow do not have
        // to turn a read lock into a write lock midway.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        double open = 0, openAts = 0;
        int level = 0;
        for (const Row& row : rows) {
            open += row.open;
            openAts += row.openAts;
            // The letter takes the highest of its items' raised levels: items at 0 and 2 go to 1
            // and 3, and the letter is of level 3. Each line below keeps its own item's level.
            level = std::max(level, row.level + 1);
        }
        sqlite3_bind_int64(letter, 1, customer);
        sqlite3_bind_int(letter, 2, level);
        // The letter statement names the ATS column before the EUR column, in each pair. The line
        // statement does the same.
        sqlite3_bind_double(letter, 3, openAts);
        sqlite3_bind_double(letter, 4, open);
        // The fee, 68.8 in ATS and 5 in EUR. The same pair is bound again for the fee item, the
        // journal and the account sheet, so a change has to be made in all four places.
        sqlite3_bind_double(letter, 5, 68.8);
        sqlite3_bind_double(letter, 6, 5);
        sqlite3_bind_double(letter, 7, 0);
        sqlite3_bind_double(letter, 8, 0);
        letter.run(db);
        // Has to be read right after the letter's insert: each line inserted below replaces the
        // connection's last row ID with its own.
        const qint64 id = sqlite3_last_insert_rowid(db);
        int zeile = 0;
        for (const Row& row : rows) {
            sqlite3_bind_int64(line, 1, id);
            // Lines are numbered from 1 within the letter, in the order of the select, which is by
            // document date and number.
            sqlite3_bind_int(line, 2, ++zeile);
            sqlite3_bind_int64(line, 3, row.op);
            sqlite3_bind_int(line, 4, row.level + 1);
            sqlite3_bind_int64(line, 5, row.belegNr);
            sqlite3_bind_text(line, 6, row.date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 7, row.openAts);
            sqlite3_bind_double(line, 8, row.open);
            sqlite3_bind_double(line, 9, 0);
            sqlite3_bind_double(line, 10, 0);
            line.run(db);
            // The item gets the same raised level that its line has just recorded. The next run
            // would start from it.
            sqlite3_bind_int64(raise, 1, row.op);
            sqlite3_bind_int(raise, 2, row.level + 1);
            raise.run(db);
        }
        sqlite3_bind_int64(stamp, 1, customer);
        stamp.run(db);
        // Draws the next journal line: with 41 stored in FS, this letter gets 42, and 42 is
        // written back. Reading and writing lie in the same transaction, so no other writer can
        // draw the same number.
        readLine.row();
        const qint64 fs = sqlite3_column_int64(readLine, 0);
        const int journalLine = sqlite3_column_int(readLine, 1) + 1;
        // Both columns are read out before this, as they are no longer valid after a reset. The
        // reset also lets the next customer step to the row again.
        sqlite3_reset(readLine);
        sqlite3_bind_int64(writeLine, 1, fs);
        sqlite3_bind_int(writeLine, 2, journalLine);
        writeLine.run(db);
        // The fee becomes an open item of its own, at level 0 and due on the day of the run. It
        // cannot enter this run's letters, since the selection was read completely before the
        // first write.
        sqlite3_bind_int64(item, 1, customer);
        sqlite3_bind_double(item, 2, 5);
        sqlite3_bind_double(item, 3, 68.8);
        item.run(db);
        // Cut to 40 bytes, not characters. The addition in brackets takes 24 with its blank, so a
        // name of up to 16 bytes leaves it whole; one of 20 bytes loses its last four.
        const QByteArray text = QByteArray(name + " (Mahnspesen/Mahnzinsen)").left(40);
        sqlite3_bind_int(journal, 1, journalLine);
        sqlite3_bind_int64(journal, 2, customer);
        sqlite3_bind_double(journal, 3, 68.8);
        sqlite3_bind_double(journal, 4, 5);
        sqlite3_bind_text(journal, 5, text.constData(), -1, SQLITE_TRANSIENT);
        journal.run(db);
        sqlite3_bind_int64(sheet, 1, customer);
        sqlite3_bind_double(sheet, 2, 5);
        sqlite3_bind_double(sheet, 3, 68.8);
        sqlite3_bind_int(sheet, 4, journalLine);
        sheet.run(db);
        // A commit per letter, as in the run this is measured against. One commit for all
        // customers would be far cheaper and no fair comparison.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    // Not owned: the caller keeps the database open for longer than this object, whose statements
    // belong to that connection.
    sqlite3* db;
    PreparedStatement select, letter, line, raise, stamp, readLine, writeLine, item, journal, sheet;
};

// The anchor of DunningRunAll: same firm, same volumes, same measure of memory. The file is
// declared ahead of RunAnchor, so the statements are gone before the connection is released.
void AnchorDunningRunCApi(benchmark::State& state) {
    Fixture& f = fixture();
    double letters = 0, growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh();
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        // Built with the clock running, so that preparing the statements counts as part of the
        // anchor's work.
        RunAnchor anchor(file->handle());
        // The bound is compared as text, and 999999 sorts at or after any customer number made of
        // up to six digits, which makes it the full volume.
        letters = anchor.run(tenth(state) ? f.tenthLastCustomer.toUtf8() : QByteArray("999999"));
        state.PauseTiming();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        state.ResumeTiming();
    }
    state.counters["letters"] = letters;
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(AnchorDunningRunCApi)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// --- The reminder letters -------------------------------------------------------------------

void LetterCount(benchmark::State& state) {
    Fixture& f = fixture();
    // A dunning run measured earlier leaves new unprinted letters in the working copy, and these
    // would be counted as well.
    f.fresh();
    frmMahnung window;
    // The window is built and its output chosen once, outside the loop, so only the counting is
    // measured.
    window.optAusgabe[ReminderLetters::A4Letter]->setChecked(true);
    long count = 0;
    for (auto _ : state)
        count = window.AnzahlMahnungen();
    state.counters["letters"] = double(count);
}
BENCHMARK(LetterCount)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorLetterCountCApi(benchmark::State& state) {
    Fixture& f = fixture();
    // Opens the working copy as it stands: LetterCount, registered just before, has renewed it and
    // only counts, and when run alone this finds the fixture's copy.
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    PreparedStatement count(
        file->handle(),
        "SELECT Count(Mahnung.ID) FROM DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID WHERE "
        "DS.KNR <> '' AND ErstellungsDatum >= '1980-01-01' AND Mahnung.Ausgegeben = 0");
    for (auto _ : state) {
        count.row();
        // Keeps the compiler from dropping the read of a value that nothing uses.
        benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        // Lets the next iteration run the query from the start.
        sqlite3_reset(count);
    }
}
BENCHMARK(AnchorLetterCountCApi)->Unit(benchmark::kMillisecond)->Iterations(20);

// The window's F4 on the unprinted letters (3,000, or 300 of the first
// customers), A4 output, the print options answered with a PDF file; nothing
// marked, which the marking target measures. In rounds with its anchor:
// the letters and their lines read through prepared statements of the C
// API and painted onto a QPdfWriter as the shipped A4 letter lays them out
// (MahnungA4.lst: the firm head, the address, title, date, customer number,
// the level's text, the amounts with their labels, the bank, the column
// titles, one row per item, the foot; a letter on a page of its own, its
// rows running on where they do not fit). Both files must show the same
// words on as many pages.
struct LetterFirm {
    // The firm's fixed texts, read once per PDF and not once per letter.
    QString head[4];
    QString text[3]; // the letter texts of levels 1, 2 and 3 and above
    QString foot[2];
};

LetterFirm letterFirm(sqlite3* db) {
    // The order of the columns is what letterFirm goes by: 0 to 3 are the head, 4 to 6 the letter
    // texts, 7 and 8 the foot.
    PreparedStatement firm(db, "SELECT Firmenkopf1, Firmenkopf2, Firmenkopf3, Firmenkopf4, Mahntext1Lang, "
                               "Mahntext2Lang, Mahntext3Lang, NachweisFuss1, NachweisFuss2 FROM FS");
    LetterFirm values;
    // Without a row in FS the texts stay empty and the letters are still painted.
    if (firm.row()) {
        const auto text = [&firm](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(firm, i)));
        };
        for (int i = 0; i < 4; ++i)
            values.head[i] = text(i);
        for (int i = 0; i < 3; ++i)
            values.text[i] = text(4 + i);
        for (int i = 0; i < 2; ++i)
            values.foot[i] = text(7 + i);
    }
    return values;
}

// Paints the letters that lie up to lastCustomer. An outer statement gives the letters, an inner
// one the lines of each; y runs down the page, and openPage and closePage put head and foot around
// the body. Lengths are millimetres on A4, where 210 less the side margins of 20 and 15 leaves the
// width of 175.
void anchorA4Letters(sqlite3* db, const QString& pdf, const QByteArray& lastCustomer) {
    // Columns are read by position below. The customer's address is 2 to 8 and the billing address
    // 9 to 15, in the same order of parts. The LEFT JOIN keeps a letter whose bank is not in
    // Banken; its bank columns are then NULL.
    PreparedStatement letters(
        db,
        "SELECT Mahnung.ID, DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Str, DS.PLZ, DS.Ort, "
        "DS.RechTitel, DS.RechVorname, DS.RechName1, DS.RechName2, DS.RechStr, DS.RPLZ, DS.RechOrt, "
        "Mahnung.Mahnstufe, Mahnung.ErstellungsDatum, Mahnung.BetragEUR, Mahnung.MahnspesenEUR, "
        "Mahnung.VerzugszinsenEUR, Banken.BankText, Banken.BankBLZ, Banken.BankKontonummer FROM (DS INNER "
        "JOIN Mahnung ON DS.ID = Mahnung.KundenID) LEFT JOIN Banken ON Mahnung.BankID = Banken.BankID "
        "WHERE DS.KNR <> '' AND DS.KNR <= ?1 AND Mahnung.ErstellungsDatum >= '1980-01-01' AND "
        "Mahnung.Ausgegeben = 0 ORDER BY DS.KNR, Mahnung.Mahnstufe, Mahnung.ErstellungsDatum");
    PreparedStatement lines(db, "SELECT Beleg, BelegDatum, Mahnstufe, BetragEUR, VerzugszinsenEUR FROM "
                                "MahnungDetail WHERE MahnungID = ?1 ORDER BY Zeile");
    const LetterFirm firm = letterFirm(db);
    sqlite3_bind_text(letters, 1, lastCustomer.constData(), -1, SQLITE_TRANSIENT);
    // "#,##0.00" as the office reads it: a point groups the thousands.
    const QLocale locale(QLocale::German, QLocale::Germany);
    // 1234.5 becomes 1.234,50.
    const auto amount = [&locale](double value) { return locale.toString(value, 'f', 2); };
    // Takes the first ten characters, so a time behind the date does no harm: 2026-12-13 10:00:00
    // becomes 13.12.2026. NULL gives an empty text.
    const auto day = [](const unsigned char* text) {
        return text ? QDate::fromString(QString::fromLatin1(reinterpret_cast<const char*>(text)).left(10),
                                        Qt::ISODate)
                          .toString(QStringLiteral("dd.MM.yyyy"))
                    : QString();
    };
    const QFont big = PaintedPages::Font(12, true), small = PaintedPages::Font(8),
                address = PaintedPages::Font(10), title = PaintedPages::Font(14, true),
                normal = PaintedPages::Font(9), bold = PaintedPages::Font(9, true),
                foot = PaintedPages::Font(7);
    PaintedPages pages(pdf, QPageLayout::Portrait, QMarginsF(20, 15, 15, 15));
    // The body ends at 273.5: the page height of 297 less the margin of 15 and 8.5 for the foot,
    // whose two lines end 8 below that edge.
    const double top = 15, bodyBottom = 297 - 15 - 8.5;
    double y = 0, bodyTop = 0;
    bool open = false;
    // The foot is drawn when a page is left, not when it is begun: openPage does it for the page
    // before, and the end of the function for the last one.
    const auto closePage = [&] {
        pages.line(0, bodyBottom, 175, 0, 0.2);
        pages.text(0, bodyBottom + 1, 175, 3.5, firm.foot[0], foot, Qt::AlignHCenter);
        pages.text(0, bodyBottom + 4.5, 175, 3.5, firm.foot[1], foot, Qt::AlignHCenter);
    };
    // Also sets y back to the top of the body, 15 + 24 = 39, so callers can go on painting at y
    // whether or not the page changed.
    const auto openPage = [&] {
        if (open) {
            closePage();
            pages.newPage();
        }
        open = true;
        pages.text(0, top, 120, 6, firm.head[0], big);
        // The three small lines stand at 21, 25.5 and 30, the last ending at 34.5, clear of the
        // rule at 37.
        for (int i = 1; i < 4; ++i)
            pages.text(0, top + 1.5 + 4.5 * i, 120, 4.5, firm.head[i], small);
        pages.line(0, top + 22, 175, 0, 0.2);
        y = bodyTop = top + 24;
    };
    // The small allowance absorbs rounding in the sums. At the top of the body anything is taken
    // to fit, since a new page would offer no more room and would only leave an empty one behind.
    const auto fits = [&](double height) { return y + height <= bodyBottom + 1e-6 || y <= bodyTop + 1e-6; };
    while (letters.row()) {
        // A NULL column becomes an empty QString, so the tests for empty parts below cover both
        // cases.
        const auto column = [&letters](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(letters, i)));
        };
        sqlite3_bind_int64(lines, 1, sqlite3_column_int64(letters, 0));
        bool first = true;
        // The head is painted with the first line, so a letter without lines leaves nothing on the
        // pages.
        while (lines.row()) {
            // A letter starts only where its head of 121 and one row of 5 fit, hence 126. After a
            // head begun at 39 the rows start at 160, and 22 of them fit above 273.5; the 23rd
            // opens a page. A letter with one row ends at 165, and as 165 + 126 = 291 is too far
            // down, the next one starts on a new page.
            if (!open || !fits(first ? 126 : 5))
                openPage();
            if (first) {
                // The letter's head: as the group header of its first row.
                first = false;
                // Column 11 is RechName1: a billing address counts as given when it has a name,
                // and is then used as a whole, with no parts mixed in from the customer's own.
                const bool billing = !column(11).isEmpty();
                // With 9 the first line takes columns 9 to 11 and the place 14 and 15; with 2
                // these are 2 to 4 and 7 and 8.
                const int b = billing ? 9 : 2; // the billing address's columns, else the customer's
                pages.text(
                    0, y + 8, 90, 5,
                    QStringList{column(b), column(b + 1), column(b + 2)}.join(QLatin1Char(' ')).trimmed(),
                    address);
                // Painted even when empty, so street and place keep their positions.
                pages.text(0, y + 13, 90, 5, column(b + 3), address);
                pages.text(0, y + 18, 90, 5, column(b + 4), address);
                pages.text(0, y + 23, 90, 5, column(b + 5) + QLatin1Char(' ') + column(b + 6), address);
                const int level = sqlite3_column_int(letters, 16);
                // Level 0 is a mere reminder; level 2 is headed 2. Mahnung.
                pages.text(110, y + 8, 65, 7,
                           level == 0 ? QStringLiteral("Zahlungserinnerung")
                                      : QStringLiteral("%1. Mahnung").arg(level),
                           title, Qt::AlignRight);
                pages.text(110, y + 16, 65, 5,
                           QStringLiteral("Datum: ") + day(sqlite3_column_text(letters, 17)), address,
                           Qt::AlignRight);
                pages.text(110, y + 21, 65, 5, QStringLiteral("Kundennummer: ") + column(1), address,
                           Qt::AlignRight);
                // Level 0 uses the first text, as level 1 does, and any level above 3 the third: a
                // level of 5 gives index 2.
                pages.text(0, y + 36, 175, 40, firm.text[qBound(1, level, 3) - 1], address, Qt::AlignLeft,
                           true);
                pages.line(100, y + 80, 75, 0, 0.2);
                const double betrag = sqlite3_column_double(letters, 18),
                             spesen = sqlite3_column_double(letters, 19),
                             zinsen = sqlite3_column_double(letters, 20);
                const char* labels[] = {"Offener Betrag", "Mahnspesen", "Verzugszinsen", "Zu zahlen EUR"};
                // The total is added up here and not read: 100 open, a fee of 5 and no interest
                // give 105.
                const double values[] = {betrag, spesen, zinsen, betrag + spesen + zinsen};
                for (int i = 0; i < 4; ++i) {
                    pages.text(100, y + 81 + 5 * i, 45, 5, QString::fromLatin1(labels[i]),
                               i == 3 ? bold : normal);
                    pages.text(145, y + 81 + 5 * i, 30, 5, amount(values[i]), i == 3 ? bold : normal,
                               Qt::AlignRight);
                }
                // The bank as the letter's bank line names it: the parts it
                // has, each labelled, joined by commas.
                QStringList bank;
                // A part that is missing takes its label and its comma with it, so a bank with
                // only a name and an account number reads as these two with one comma between.
                for (const auto& [label, value] : {std::pair{"", column(21)}, std::pair{"BLZ ", column(22)},
                                                   std::pair{"Konto ", column(23)}})
                    if (!value.isEmpty())
                        bank << QLatin1String(label) + value;
                pages.text(0, y + 104, 175, 5,
                           QString::fromUtf8("Bitte überweisen Sie auf: ") + bank.join(QStringLiteral(", ")),
                           normal);
                pages.text(0, y + 113, 25, 5, QStringLiteral("Beleg"), bold);
                pages.text(25, y + 113, 30, 5, QStringLiteral("Belegdatum"), bold);
                pages.text(55, y + 113, 25, 5, QStringLiteral("Mahnstufe"), bold, Qt::AlignRight);
                pages.text(80, y + 113, 40, 5, QStringLiteral("Offen EUR"), bold, Qt::AlignRight);
                pages.text(120, y + 113, 35, 5, QStringLiteral("Zinsen EUR"), bold, Qt::AlignRight);
                pages.line(0, y + 119, 175, 0, 0.2);
                // The head ends 2 below the rule under the column titles. This height is the 121
                // in the 126 asked for above.
                y += 121;
            }
            // Table cells stand half a millimetre inside their columns.
            pages.text(0.5, y + 0.3, 24, 5, QString::number(sqlite3_column_int64(lines, 0)), normal);
            pages.text(25.5, y + 0.3, 29, 5, day(sqlite3_column_text(lines, 1)), normal);
            pages.text(55.5, y + 0.3, 24, 5, QString::number(sqlite3_column_int(lines, 2)), normal,
                       Qt::AlignRight);
            pages.text(80.5, y + 0.3, 39, 5, amount(sqlite3_column_double(lines, 3)), normal, Qt::AlignRight);
            pages.text(120.5, y + 0.3, 34, 5, amount(sqlite3_column_double(lines, 4)), normal,
                       Qt::AlignRight);
            // The row height, the same 5 that fits() is asked for.
            y += 5;
        }
        // The statement has to be reset before the next letter's ID can be bound to it.
        sqlite3_reset(lines);
    }
    // With no letter selected there is still one page, with head and foot, so that a valid PDF
    // comes out.
    if (!open)
        openPage();
    // The last page has no openPage after it that would draw its foot.
    closePage();
    pages.finish();
}

// Sets program and anchor against each other as two sides with a preparation, a run and a check
// each, and leaves rounds and timing to AlternatingRuns.
void A4Letters(benchmark::State& state) {
    Fixture& f = fixture();
    // One copy serves all rounds, because neither side marks a letter as printed and each round
    // therefore finds the same unprinted ones.
    f.fresh();
    const QString pdf = f.folder.filePath(QStringLiteral("Mahnungen.pdf"));
    const QString anchorPdf = f.folder.filePath(QStringLiteral("Anker.pdf"));
    const QByteArray last = tenth(state) ? f.tenthLastLetterCustomer.toUtf8() : QByteArray("999999");
    // Held outside the three steps, as prepare builds the window, run prints with it and check
    // destroys it. The lambdas refer to it, so it has to outlive the rounds.
    std::unique_ptr<frmMahnung> window;
    const AlternatingRuns::Side program{.name = QStringLiteral("program"),
                                        .prepare =
                                            [&] {
                                                // Takes away the last round's file, so that the
                                                // check cannot describe an old PDF when a print has
                                                // written none.
                                                QFile::remove(pdf);
                                                window = std::make_unique<frmMahnung>();
                                                window->optAusgabe[ReminderLetters::A4Letter]->setChecked(
                                                    true);
                                                // Marking would set the letters to printed and leave
                                                // the next round nothing to print.
                                                window->chkMarkieren->setChecked(false);
                                                if (tenth(state))
                                                    window->txtKNRBis->setText(f.tenthLastLetterCustomer);
                                                // The answer has to be in place before the run,
                                                // which asks for the print options while it prints.
                                                PrintToPdf::AnswerWithPdf(f.env.interaction(), pdf);
                                            },
                                        .run = [&window] { window->MahnungenDrucken(); },
                                        .check =
                                            [&] {
                                                window.reset();
                                                PrintToPdf::Keep(pdf);
                                                return PdfWork::Describe(pdf);
                                            }};
    // The connection is opened within the anchor's work and closed with it, once per round.
    const AlternatingRuns::Side anchor = PdfWork::AnchorSide(anchorPdf, [&] {
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
        anchorA4Letters(file->handle(), anchorPdf, last);
    });
    // Both sides get the same volume; the title gives the number of letters after scaling, not the
    // nominal one.
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("A4 letters, %1").arg(BenchFirm::Scaled(tenth(state) ? 300 : 3000)),
        {program, anchor});
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["anchor_pdf_kB"] = double(QFileInfo(anchorPdf).size()) / 1024.0;
}
// With manual time the reported figure is the one that RunAsBenchmark hands over, not the
// library's own clock around the loop, which would mix both sides.
BENCHMARK(A4Letters)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Marking what a print read: the IDs of the print's rows taken when the
// print opens them, and the letters marked printed in one transaction.
void MarkPrintedLetters(benchmark::State& state) {
    // Measures LetterOutput::Print with a printer that paints nothing, so that reading the rows
    // and marking the letters remain.
    Fixture& f = fixture();
    double marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last iteration's letters are marked as printed and would no longer be selected.
        f.fresh();
        // The print opens its rows (their IDs are taken then) and has
        // printed them: what the engine's print costs is not part of it.
        LetterOutput::SetPrinter([](clsLLDesign&, PrintRequest& request, LetterOutput::Call, bool,
                                    const LetterOutput::RowOpener& open) {
            // Opening the rows is the one thing the replaced printer must still do, since the IDs
            // to be marked are taken at that moment.
            benchmark::DoNotOptimize(open(request.sql));
            return LetterOutput::PrintOutcome{0, false};
        });
        ReminderLetters::Selection selection;
        selection.output = ReminderLetters::A4Letter;
        // For the full volume the upper customer number is left as the selection has it by
        // default.
        if (tenth(state))
            selection.knrBis = f.tenthLastLetterCustomer;
        state.ResumeTiming();
        const LetterOutput::Outcome outcome =
            LetterOutput::Print({.output = ReminderLetters::A4Letter,
                                 .formKey = QStringLiteral("Mahnung A4"),
                                 .where = ReminderLetters::SelektionSQL(selection)});
        state.PauseTiming();
        // The number of letters marked, reported so that it can be held against the volume
        // expected.
        marked = double(outcome.marked.size());
        // The printer is set for the whole process, so the replacement is taken out again before
        // anything else prints.
        LetterOutput::SetPrinter({});
        state.ResumeTiming();
    }
    state.counters["marked"] = marked;
}
BENCHMARK(MarkPrintedLetters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same marking through the C API: read the IDs, then update them by ID. Preparing the
// statements is timed, copying and opening the firm is not.
void AnchorMarkCApi(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh();
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
        sqlite3* db = file->handle();
        state.ResumeTiming();
        PreparedStatement ids(
            db, "SELECT Mahnung.ID FROM DS INNER JOIN Mahnung ON DS.ID = Mahnung.KundenID WHERE "
                "Mahnung.Ausgegeben = 0 AND DS.KNR <= ?1 ORDER BY DS.KNR");
        // The selects take letters with Ausgegeben = 0, so -1 removes a letter from them.
        PreparedStatement mark(
            db, "UPDATE Mahnung SET Ausgegeben = -1, AusgabeDatum = '2026-12-13' WHERE ID = ?1");
        const QByteArray last = tenth(state) ? f.tenthLastLetterCustomer.toUtf8() : QByteArray("999999");
        sqlite3_bind_text(ids, 1, last.constData(), -1, SQLITE_TRANSIENT);
        QList<qint64> letters;
        // The IDs are collected before the first update, because the update changes Ausgegeben,
        // the column this select filters by.
        while (ids.row())
            letters << sqlite3_column_int64(ids, 0);
        // One transaction for all letters, unlike the dunning run with its commit per letter: the
        // print marks them together.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 id : letters) {
            sqlite3_bind_int64(mark, 1, id);
            mark.run(db);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(AnchorMarkCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- The collection-agency report -----------------------------------------------------------

void CollectionList(benchmark::State& state) {
    Fixture& f = fixture();
    f.fresh();
    double entries = 0, growthMb = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the growth reported is that of the last window and not of
        // the highest so far.
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        // Built inside the loop because the window fills its list while it is constructed; the
        // count below is read without any further call.
        frmInkassomeldung window;
        entries = window.lstInkasso->count();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["entries"] = entries;
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(CollectionList)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorCollectionListCApi(benchmark::State& state) {
    Fixture& f = fixture();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    // A customer without a date of last dunning is left out, as NULL is never less than a date.
    // The dunning run's select differs here and lets such customers in.
    PreparedStatement list(
        file->handle(),
        "SELECT OP.ID, DS.KNR, DS.Name1, OP.BelegArt, OP.BelegNr, OP.BelegDatum, OP.Betrag - "
        "ifnull(OP.Zahlungsbetrag, 0) FROM OP INNER JOIN DS ON OP.KundenNr = DS.ID WHERE "
        "OP.AusgleichsKZ = 0 AND OP.Mahnstufe > 3 AND OP.Betrag - ifnull(OP.Zahlungsbetrag, 0) > 0 "
        "AND OP.Inkasso = 0 AND DS.DatumLetzteMahnung < '2026-11-29 10:00:00' ORDER BY DS.KNR, "
        "OP.ID");
    for (auto _ : state) {
        // Builds the texts anew each time, from customer number and name, so the anchor pays for
        // strings as well as for the query.
        QStringList texts;
        while (list.row())
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))) +
                         QLatin1Char(' ') +
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 2)));
        sqlite3_reset(list);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(AnchorCollectionListCApi)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first items of the program's own candidate list, in its order, or fewer if the list is
// shorter. Program and anchor both call it on a fresh copy, so they report on the same items.
QList<qint64> firstCandidates(int count) {
    clsDatabase db;
    QList<qint64> items;
    for (const CollectionReport::Candidate& c : CollectionReport::Candidates(db.GetConnection(), 3, 14)) {
        // Tested before an item is added, so a count of 0 gives an empty list.
        if (items.size() == count)
            break;
        items << c.opId;
    }
    return items;
}

void CollectionReportFile(benchmark::State& state) {
    Fixture& f = fixture();
    f.fresh();
    // Chosen ahead of the loop: finding the candidates is measured by the list benchmarks, not
    // here.
    const QList<qint64> items = firstCandidates(BenchFirm::Scaled(tenth(state) ? 100 : 1000));
    const QString path = f.folder.filePath(QStringLiteral("Inkassomeldung.txt"));
    double growthMb = 0;
    for (auto _ : state) {
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        // The connection is opened in each iteration and is part of the time, while the anchor
        // opens its own once before the loop.
        clsDatabase db;
        CollectionReport::Write(db.GetConnection(), items, path);
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
    }
    state.counters["items"] = double(items.size());
    // Taken after the loop, from the file that the last iteration wrote.
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(CollectionReportFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorCollectionReportFileCApi(benchmark::State& state) {
    Fixture& f = fixture();
    f.fresh();
    // Read before the anchor opens its own connection, through the program's code, so that the
    // selection cannot differ between the sides.
    const QList<qint64> items = firstCandidates(BenchFirm::Scaled(tenth(state) ? 100 : 1000));
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(f.company());
    // Yields 26 columns, which the loop below writes out by position. A column added here needs
    // the loop's limit raised.
    PreparedStatement item(
        file->handle(),
        "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Name3, DS.Str, DS.PLZ, "
        "DS.Ort, DS.RechTitel, DS.RechVorname, DS.RechName1, DS.RechName2, DS.RechName3, "
        "DS.RechStr, DS.RPLZ, DS.RechOrt, DS.TEL, DS.TEL2, DS.TEL3, DS.Fax, DS.eMail, OP.BelegNr, "
        "OP.BelegDatum, OP.Betrag, OP.Zahlungsbetrag FROM OP INNER JOIN DS ON OP.KundenNr = DS.ID "
        "WHERE OP.ID = ?1");
    PreparedStatement history(
        file->handle(), "SELECT MahnungDetail.Mahnstufe, Mahnung.ErstellungsDatum FROM MahnungDetail INNER "
                        "JOIN Mahnung ON MahnungDetail.MahnungID = Mahnung.ID WHERE MahnungDetail.OPID = ?1 "
                        "ORDER BY MahnungDetail.Mahnstufe, Mahnung.ErstellungsDatum");
    const QString path = f.folder.filePath(QStringLiteral("Anker.txt"));
    for (auto _ : state) {
        // Opening for writing only empties the file, so each iteration writes it from the start.
        // It is closed, and its buffer written out, when the iteration ends.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the anchor's file");
        for (qint64 id : items) {
            sqlite3_bind_int64(item, 1, id);
            item.row();
            QString text;
            // One line per column even where the value is NULL, so each item has the same 26 lines
            // ahead of its history.
            for (int i = 0; i < 26; ++i)
                text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(item, i))) +
                        QStringLiteral("\r\n");
            // Both statements are reset within the item, as the next ID can only be bound to a
            // statement that is not in use.
            sqlite3_reset(item);
            sqlite3_bind_int64(history, 1, id);
            // Adds a line per letter that named the item, by level and then date, such as 2.
            // Mahnung am 2026-10-01. An item never dunned adds none.
            while (history.row())
                text += QStringLiteral("\t\t%1. Mahnung am %2\r\n")
                            .arg(sqlite3_column_int(history, 0))
                            .arg(QString::fromUtf8(
                                reinterpret_cast<const char*>(sqlite3_column_text(history, 1))));
            sqlite3_reset(history);
            // Latin-1 takes one byte per character, umlauts included; a character it does not have
            // is replaced. The item goes out in one write.
            out.write(text.toLatin1());
        }
    }
}
BENCHMARK(AnchorCollectionReportFileCApi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The benchmarks are registered before main starts, by the BENCHMARK lines above, so nothing has
// to be listed here.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
