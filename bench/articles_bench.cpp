// The article master on the benchmark firm (2,000 articles with 5,000 text
// lines; 20,000 immediate invoices with 80,000 lines), each beside an anchor
// that runs the same statements prepared and bound through SQLite's C API:
// the article list opened and painted, a change of its search row, a
// prefix search that shortens its text three times, the article editor
// with its text lines, and the sales of one article over every invoice
// line. Argument 1 runs on a tenth of the volume, 10 on the whole; the
// program's runs report how far their peak memory grew.
#include "articles/ArticleSales.h"
#include "articles/clsAS.h"
#include "articles/frmAS.h"
#include "articles/frmASDetail.h"
#include "bench/articles/BenchArticles.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/tools/frmDBDirektErgebnis.h"

#include <QTableView>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Argument 1 selects the tenth; any other value gives the full size.
BenchArticles::Size sizeOf(const benchmark::State& state) {
    return state.range(0) == 1 ? BenchArticles::Size::Tenth() : BenchArticles::Size{};
}

QString companyFile() {
    return BenchArticles::SharedCompany().File();
}

// Must run before a benchmark opens the company file, since a change of size replaces that file.
void fixture(const benchmark::State& state) {
    BenchArticles::SharedCompany().Install(sizeOf(state));
}

// The fixed size keeps the number of visible rows equal between runs. Grabbing the viewport makes
// the grid draw into a pixmap, so the cells are really fetched and painted without a window on the
// screen.
void paint(QTableView& grid) {
    grid.resize(900, 560);
    benchmark::DoNotOptimize(grid.viewport()->grab());
}

// Steps through the articles in a scattered but repeatable order: step 0 gives article 1, step 1
// article 38, step 55 article 36. As 37 shares no divisor with 2,000 or 200, no article repeats
// before all have had a turn.
int articleOf(int step, const BenchArticles::Size& size) {
    return 1 + (step * 37) % size.articles;
}

// --- The article list -------------------------------------------------------------

void OpenArticleList(benchmark::State& state) {
    fixture(state);
    // Taken after the fixture, so that installing the company does not count as growth of the
    // list.
    const PeakMemory::Growth peak;
    for (auto _ : state) {
        // Built and destroyed within the iteration, so the time covers opening, painting and
        // closing.
        frmAS window;
        paint(*window.grid());
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
}
BENCHMARK(OpenArticleList)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void AnchorArticleList(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    // Prepared once outside the loop, which leaves the compiling of the SQL out of the measured
    // time.
    PreparedStatement list(file->handle(), "SELECT * FROM \"AS\" ORDER BY Artikelnummer");
    int rows = 0;
    for (auto _ : state) {
        while (list.row()) {
            // Asking for the text makes SQLite decode the column; stepping over the row alone
            // would leave that work out.
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(list, c));
            ++rows;
        }
        // Sends the statement back to its first row for the next iteration.
        sqlite3_reset(list);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorArticleList)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Beginnings of the short names that the fill composes of a word and a number. "Kehrung" without a
// number finds all articles with i % 8 = 3, which is 250 of 2,000; the others narrow the word by a
// first digit.
const char* const kShortTexts[] = {"Rohr 1", "Bogen 2", "Kehrung", "Tür 5"};

void FilterRowChange(benchmark::State& state) {
    fixture(state);
    frmAS window;
    // The first painting happens before the loop, so the iterations measure the change of the
    // filter and not the opening.
    paint(*window.grid());
    FilterRowModel* searchRow = window.grid()->listModel();
    const PeakMemory::Growth peak;
    int step = 0;
    for (auto _ : state) {
        // Taking the four texts in turn means that no iteration sets the text already there, which
        // a model could pass over without a new query.
        searchRow->setData(searchRow->index(0, 4), QString::fromUtf8(kShortTexts[step++ % 4]));
        paint(*window.grid());
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
    // This is the count for the last text alone: the fortieth iteration uses index 39 % 4 = 3,
    // "Tür 5".
    state.counters["rows"] = window.articles().RecordCount();
}
BENCHMARK(FilterRowChange)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void AnchorFilterRowChange(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    PreparedStatement list(file->handle(),
                           "SELECT * FROM \"AS\" WHERE Kurzbezeichnung LIKE ?1 ORDER BY Artikelnummer");
    int step = 0;
    for (auto _ : state) {
        const QByteArray pattern = QByteArray(kShortTexts[step++ % 4]) + '%';
        // SQLITE_TRANSIENT has SQLite copy the bytes, so the binding does not depend on the
        // lifetime of the local pattern.
        sqlite3_bind_text(list, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        while (list.row())
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(list, c));
        sqlite3_reset(list);
    }
}
BENCHMARK(AnchorFilterRowChange)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// "A0012xyz" finds the articles A00120 to A00129 once three characters are
// gone.
void PrefixSearchThreeShortenings(benchmark::State& state) {
    fixture(state);
    FilterRowGrid grid;
    clsAS articles;
    // The grid is attached before filling, so that FillContainer has a target.
    articles.Container(&grid);
    articles.FillContainer();
    const PeakMemory::Growth peak;
    QString text;
    for (auto _ : state) {
        // Set anew in each iteration, because the search shortens the caller's string; the check
        // after the loop reads the result from it.
        text = QStringLiteral("A0012xyz");
        articles.ListeSearch(text, 2);
        paint(grid);
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
    // Guards the measurement: a search that stopped at another prefix did different work from the
    // anchor, so the run is reported as an error instead of a time.
    if (text != QLatin1String("A0012"))
        state.SkipWithError("the search found something else");
    state.counters["rows"] = articles.RecordCount();
}
BENCHMARK(PrefixSearchThreeShortenings)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void AnchorPrefixSearch(benchmark::State& state) {
    fixture(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    PreparedStatement probe(file->handle(), "SELECT ID FROM \"AS\" WHERE Artikelnummer LIKE ?1 LIMIT 1");
    PreparedStatement list(file->handle(),
                           "SELECT * FROM \"AS\" WHERE Artikelnummer LIKE ?1 ORDER BY Artikelnummer");
    for (auto _ : state) {
        QByteArray text = "A0012xyz";
        // Four probes are needed: "A0012xyz", "A0012xy" and "A0012x" find nothing, "A0012" does.
        // The loop also ends without such a match, because an empty text leaves the pattern "%",
        // which any article number fits.
        for (;;) {
            const QByteArray pattern = text + '%';
            sqlite3_bind_text(probe, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
            const bool found = probe.row();
            // The reset has to come before the next binding; SQLite refuses to bind to a statement
            // that is in the middle of its rows.
            sqlite3_reset(probe);
            if (found)
                break;
            text.chop(1);
        }
        const QByteArray pattern = text + '%';
        sqlite3_bind_text(list, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        while (list.row())
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(list, c));
        sqlite3_reset(list);
    }
}
BENCHMARK(AnchorPrefixSearch)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// --- The article editor -----------------------------------------------------------

void OpenArticleEditor(benchmark::State& state) {
    fixture(state);
    const BenchArticles::Size size = sizeOf(state);
    clsAS articles;
    // Whatever the first access loads is in memory before the peak measurement begins.
    articles.MoveFirst();
    const PeakMemory::Growth peak;
    int step = 0, lines = 0;
    for (auto _ : state) {
        // Back to the start, since the wanted IDs do not rise steadily: article 1999 is followed
        // by article 36. A search forward from the current record would miss the second.
        articles.MoveFirst();
        articles.Find(QStringLiteral("ID = ") + QString::number(articleOf(step++, size)));
        frmASDetail editor(articles, false);
        paint(*editor.TextLineGrid());
        lines += editor.TextLineGrid()->model()->rowCount();
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
    state.counters["text_lines"] = double(lines) / double(state.iterations());
}
// A fixed count gives the editor and its anchor the same hundred articles.
BENCHMARK(OpenArticleEditor)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void AnchorArticleEditor(benchmark::State& state) {
    fixture(state);
    const BenchArticles::Size size = sizeOf(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    PreparedStatement article(file->handle(), "SELECT * FROM \"AS\" WHERE ID = ?1");
    PreparedStatement lines(file->handle(), "SELECT * FROM AS_Zeilen WHERE ID_AS = ?1 ORDER BY Zeile");
    int step = 0;
    for (auto _ : state) {
        const int id = articleOf(step++, size);
        // The loop below runs to the end although the ID matches one article, so the statement
        // finishes as a full read would.
        sqlite3_bind_int(article, 1, id);
        while (article.row())
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(article, c));
        sqlite3_reset(article);
        sqlite3_bind_int(lines, 1, id);
        while (lines.row())
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(lines, c));
        sqlite3_reset(lines);
    }
}
BENCHMARK(AnchorArticleEditor)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// --- The sales overview -----------------------------------------------------------

void SalesOverview(benchmark::State& state) {
    fixture(state);
    const BenchArticles::Size size = sizeOf(state);
    const PeakMemory::Growth peak;
    int step = 0, rows = 0;
    for (auto _ : state) {
        // Connection and result window are new in each iteration, so their opening belongs to the
        // measured time, unlike in the anchor.
        clsDatabase db;
        frmDBDirektErgebnis result;
        result.SetErgebnisRecordset(db.GetConnection().Execute(
            ArticleSales::Statement(BenchArticles::ArticleNumber(articleOf(step++, size)))));
        paint(*result.grid());
        rows += result.grid()->model()->rowCount();
    }
    state.counters["peak_growth_MB"] = peak.megabytes();
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(SalesOverview)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void AnchorSalesOverview(benchmark::State& state) {
    fixture(state);
    const BenchArticles::Size size = sizeOf(state);
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(companyFile());
    // The condition on Gedruckt leaves out the open tenth of the invoices. The joins follow the
    // line to its invoice and on to the customer, whose number leads the sort order.
    PreparedStatement sales(
        file->handle(),
        "SELECT DS.KNR, DS.NAME1 || ' ' || DS.Vorname AS Name, DS.STR, DS.PLZ || ' ' || DS.ORT, "
        "AR.BelegNr, AR.Datum, AR.Storniert, ARDetail.Artikelnummer, ARDetail.Menge, "
        "ARDetail.Kurzbezeichnung, ARDetail.EKPreis, ARDetail.VKPreis, ARDetail.Rabatt "
        "FROM ARDetail JOIN (DS JOIN AR ON DS.ID = AR.KundenID) ON ARDetail.ARID = AR.ID "
        "WHERE ARDetail.Artikelnummer = ?1 AND AR.Gedruckt <> 0 ORDER BY DS.KNR, AR.Datum");
    int step = 0, rows = 0;
    for (auto _ : state) {
        const QByteArray number = BenchArticles::ArticleNumber(articleOf(step++, size)).toUtf8();
        sqlite3_bind_text(sales, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        while (sales.row()) {
            for (int c = 0; c < 13; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(sales, c));
            ++rows;
        }
        sqlite3_reset(sales);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorSalesOverview)
    ->Apply(BenchFirm::SmallestSizes<1, 10>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
