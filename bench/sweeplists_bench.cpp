// The sweep lists on the benchmark firm (20,000 customers, 200,000 planned
// lines and the ledger history's open items): the plain list of 2,000 and
// of all 20,000 customers to a PDF file with the growth of the peak memory
// ("peakGrowthMB"), the priced list of 2,000 customers (each priced by the
// tariff first, with the arrears), each beside an anchor that reads the
// same rows through SQLite's C API, pivots them in a plain loop (the priced
// one with the same tariff calls) and draws their text with QPdfWriter; the
// arrears of every customer computed once beside the same sum through the C
// API; and the timed list's appointments of 20,000 customers.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/ledger/BenchLedger.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "ledger/clsRueckstaende.h"
#include "reports/clsFormulare.h"
#include "sweepcards/AppointmentPlan.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepLists.h"
#include "tariff/clsTarifberechnung.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Measures the program's sweep lists, arrears and appointment planning, the lists and arrears
// beside hand-written SQLite counterparts. The benchmarks that read data call fixture() before
// anything else, because it builds or reuses the firm's file, installs it as the company's
// database and registers the two print forms. Program and anchor agree on their rows through the
// shared year, the number range made by knr() and the print flag, which the program gets as this
// criterion and the anchors spell out in their SQL. A change to one side's selection therefore has
// to be made on the other too.
const QString kCriterion = QStringLiteral(" AND (DS.KehrkarteiDrucken=TRUE) ");
constexpr int kYear = 2026;
// Sizes the firm and goes into the kept file's name, so firms of different sizes do not share a
// file.
const int kCustomers = BenchFirm::Customers();

// env is declared first and so is constructed before the constructor's body touches a file or the
// company setting.
struct Fixture {
    TestEnvironment env;
    QString firm;
    Fixture() {
        // The lambda fills a new file. Its name carries the size and the revisions of the three
        // generators, so raising a revision leads to a new file instead of outdated rows.
        firm = BenchFirm::BuildOnce(
            BenchFirm::KeptFileName(QStringLiteral("sweeplists"), {kCustomers},
                                    {BenchFirm::kRevision, BenchServices::kRevision, BenchLedger::kRevision}),
            [](DatabaseFile& file) {
                BenchFirm::Fill(file, {.customers = kCustomers});
                BenchServices::Fill(file, {.customers = kCustomers});
                BenchLedger::Fill(file, {.customers = kCustomers});
                // Runs after the fills so that it reaches all their customers; kCriterion then
                // excludes nobody.
                BenchFirm::Exec(file, QStringLiteral("UPDATE DS SET KehrkarteiDrucken = TRUE"));
                // Gathers the planner's statistics once the tables are full; gathered earlier,
                // they would describe empty tables.
                file.exec(QStringLiteral("ANALYZE"));
            });
        // The anchors open CurrentCompanyDatabasePath(), so the firm must be installed before one
        // of them is constructed.
        BenchServices::InstallAsCompany(firm);
        for (const auto& [key, file] : {std::pair{"Kehrliste", "Kehrliste.lst"},
                                        std::pair{"Kehrliste mit Preis", "KehrlistePreis.lst"}}) {
            const QString project = Globales::AppFile(QString::fromLatin1(file));
            // QFile::copy does not overwrite an existing file, so a form left by an earlier run
            // would otherwise stay in use.
            QFile::remove(project);
            QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/") + QString::fromLatin1(file), project);
            clsFormulare().Add(QString::fromLatin1(key), project, false, QString::fromLatin1(key));
        }
    }
};

// The static is built by the first call and shared afterwards. Callers make that call ahead of
// their timing loop, which keeps building the firm out of the measured time.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Pads to six digits, 1 to "000001" and 2000 to "002000", so that comparing the numbers as text
// gives their numeric order. Unpadded, "10000" would sort before "2000" and the range would take
// in the wrong customers.
QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

// --- The lists to a PDF file ------------------------------------------------------------------

// Arguments: 0 the plain list, 1 the priced list; the number of customers.
void ListToPdf(benchmark::State& state) {
    fixture();
    const clsDatabase open; // the main window keeps the file open
    const bool priced = state.range(0) != 0;
    const int customers = int(state.range(1));
    const QString pdf = Globales::AppFile(QStringLiteral("liste.pdf"));
    double growthMb = 0;
    for (auto _ : state) {
        // Removing the old file and setting up the arguments stay outside the measurement. The
        // timer is still paused when PrintToPdf::Timed receives the state, so what is measured is
        // decided there.
        state.PauseTiming();
        QFile::remove(pdf);
        SweepDocuments print;
        print.SetParameter1(kCriterion);
        const SweepArguments a{.strWelcheListe = QStringLiteral("Kehrliste"),
                               .iJahr = kYear,
                               .MonatVon = 1,
                               .MonatBis = 12,
                               .strKNRVon = knr(1),
                               .strKNRBis = knr(customers)};
        growthMb = PrintToPdf::Timed(state, fixture().env.interaction(), pdf, [&] {
            if (priced)
                print.DruckKehrListePreis(a);
            else
                print.DruckKehrListe(a);
        });
        // Bytes to units of 1024 * 1024. A missing file has size 0, so a list that was not written
        // shows as 0 here.
        state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
        // The loop stops the timer itself when it ends, so it must be running again by then.
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = growthMb;
}
BENCHMARK(ListToPdf)
    ->Apply([](benchmark::internal::Benchmark* family) {
        // Each pair is the list kind and the number of customers, read back as range(0) and
        // range(1).
        BenchFirm::SizedArgs(family, {{0, 2000}, {0, 20000}, {1, 2000}}, 1);
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same customers and crosstabs read through the C API, pivoted per month
// in a loop, and every row of their sections drawn on A4 landscape pages.
// The priced one prices each customer with the same tariff calls first.
class ListAnchor {
public:
    // Prepares the three statements once, so repeated print() calls reuse them and spend no time
    // on compiling SQL.
    ListAnchor(bool priced, int customers)
        : file_(DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath())), priced_(priced),
          von_(knr(1).toUtf8()), bis_(knr(customers).toUtf8()),
          selection_(file_->handle(),
                     "SELECT ID, KNR, Name1, STR, PLZ, ORT FROM DS WHERE ID IN (SELECT s.KundenNr FROM "
                     "DLSoll s JOIN DLSollDetail d ON s.ID = d.ID_DLSOLL WHERE d.Monat BETWEEN 1 AND 12) "
                     "AND KNR BETWEEN ?1 AND ?2 AND KehrkarteiDrucken <> 0 ORDER BY KNR"),
          crosstab_(file_->handle(),
                    "SELECT d.Monat, s.LNR || '/' || s.lfdNr || '|' || ifnull(s.Bauart, '') AS k, s.ID, d.SollVorgabe || "
                    "CASE WHEN s.Z1 > 1 THEN substr('   ' || printf('%g', s.Z1), -3) ELSE '' END FROM DLSoll s JOIN DS c "
                    "ON c.ID = s.KundenNr JOIN DLSollDetail d ON d.ID_DLSOLL = s.ID WHERE ((?1 - d.Jahr) % d.Intervall = "
                    "0 OR d.Intervall IS NULL) AND s.KundenNr IN (SELECT ID FROM DS WHERE ID = ?2 OR (AbhaengigVon = ?3 "
                    "AND Grossrechnung = 0)) AND d.Monat BETWEEN 1 AND 12 ORDER BY d.Monat, k"),
          stored_(file_->handle(),
                  "SELECT DLSoll_ID, Monat, Betrag + Hauptgebuehr FROM DLSollPauschal WHERE KundenNr = ?1") {
        engine_.Database(db_);
    }

    // The customers drawn.
    int print(const QString& pdf) {
        QPdfWriter writer(pdf);
        // Size and orientation are set before the painter begins, since later changes would not
        // apply to the first page. The painter is declared after the writer and so ends before the
        // writer is destroyed.
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&writer);
        // Device units per millimetre; the layout below is in millimetres and converted when
        // drawing.
        const double mm = writer.resolution() / 25.4;
        QFont font = AnchorFont(8);
        painter.setFont(font);
        double y = 0;
        const auto row = [&](double height, const QStringList& cells) {
            // y is in millimetres and the test is made per row, so a block may continue on the
            // next page. A plain block takes 8 + 8 + 12 * 4.5 + 13 = 83, so two fit in 166 and the
            // third one's head, at 174, starts a page. A priced block takes 8 + 8 + 12 * 7 + 13 =
            // 113.
            if (y + height > 170) {
                writer.newPage();
                y = 0;
            }
            // Cells are 19 mm wide: the month and twelve columns take 247 mm, the priced list's
            // total makes it 266 mm of the 297 mm page width.
            for (int c = 0; c < cells.size(); ++c)
                painter.drawText(QRectF((c * 19) * mm, y * mm, 19 * mm, height * mm), Qt::AlignLeft, cells[c]);
            y += height;
        };
        int drawn = 0;
        sqlite3_bind_text(selection_, 1, von_.constData(), int(von_.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(selection_, 2, bis_.constData(), int(bis_.size()), SQLITE_TRANSIENT);
        while (selection_.row()) {
            ++drawn;
            const qint64 id = sqlite3_column_int64(selection_, 0);
            // A copy, because SQLite's text pointer is valid only until the statement moves on. It
            // is also the number by which crosstab_ finds dependent customers.
            const QByteArray number(reinterpret_cast<const char*>(sqlite3_column_text(selection_, 1)));
            QMap<qint64, double> prices; // per planned line and month
            QMap<int, double> totals;
            if (priced_) {
                // Store mode prices the year's plan instead of the performed services. The amounts
                // are then read from DLSollPauschal, so the pricing has to precede the stored_
                // query.
                engine_.Jahr(kYear);
                engine_.Permanent(false);
                engine_.VerwendeSoll(true);
                engine_.KundeID(long(id));
                engine_.BerechneTarifFuerKunden(0, 0);
                sqlite3_bind_int64(stored_, 1, id);
                while (stored_.row()) {
                    prices[sqlite3_column_int64(stored_, 0) * 100 + sqlite3_column_int(stored_, 1)] +=
                        sqlite3_column_double(stored_, 2);
                    // Sums the customer's stored rows of the month, whether or not their line gets
                    // a cell below.
                    totals[sqlite3_column_int(stored_, 1)] += sqlite3_column_double(stored_, 2);
                }
                // SQLite refuses new bindings on a statement that was stepped and not reset, so
                // the next customer's ID could not be bound without this.
                sqlite3_reset(stored_);
            }
            sqlite3_bind_int(crosstab_, 1, kYear);
            sqlite3_bind_int64(crosstab_, 2, id);
            sqlite3_bind_text(crosstab_, 3, number.constData(), int(number.size()), SQLITE_TRANSIENT);
            // Serves as a sorted set: a key found in several months gives one column, and the
            // columns keep the same order in each month.
            QMap<QString, bool> keys;
            QMap<int, QMap<QString, QString>> months;
            QMap<int, QMap<QString, qint64>> lines;
            while (crosstab_.row()) {
                const int month = sqlite3_column_int(crosstab_, 0);
                const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(crosstab_, 1)));
                keys.insert(key, true);
                QString& cell = months[month][key];
                // The first row with text wins a month's cell, for instance when a dependent
                // customer has a line with the same key. Text and line ID are stored together, so
                // the price printed later belongs to the line shown.
                if (cell.isEmpty()) {
                    cell = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(crosstab_, 3)));
                    lines[month][key] = sqlite3_column_int64(crosstab_, 2);
                }
            }
            sqlite3_reset(crosstab_);
            const QStringList columns = keys.keys();
            // Rounds up to blocks of twelve columns: 12 columns give one block, 13 give (13 + 11)
            // / 12 = 2. Without columns the division gives 0 and qMax still draws one block, so a
            // selected customer whose lines are not due this year keeps its section.
            for (int block = 0; block < qMax(1, (int(columns.size()) + 11) / 12); ++block) {
                QStringList head{QString::fromUtf8(number)};
                // Name and address columns. selection_ still stands on this customer, as only the
                // other two statements were stepped since.
                for (int c = 2; c < 6; ++c)
                    head << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(selection_, c)));
                row(8, head);
                row(8, columns.mid(block * 12, 12));
                for (int m = 1; m <= 12; ++m) {
                    QStringList cells{SweepDocuments::MonatsName(m)};
                    for (const QString& key : columns.mid(block * 12, 12)) {
                        // value() gives an empty cell for a month without this key and, unlike the
                        // [] operator, adds no entry to the maps.
                        cells << months.value(m).value(key);
                        if (priced_)
                            cells.last() += QLatin1Char(' ') +
                                            QString::number(prices.value(lines.value(m).value(key) * 100 + m), 'f', 2);
                    }
                    // The total covers the whole month, so it is repeated unchanged in each block
                    // of a customer with more than twelve columns.
                    if (priced_)
                        cells << QString::number(totals.value(m), 'f', 2);
                    row(priced_ ? 7 : 4.5, cells);
                }
                row(13, {QStringLiteral("Zusatztext")});
            }
        }
        sqlite3_reset(selection_);
        return drawn;
    }

private:
    // The order of the members matters: the statements are prepared on file_'s handle and the
    // engine works on db_, so both must be constructed earlier and destroyed later than their
    // users.
    std::shared_ptr<DatabaseFile> file_;
    clsDatabase db_;
    clsTarifberechnung engine_;
    const bool priced_;
    const QByteArray von_;
    const QByteArray bis_;
    // Customers with a planned line in some month, within the number range. It stays open while
    // the other two statements run once or not at all per customer.
    PreparedStatement selection_;
    // One row per planned line and month, of the customer and its dependents without
    // Grossrechnung. A line is due when the years since its Jahr divide by Intervall: for 2026,
    // 2024 with interval 2 is due and 2025 is not. A NULL interval is always due; with 0 the
    // remainder is NULL and the row drops out. A Z1 above 1 is appended in three places, 2 as "
    // 2".
    PreparedStatement crosstab_;
    PreparedStatement stored_;
};

void AnchorListToPdf(benchmark::State& state) {
    fixture();
    const QString pdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    // Constructed ahead of the loop, so opening the file and preparing the statements are not
    // timed, while reading, pivoting and finishing the PDF are.
    ListAnchor anchor(state.range(0) != 0, int(state.range(1)));
    int customers = 0;
    for (auto _ : state)
        customers = anchor.print(pdf);
    state.counters["customers"] = customers;
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
}
BENCHMARK(AnchorListToPdf)
    ->Apply([](benchmark::internal::Benchmark* family) {
        BenchFirm::SizedArgs(family, {{0, 2000}, {0, 20000}, {1, 2000}}, 1);
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The priced list of 2,000 customers and its anchor in alternating rounds
// ($RUVOL_BENCH_ROUNDS, 3 by default): the median ratio of the rounds, in
// time and in processor time. Both price the same customers in store mode.
void PricedListProgramAndAnchor(benchmark::State& state) {
    fixture();
    clsDatabase open; // the main window keeps the file open
    const int kPricedCustomers = BenchFirm::Scaled(2000);
    const QString pdf = Globales::AppFile(QStringLiteral("liste.pdf"));
    const QString anchorPdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    ListAnchor anchor(true, kPricedCustomers);
    int drawn = 0;
    // prepare sets the answer that directs the print to the PDF before run starts it. check
    // reports a missing or empty file with the messages shown, otherwise the count of the
    // program's own selection.
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare = [&] { PrintToPdf::AnswerWithPdf(fixture().env.interaction(), pdf); },
        .run =
            [&] {
                SweepDocuments print;
                print.SetParameter1(kCriterion);
                print.DruckKehrListePreis({.strWelcheListe = QStringLiteral("Kehrliste mit Preis"),
                                           .iJahr = kYear,
                                           .MonatVon = 1,
                                           .MonatBis = 12,
                                           .strKNRVon = knr(1),
                                           .strKNRBis = knr(kPricedCustomers)});
            },
        // The customers of the program's selection, once it wrote its file.
        .check = [&]() -> QString {
            if (QFileInfo(pdf).size() == 0)
                return QStringLiteral("no PDF: ") +
                       fixture().env.interaction().messageTexts().join(QStringLiteral(" / "));
            const SweepArguments a{.iJahr = kYear, .strKNRVon = knr(1), .strKNRBis = knr(kPricedCustomers)};
            return QStringLiteral("customers %1")
                .arg(open.GetConnection().CountRows(SweepListSql::Customers(a, kCriterion, false)));
        }};
    // Its check words the count exactly as the program's does, so equal counts give equal texts.
    const AlternatingRuns::Side anchorSide{.name = QStringLiteral("anchor"),
                                           .run = [&] { drawn = anchor.print(anchorPdf); },
                                           .check = [&] { return QStringLiteral("customers %1").arg(drawn); }};
    AlternatingRuns::RunAsBenchmark(state,
                                    QStringLiteral("priced sweep list, %1 customers").arg(kPricedCustomers),
                                    {program, anchorSide});
    state.counters["customers"] = drawn;
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
    state.counters["anchorFileMB"] = double(QFile(anchorPdf).size()) / 1048576.0;
}
// With manual time the reported figure is the one set during the rounds, not the duration of the
// whole function.
BENCHMARK(PricedListProgramAndAnchor)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// --- The arrears of every customer ------------------------------------------------------------

void ArrearsOfAllCustomers(benchmark::State& state) {
    fixture();
    clsDatabase db;
    int entries = 0;
    for (auto _ : state) {
        // A new object per iteration, so no sums carry over. The selection is set before
        // Initialize(), and the count is read after it.
        clsRueckstaende arrears(db.GetConnection());
        arrears.Kundenselektion(QStringLiteral("AND (1=1) ") + kCriterion);
        arrears.Initialize();
        entries = arrears.Count();
    }
    state.counters["customers"] = entries;
}
BENCHMARK(ArrearsOfAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

// Adds up open items per customer in whole cents, so the sums carry no binary fractions. Customers
// whose items cancel out to zero still count, as their map entry exists.
void AnchorArrearsOfAllCustomers(benchmark::State& state) {
    fixture();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    PreparedStatement sums(file->handle(),
                           "SELECT OP.KundenNr, round(OP.Betrag - OP.Zahlungsbetrag, 2) FROM DS JOIN OP ON DS.ID = "
                           "OP.KundenNr WHERE OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 "
                           "AND DS.KehrkarteiDrucken <> 0 ORDER BY OP.KundenNr");
    int entries = 0;
    for (auto _ : state) {
        QMap<qint64, qint64> cents;
        // Rounds instead of truncating: 0.29 * 100 is slightly below 29 in binary and would lose a
        // cent.
        while (sums.row())
            cents[sqlite3_column_int64(sums, 0)] += qRound64(sqlite3_column_double(sums, 1) * 100);
        sqlite3_reset(sums);
        entries = int(cents.size());
    }
    state.counters["customers"] = entries;
}
BENCHMARK(AnchorArrearsOfAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- The timed list's appointments ------------------------------------------------------------

void TimedLayout(benchmark::State& state) {
    // Durations from 10 to 59.5 minutes by a fixed formula, so each run plans the same work:
    // customer 0 gets 10, customer 1 gets 17.5, customer 8 gets 16. No database is needed.
    QList<double> minutes;
    for (int customer = 0; customer < kCustomers; ++customer)
        minutes << 10 + (customer * 7) % 50 + (customer % 2) * 0.5;
    const Zeitangabe window{.DatumVon = QDateTime(QDate(2026, 3, 2), QTime()),
                            .DatumBis = QDateTime(QDate(2027, 3, 2), QTime()),
                            .UhrzeitersterTag = QTime(7, 30),
                            .UhrzeitFolgetagVon = QTime(7, 30),
                            .UhrzeitFolgetagBis = QTime(17, 0),
                            .UhrzeitLetzterTag = QTime(17, 0)};
    // DoNotOptimize keeps the compiler from dropping a plan that nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanAppointments(minutes, window));
}
BENCHMARK(TimedLayout)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
