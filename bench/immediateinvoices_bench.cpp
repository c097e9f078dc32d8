// The immediate invoices on the benchmark firm (20,000 documents with 80,000
// lines, 2,000 of them open), each beside an anchor that runs the same
// statements prepared and bound through SQLite's C API: the list of open
// documents opened and painted, a change of its search row, the search by
// a text over every document line, the booking of a document, and a whole
// invoice print round with a stand-in print (arrears, number, store, print,
// booking). Argument 1 runs on a tenth of the volume, 10 on the whole; the
// program's runs report how far their peak memory grew.
#include "articles/InvoiceListColumns.h"
#include "articles/InvoicePrinting.h"
#include "articles/clsAR.h"
#include "articles/frmAR.h"
#include "articles/frmARDetail.h"
#include "bench/articles/BenchArticles.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/ShippedForms.h"
#include "core/binding/FilterRowGrid.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "testsupport/ScriptedInteraction.h"

#include <QCheckBox>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>

namespace {

// Argument 1 selects the tenth; every other value falls through to the default size, the whole
// volume. Code that derives document IDs uses this too, so the IDs fit the installed firm.
BenchArticles::Size sizeOf(const benchmark::State& state) {
    return state.range(0) == 1 ? BenchArticles::Size::Tenth() : BenchArticles::Size{};
}

// The anchors ask for this path after fixture(), so they open the database of the size just
// installed.
QString companyFile() {
    return BenchArticles::SharedCompany().File();
}

// Each benchmark calls this first, before it opens a window, a clsAR or the database file, since
// all of them work on the company installed here.
void fixture(const benchmark::State& state) {
    BenchArticles::SharedCompany().Install(sizeOf(state));
    // the print round looks its invoice form up in the form registry
    ShippedForms::Install();
}

// grab() renders the viewport at once, without the grid being shown or an event loop running. The
// fixed size makes each call paint the same area, so timings do not depend on a default widget
// size.
void paint(QTableView& grid) {
    grid.resize(900, 560);
    benchmark::DoNotOptimize(grid.viewport()->grab());
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("exec: %s", sqlite3_errmsg(db));
}

// The %1 has to be replaced before the text is prepared: by nothing for the full list, or by a
// further condition that starts with AND and ends with a space, because ORDER BY follows directly.
// The LEFT JOIN keeps documents without a customer; their first four columns are NULL.
const char* const kOpenList =
    "SELECT DS.KNR, DS.NAME1 || ' ' || DS.VORNAME AS NAME, DS.STR || ', ' || DS.PLZ || ' ' || DS.ORT AS "
    "STRPLZORT, DS.Rechnungsformular, AR.* FROM AR LEFT JOIN DS ON DS.ID = AR.KundenID WHERE AR.Gedruckt = 0 "
    "%1ORDER BY DS.KNR, AR.Datum";

// Steps the statement to its end and fetches the first columns of each row as text, so that SQLite
// has to deliver the values and not just count rows. The count is added to rows, which callers let
// grow over all passes. The final reset allows new bindings and another run; existing bindings
// survive it.
void readAll(PreparedStatement& statement, int columns, int& rows) {
    while (statement.row()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    sqlite3_reset(statement);
}

// --- The list of open documents ----------------------------------------------

void OpenDocumentList(benchmark::State& state) {
    fixture(state);
    // Created after the fixture, so that installing the firm does not count as growth caused by
    // the window.
    const PeakMemory::Growth peak;
    for (auto _ : state) {
        // Built anew in each pass, so the time holds construction, loading, painting and
        // destruction.
        frmAR window;
        paint(*window.grid());
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
// The size argument registered through Apply is the one sizeOf() reads as state.range(0).
BENCHMARK(OpenDocumentList)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void AnchorDocumentList(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    // Prepared once ahead of the loop: a pass measures running the query and reading its rows, not
    // parsing the SQL.
    PreparedStatement list(file->handle(), QByteArray(kOpenList).replace("%1", "").constData());
    int rows = 0;
    // Twelve columns are the four taken or built from DS and the first eight of AR.*.
    for (auto _ : state)
        readAll(list, 12, rows);
    // Mean per pass: 2,000 open documents read in 20 passes add up to 40,000 and are reported as
    // 2,000.
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorDocumentList)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The search row's customer-number cell typed and emptied again.
void SearchRowChange(benchmark::State& state) {
    fixture(state);
    FilterRowGrid grid;
    clsAR documents;
    documents.Container(&grid);
    // The list is filled and painted once before the measuring starts, so the passes cover only
    // changes to a list already on screen.
    documents.FillContainer();
    paint(grid);
    // One empty cell per list column; the loop changes only the customer number, so no other
    // column ever filters.
    QStringList cells(InvoiceListColumns::Count);
    const PeakMemory::Growth peak;
    int step = 0;
    for (auto _ : state) {
        // step is raised before the digit is worked out. Step 0 types 1 + 1 % 9 = 2, step 1
        // empties the cell, step 2 types 4; the digits run 2, 4, 6, 8, 1, 3, 5, 7, 9 and then
        // repeat. The anchor counts the same way and so filters by the same digits.
        cells[InvoiceListColumns::KnrColumn] = step++ % 2 ? QString() : QString::number(1 + step % 9);
        documents.SearchRowChanged(cells);
        paint(grid);
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
// Forty passes are twenty typed digits and twenty returns to the full list.
BENCHMARK(SearchRowChange)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void AnchorSearchRowChange(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    // The inserted condition ends with a space to keep it apart from ORDER BY. The unfiltered
    // passes need a statement of their own, as they run without this condition.
    PreparedStatement filtered(file->handle(),
                               QByteArray(kOpenList).replace("%1", "AND (DS.KNR LIKE ?1) ").constData());
    PreparedStatement all(file->handle(), QByteArray(kOpenList).replace("%1", "").constData());
    int step = 0, rows = 0;
    for (auto _ : state) {
        if (step++ % 2) {
            readAll(all, 12, rows);
        } else {
            // The percent mark turns the digit into a prefix search: "2%" finds the customer
            // numbers 2, 20 and 2000.
            const QByteArray start = QByteArray::number(1 + step % 9) + '%';
            // Binding works here because readAll reset the statement after its last use; SQLite
            // refuses to bind to one that is still being stepped. SQLITE_TRANSIENT makes it copy
            // the pattern, which lives only in this block.
            sqlite3_bind_text(filtered, 1, start.constData(), int(start.size()), SQLITE_TRANSIENT);
            readAll(filtered, 12, rows);
        }
    }
}
BENCHMARK(AnchorSearchRowChange)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// --- The search over every line ----------------------------------------------

const char* const kSearchTexts[] = {"Bogen", "Kehrung 5", "Tür", "Messung 99"};

// Each pass sets a new condition with Initialize and then fills and paints the grid, so it pays
// for building the condition, the query and the display. The same clsAR and grid serve all passes.
void SearchByText(benchmark::State& state) {
    fixture(state);
    QTableView grid;
    clsAR documents;
    documents.BoolSuchSpalte(false);
    documents.Container(&grid);
    const PeakMemory::Growth peak;
    int step = 0, rows = 0;
    for (auto _ : state) {
        // The texts take turns, so eight passes use each of the four twice and the mean weighs
        // them evenly. fromUtf8 is needed for the umlaut in "Tür".
        const QString text = QString::fromUtf8(kSearchTexts[step++ % 4]);
        documents.Initialize(InvoiceListColumns::SearchWhere(text, 2, QStringLiteral("[Erster]"),
                                                             QStringLiteral("[Letzter]")));
        documents.FillContainer();
        paint(grid);
        rows += documents.RecordCount();
    }
    // Mean number of hits per pass. The anchor reports the same counter over the same texts, which
    // lets the result sizes of both searches be compared.
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(SearchByText)->Apply(BenchFirm::SmallestSizes<1, 10>)->Unit(benchmark::kMillisecond)->Iterations(8);

void AnchorSearchByText(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    // The join yields a row for each matching line, so DISTINCT is what lists a document with
    // three hits once. There is no condition on Gedruckt: printed documents are searched as well.
    // ?1 stands in three places but is bound once.
    PreparedStatement search(
        file->handle(),
        "SELECT DISTINCT DS.KNR, DS.NAME1 || ' ' || DS.VORNAME AS NAME, DS.STR || ', ' || DS.PLZ || ' ' || "
        "DS.ORT AS STRPLZORT, DS.Rechnungsformular, AR.* FROM (ARDetail JOIN AR ON ARDetail.ARID = AR.ID) "
        "JOIN DS ON AR.KundenID = DS.ID WHERE AR.Storniert = 0 AND (ARDetail.Kurzbezeichnung LIKE ?1 OR "
        "ARDetail.Bezeichnung LIKE ?1 OR ARDetail.Matchcode LIKE ?1) ORDER BY DS.KNR, AR.Datum");
    int step = 0, rows = 0;
    for (auto _ : state) {
        // Percent marks on both sides find the text anywhere in the field, so "Messung 99" also
        // hits "Messung 990". SQLite's LIKE ignores case for ASCII letters only: "Tür" finds "tür"
        // but not "TÜR".
        const QByteArray pattern = '%' + QByteArray(kSearchTexts[step++ % 4]) + '%';
        sqlite3_bind_text(search, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        readAll(search, 12, rows);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorSearchByText)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// --- Booking -----------------------------------------------------------------

// The open documents (every tenth) from the first one a run may book on:
// each run books its own, the ones before belong to the runs before it.
// The firm is copied anew for each size, so every run finds them open.
// 40 each of the 2,000 open documents of the full firm of 20,000 customers.
const int kBookedByVerbuchen = std::max(2, BenchFirm::Scaled(40));
// Same count as the program's run, so both means cover equally many bookings. InvoicePrintRound
// adds the two counts to find its first unused document, so a change here moves its start too.
const int kBookedByAnchor = kBookedByVerbuchen;
// The print rounds take the open documents after those: 20 of them.
const int kPrintRounds = std::max(2, BenchFirm::Scaled(20));
// Lists the multiples of ten up to the number of invoices, leaving out the first skipped ones: 0
// starts at ID 10, 40 at 410, 80 at 810. The list is empty when the start lies beyond the last
// invoice. Callers take one entry per pass without a bounds check of their own, so their iteration
// count must not exceed its length.
QList<qint64> openDocuments(const BenchArticles::Size& size, int skipped) {
    QList<qint64> ids;
    for (int i = 10 * (skipped + 1); i <= size.invoices; i += 10)
        ids.append(i);
    return ids;
}

void Verbuchen(benchmark::State& state) {
    fixture(state);
    const QList<qint64> ids = openDocuments(sizeOf(state), 0);
    clsAR documents;
    const PeakMemory::Growth peak;
    int step = 0;
    for (auto _ : state) {
        // Finding the document is left out of the time. step moves on in each pass because a
        // booking can be measured only once per document.
        state.PauseTiming();
        documents.MoveToId(ids.at(step++));
        state.ResumeTiming();
        // SkipWithError marks the run as failed but does not leave the loop; that takes the break.
        if (!documents.Verbuchen(true)) {
            state.SkipWithError("not booked");
            break;
        }
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
// The iteration count is the constant by which AnchorVerbuchen skips documents. Were it higher
// here, the two runs would reach for the same ones.
BENCHMARK(Verbuchen)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kBookedByVerbuchen);

// Books a document in one transaction: read head and customer, insert the open item, draw the
// journal line, insert the account sheet and journal rows, mark the document. The statements are
// prepared once; those that return rows are reset by hand after reading.
void AnchorVerbuchen(benchmark::State& state) {
    fixture(state);
    const QList<qint64> ids = openDocuments(sizeOf(state), kBookedByVerbuchen);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    sqlite3* db = file->handle();
    // The four named columns stand before the *, so they keep positions 0 to 3 whatever the column
    // order of AR. The * makes SQLite supply the rest of the row as well.
    PreparedStatement head(db, "SELECT KundenID, Datum, EndBetragEUR, WarenwertEUR, * FROM AR WHERE ID = ?1");
    PreparedStatement terms(db, "SELECT ZB.FaelligNetto, ZB.FaelligSkonto, ZB.Skonto, DS.Name1, DS.KNR FROM ZB "
                                "JOIN DS ON ZB.ID = DS.ZahlBedArtikel WHERE DS.ID = ?1");
    PreparedStatement item(db, "INSERT INTO OP (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, "
                               "Zahlungsbetrag, Mahnstufe, BetragATS, ZahlungATS, AusgleichsKZ, Inkasso, "
                               "FaelligDatumNetto, FaelligDatumSkto, Skonto) VALUES (?1, ?2, 0, ?3, 'RA', ?4, 0, 0, "
                               "?5, 0, 0, 0, ?2, ?2, 0)");
    // Raises the counter and returns the new value in one statement. coalesce makes a NULL counter
    // count as 0, so the first line drawn is 1.
    PreparedStatement line(db, "UPDATE FS SET JournalZeile = coalesce(JournalZeile, 0) + 1 RETURNING JournalZeile");
    // max() returns one row even for a day without entries; its NULL reads as 0, so the day's
    // first entry gets number 1.
    PreparedStatement running(db, "SELECT max(lfdNr) FROM KT WHERE BelegDatum = ?1");
    PreparedStatement sheet(db, "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, RechNr, "
                                "BetragATS, Journalzeile, Storniert) VALUES (?1, ?2, ?3, ?4, 'RA', ?5, '', ?6, ?7, 0)");
    PreparedStatement journal(db, "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, "
                                  "BankNr, KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, "
                                  "MwStATS, BruttoEUR, NettoEUR, MwStEUR, BuchungsText, Buchungsdatum) VALUES (9, "
                                  "?1, 'FA', 'ART', 1, ?2, ?3, ?4, '', ?5, ?6, 0, ?7, ?8, 0, ?9, '2026-12-13')");
    // A Gedruckt other than 0 takes the document out of the open list, which selects Gedruckt = 0.
    PreparedStatement mark(db, "UPDATE AR SET Gedruckt = -1, Bankbeleg = 0, Rechnungsart = 0 WHERE ID = ?1");
    int step = 0;
    for (auto _ : state) {
        const qint64 id = ids.at(step++);
        // Takes the write lock at once and not at the first insert, so no other connection can
        // write between reading the running number and using it.
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(head, 1, id);
        head.row();
        const qint64 customer = sqlite3_column_int64(head, 0);
        // Copied into a QByteArray because the pointer from SQLite becomes invalid with the reset
        // below, while the date is bound three more times.
        const QByteArray date(reinterpret_cast<const char*>(sqlite3_column_text(head, 1)));
        const double end = sqlite3_column_double(head, 2);
        const double goods = sqlite3_column_double(head, 3);
        sqlite3_reset(head);
        sqlite3_bind_int64(terms, 1, customer);
        QByteArray text = "Sofortfaktura ";
        // Without a matching row in ZB the text stays at its first word and the booking goes on.
        if (terms.row())
            text += QByteArray(" für ") + reinterpret_cast<const char*>(sqlite3_column_text(terms, 4));
        sqlite3_reset(terms);
        sqlite3_bind_int64(item, 1, customer);
        sqlite3_bind_text(item, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(item, 3, id);
        sqlite3_bind_double(item, 4, end);
        // The ATS columns take the euro amount times 13.7603 without rounding: 100.00 becomes
        // 1376.03.
        sqlite3_bind_double(item, 5, end * 13.7603);
        item.run(db);
        line.row();
        // Drawn once and used in both the KT and the Journal row, so the two entries of a booking
        // point to the same line.
        const int zeile = sqlite3_column_int(line, 0);
        sqlite3_reset(line);
        sqlite3_bind_text(running, 1, date.constData(), -1, SQLITE_TRANSIENT);
        running.row();
        const int lfd = sqlite3_column_int(running, 0) + 1;
        sqlite3_reset(running);
        sqlite3_bind_int64(sheet, 1, customer);
        sqlite3_bind_text(sheet, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(sheet, 3, lfd);
        sqlite3_bind_int64(sheet, 4, id);
        sqlite3_bind_double(sheet, 5, end);
        sqlite3_bind_double(sheet, 6, end * 13.7603);
        sqlite3_bind_int(sheet, 7, zeile);
        sheet.run(db);
        sqlite3_bind_int(journal, 1, zeile);
        sqlite3_bind_int64(journal, 2, customer);
        sqlite3_bind_int64(journal, 3, id);
        sqlite3_bind_text(journal, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(journal, 5, end * 13.7603);
        sqlite3_bind_double(journal, 6, goods * 13.7603);
        sqlite3_bind_double(journal, 7, end);
        sqlite3_bind_double(journal, 8, goods);
        // Cut to 35 bytes. The fixed words take 20 of them, as the umlaut counts two, which leaves
        // 15 for the customer number.
        sqlite3_bind_text(journal, 9, text.left(35).constData(), -1, SQLITE_TRANSIENT);
        journal.run(db);
        sqlite3_bind_int64(mark, 1, id);
        mark.run(db);
        // Committed per document, so each pass carries the full cost of a transaction and the next
        // one sees this booking's numbers.
        exec(db, "COMMIT");
    }
}
BENCHMARK(AnchorVerbuchen)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kBookedByAnchor);

// --- A whole invoice print round -----------------------------------------------

// The editor opened on an open document, printed as an invoice by e-mail
// (no question) through a print that only answers: arrears, number, store,
// booking, and the window closing itself.
void InvoicePrintRound(benchmark::State& state) {
    fixture(state);
    // Skips the documents of both booking runs: with 40 each, the first print round takes ID 810.
    const QList<qint64> ids = openDocuments(sizeOf(state), kBookedByVerbuchen + kBookedByAnchor);
    // The replacement answers 0 without printing, so the round measures the work around the print.
    // Install returns the printer it replaces; it is put back after the loop, which the break on
    // an error reaches too.
    const InvoicePrinting::Printer previous =
        InvoicePrinting::Install([](const InvoicePrinting::Job&) { return qint32(0); });
    clsAR documents;
    const PeakMemory::Growth peak;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // dated today: the editor asks nothing about the date
        clsDatabase().GetConnection().Execute(QStringLiteral("UPDATE AR SET Datum = Date() WHERE ID = ") +
                                              QString::number(ids.at(step)));
        // Comes after the update so that the document is looked up with its new date, and moves
        // step on so that no round meets a document already printed.
        documents.MoveToId(ids.at(step++));
        // Built while the clock is paused but destroyed at the end of the pass with the clock
        // running, so closing the window down is part of the round.
        frmARDetail editor(documents, false);
        // Looked up by object name: the editor has to keep a check box called chkEMail, as the
        // result is used directly.
        static_cast<QCheckBox*>(editor.findChild<QCheckBox*>(QStringLiteral("chkEMail")))->setChecked(true);
        state.ResumeTiming();
        editor.BelegDrucken(QStringLiteral("RECH"));
        // BelegDrucken's own result is not looked at; a round counts as done when the dialog ended
        // as accepted. If not, the message texts recorded by the scripted interaction are reported
        // as the reason.
        if (editor.result() != QDialog::Accepted) {
            const auto& scripted = dynamic_cast<ScriptedInteraction&>(Interaction::current());
            const QString said = scripted.messageTexts().join(QStringLiteral(" / "));
            static std::string reason; // the library keeps the pointer
            reason = "not booked: " + said.toStdString();
            state.SkipWithError(reason.c_str());
            break;
        }
    }
    InvoicePrinting::Install(previous);
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(InvoicePrintRound)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPrintRounds);

// --- The invoice of 200 lines as a PDF file ---------------------------------------

void InvoiceToPdf(benchmark::State& state) {
    fixture(state);
    const qint64 id = sizeOf(state).bigInvoice();
    // The cast to a reference throws if the current interaction is not the scripted one, so the
    // benchmark cannot go on to wait for a real user.
    auto& scripted = dynamic_cast<ScriptedInteraction&>(Interaction::current());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("rechnung.pdf"));
    const PeakMemory::Growth peak;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Answers are set in each pass before the print asks. A print options dialog is switched
        // to PDF; any other dialog is just accepted.
        scripted.answerDialog([](QDialog& dialog) {
            if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
                options->setMedium(QStringLiteral("PDF"));
            return int(QDialog::Accepted);
        });
        // The same path in each pass, so the folder holds one PDF and its size is that of the
        // latest print.
        scripted.answerFile(pdf);
        using namespace ReportEngine::ValueType;
        clsLLVariablen variables;
        variables.Add(QStringLiteral("KopfDrucken"), QStringLiteral("F"), Boolean, QString(), true, true, QString());
        variables.Add(QStringLiteral("Formularart"), QStringLiteral("Rechnung"), Text, QString(), true, true,
                      QString());
        variables.Add(QStringLiteral("OhneSeite"), QStringLiteral("F"), Boolean, QString(), true, true, QString());
        variables.Add(QStringLiteral("KopieDruck"), QStringLiteral("F"), Boolean, QString(), true, true, QString());
        clsLLDesign design;
        design.SetPreview(false);
        design.SetParameter1(id);
        // The request holds only the address of variables, so that object must live until
        // DruckListe returns. RUVOL_SOURCE_FORMS must be defined as a string literal by the build,
        // as it is joined to the file name at compile time.
        PrintRequest request{.project = QStringLiteral(RUVOL_SOURCE_FORMS "/SofortfakturaRechnung.lst"),
                             .sql = clsAR::DruckSQL(id),
                             .dataset = QStringLiteral("Sofortfaktura"),
                             .variables = &variables,
                             .year = 2003};
        state.ResumeTiming();
        // Zero means printed; any other value ends the run as failed.
        if (design.DruckListe(request) != 0) {
            state.SkipWithError("not printed");
            break;
        }
        state.PauseTiming();
        // Read with the clock paused, so the file access is not measured. The value is overwritten
        // each pass, and the counter reports the last file.
        bytes = double(QFile(pdf).size());
        state.ResumeTiming();
    }
    state.counters["pdf_bytes"] = bytes;
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(InvoiceToPdf)->Apply(BenchFirm::SmallestSizes<1, 10>)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same document read through the C API and painted with QPdfWriter as
// the shipped layout shows it: the firm's head lines and UID, the address,
// title and header text, per line its number, short text, quantity, unit,
// price, discount, rate and amount with the long description wrapped below
// it, the VAT groups, totals, footer text and bank line.
void AnchorInvoiceQPdfWriter(benchmark::State& state) {
    fixture(state);
    const qint64 id = sizeOf(state).bigInvoice();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    PreparedStatement firm(file->handle(),
                           "SELECT Firmenkopf1, Firmenkopf2, Firmenkopf3, Firmenkopf4, Firmenkopf5, "
                           "Steuernummer FROM FS");
    // Read by position further down: 0 to 15 are document, customer, totals, bank and terms, and
    // 16 to 24 are three VAT groups of rate, base and tax. A column added in between shifts those
    // numbers. The LEFT JOINs keep an invoice without bank or payment terms.
    PreparedStatement head(
        file->handle(),
        "SELECT AR.BelegNr, AR.Datum, DS.KNR, DS.Name1, DS.Vorname, DS.Str, DS.PLZ, DS.Ort, "
        "AR.Kopftext, AR.Fusstext, AR.WarenwertEUR, AR.EndBetragEUR, Banken.BankText, "
        "Banken.BankBLZ, Banken.BankKontonummer, ZB.FaelligNetto, AR.Mwst1, AR.Mwst1BetragEUR, "
        "AR.Mwst1MwstEUR, AR.Mwst2, AR.Mwst2BetragEUR, AR.Mwst2MwstEUR, AR.Mwst3, "
        "AR.Mwst3BetragEUR, AR.Mwst3MwstEUR FROM ((AR JOIN DS ON AR.KundenID = DS.ID) LEFT JOIN "
        "Banken ON AR.BankID = Banken.BankID) LEFT JOIN ZB ON ZB.ID = DS.ZahlBedArtikel WHERE "
        "AR.ID = ?1");
    // Only lines with DruckRE other than 0 appear on the invoice, in the order of Zeile.
    PreparedStatement lines(file->handle(),
                            "SELECT Artikelnummer, Kurzbezeichnung, Menge, Einheit, VKPreis, Rabatt, "
                            "Steuersatz, Bezeichnung FROM ARDetail WHERE ARID = ?1 AND DruckRE <> 0 "
                            "ORDER BY Zeile");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("anker.pdf"));
    // A NULL column becomes an empty string, so missing address parts or texts just leave their
    // place blank.
    const auto text = [](sqlite3_stmt* s, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    const QLocale regional(QLocale::German, QLocale::Austria);
    const auto money = [&regional](double v) { return regional.toString(v, 'f', 2); };
    // Whole rates appear without decimals, others with two and a decimal comma: 20 gives "20",
    // 12.5 gives "12,50".
    const auto percent = [&regional](double v) {
        return v == std::floor(v) ? QString::number(qint64(v)) : regional.toString(v, 'f', 2);
    };
    // Rounds to two decimals, halves away from zero: 2.346 becomes 2.35.
    const auto cents = [](double v) { return std::round(v * 100) / 100; };
    for (auto _ : state) {
        firm.row();
        sqlite3_bind_int64(head, 1, id);
        head.row();
        {
            // The block ends the painter and then the writer, which completes the PDF before the
            // next pass overwrites it or the size is read after the loop.
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            // Set before the painter begins, so that it holds for the first page. With no margins,
            // positions count from the edge of the paper.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            // Device units per millimetre, 600 / 25.4 or about 23.6. Positions and widths below
            // are in millimetres and are multiplied by it when drawn.
            const double s = writer.resolution() / 25.4;
            const QFont normal = AnchorFont(9);
            QFont small = normal;
            small.setPointSize(8);
            QFont bold = normal;
            bold.setBold(true);
            QFont large = bold;
            large.setPointSize(12);
            // Draws one text in a box 6 mm high. x counts from a left margin of 20 mm, y from the
            // top of the page.
            const auto at = [&](double x, double y, double w, const QString& t, const QFont& f,
                                Qt::Alignment a = Qt::AlignLeft) {
                painter.setFont(f);
                painter.drawText(QRectF((20 + x) * s, y * s, w * s, 6 * s), a | Qt::AlignTop, t);
            };
            // Column widths in millimetres; they add up to 175, the width used for the header text
            // and the footer lines.
            const double widths[] = {20, 48, 15, 14, 20, 18, 16, 24};
            const auto row = [&](double y, const QStringList& cells, const QFont& f) {
                double x = 0;
                for (int c = 0; c < cells.size(); ++c) {
                    // Quantity, price, discount, rate and amount are set to the right; article,
                    // short text and unit to the left. The titles go through the same function and
                    // so line up with their columns.
                    const bool right = c == 2 || c >= 4;
                    at(x, y, widths[c], cells[c], f, right ? Qt::AlignRight : Qt::AlignLeft);
                    x += widths[c];
                }
            };
            const QStringList titles = {QStringLiteral("Artikel"), QStringLiteral("Bezeichnung"),
                                        QStringLiteral("Menge"),   QStringLiteral("Einheit"),
                                        QStringLiteral("Preis"),   QStringLiteral("Rabatt %"),
                                        QStringLiteral("MwSt %"),  QStringLiteral("Betrag")};
            at(0, 15, 115, text(firm, 0), large);
            // The smaller head lines follow 4.5 mm apart: k = 1 stands at 21 mm, k = 4 at 34.5 mm.
            for (int k = 1; k < 5; ++k)
                at(0, 15 + 1.5 + 4.5 * k, 115, text(firm, k), small);
            at(115, 15, 60, QStringLiteral("UID-Nr.: ") + text(firm, 5), small, Qt::AlignRight);
            at(0, 47, 100, text(head, 3) + ' ' + text(head, 4), normal);
            at(0, 52, 100, text(head, 5), normal);
            at(0, 57, 100, text(head, 6) + ' ' + text(head, 7), normal);
            at(0, 73, 120, QStringLiteral("Rechnung Nr. ") + text(head, 0), large);
            at(120, 73, 55, QStringLiteral("Datum ") + text(head, 1), normal, Qt::AlignRight);
            at(120, 79, 55, QStringLiteral("Kunde ") + text(head, 2), normal, Qt::AlignRight);
            at(0, 87, 175, text(head, 8), normal);
            double y = 105;
            row(y, titles, bold);
            y += 5;
            sqlite3_bind_int64(lines, 1, id);
            while (lines.row()) {
                const double quantity = sqlite3_column_double(lines, 2);
                const double price = sqlite3_column_double(lines, 4);
                const double discount = sqlite3_column_double(lines, 5);
                // Quantity, gross and discount are each rounded to cents before the next step.
                // Quantity 3 at 4.25 gives 12.75; a discount of 20 percent takes off 2.55, and the
                // line shows 10,20.
                const double gross = cents(cents(quantity) * price);
                const QString description = text(lines, 7);
                painter.setFont(small);
                // Height of the wrapped description in millimetres. It is 0 when the text is empty
                // or only repeats the short text, and then no description is drawn. The measuring
                // box is 1000 mm high so that it does not limit the result.
                const double descriptionHeight =
                    description.isEmpty() || description == text(lines, 1)
                        ? 0
                        : painter.boundingRect(QRectF(0, 0, 110 * s, 1000 * s), Qt::TextWordWrap, description)
                                  .height() /
                              s;
                // A line and its description stay together: at y = 265 with 8 mm of description
                // the end would be 278, past 275, so a new page begins. There the titles are
                // repeated at 20 mm and the line follows at 25.
                if (y + 5 + descriptionHeight > 275) {
                    writer.newPage();
                    y = 20;
                    row(y, titles, bold);
                    y += 5;
                }
                row(y,
                    {text(lines, 0), text(lines, 1), money(quantity), text(lines, 3), money(price),
                     discount == 0 ? QString() : percent(discount), percent(sqlite3_column_double(lines, 6)),
                     money(gross - cents(gross * discount / 100))},
                    normal);
                y += 5;
                if (descriptionHeight > 0) {
                    // 40 mm is the left margin plus the 20 mm of the first column, so the
                    // description starts below the short text.
                    painter.drawText(QRectF(40 * s, y * s, 110 * s, descriptionHeight * s), Qt::TextWordWrap,
                                     description);
                    // Moves down by at least 4 mm, even when the measured height is less.
                    y += qMax(4.0, descriptionHeight);
                }
            }
            // Lets the next pass bind the invoice ID again and read from the first line.
            sqlite3_reset(lines);
            at(95, y + 3, 55, QStringLiteral("Warenwert"), normal);
            at(150, y + 3, 25, money(sqlite3_column_double(head, 10)), normal, Qt::AlignRight);
            for (int k = 0; k < 3; ++k) {
                // The groups start at columns 16, 19 and 22, each with rate, base and tax.
                const int c = 16 + 3 * k;
                // Skipped only if rate and base are both zero, so an untaxed group with an amount
                // still prints. The row position depends on k, so a skipped group leaves its place
                // empty and the total stays at y + 23.
                if (sqlite3_column_double(head, c) == 0 && sqlite3_column_double(head, c + 1) == 0)
                    continue;
                at(95, y + 8 + 5 * k, 55,
                   QStringLiteral("MwSt ") + percent(sqlite3_column_double(head, c)) +
                       QStringLiteral(" % von ") + money(sqlite3_column_double(head, c + 1)),
                   normal);
                at(150, y + 8 + 5 * k, 25, money(sqlite3_column_double(head, c + 2)), normal, Qt::AlignRight);
            }
            at(95, y + 23, 55, QStringLiteral("Gesamt EUR"), bold);
            at(150, y + 23, 25, money(sqlite3_column_double(head, 11)), bold, Qt::AlignRight);
            at(0, y + 36, 175, text(head, 9), normal);
            at(0, y + 47, 175,
               QStringLiteral("Bankverbindung: ") + text(head, 12) + QStringLiteral(", BLZ ") +
                   text(head, 13) + QStringLiteral(", Konto ") + text(head, 14),
               small);
            at(0, y + 52, 175,
               QStringLiteral("Zahlbar netto innerhalb von ") + text(head, 15) + QStringLiteral(" Tagen."),
               small);
        }
        // Both statements were stepped to a row in this pass and have to be rewound: SQLite
        // refuses the next binding of the ID on a statement still in use.
        sqlite3_reset(head);
        sqlite3_reset(firm);
    }
    // Read after the loop, when the last writer has finished the file and the temporary folder
    // still exists.
    state.counters["pdf_bytes"] = double(QFile(pdf).size());
}
BENCHMARK(AnchorInvoiceQPdfWriter)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
