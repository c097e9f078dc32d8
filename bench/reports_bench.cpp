// Printing lists to PDF files: the engine's layout and PDF writing, a list of
// 10,000 rows streamed page by page next to the same rows painted straight
// with QPdfWriter, and the whole list print of the front end.
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportDataSource.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace ReportEngine;

namespace {

// Three of the four benchmarks print this one layout: parsed as it stands, with its group bands
// taken out by flatProject(), or written to a file for the whole front-end print. Field names
// carry the prefix Kunden, which the data source and the print request have to use too. The five
// column widths add up to 180 mm, the same as in the widths array of the painted version, so a
// change to one belongs in the other.
const char* kProject = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Kunden",
  "bands": [
    {"kind": "pageHeader", "height": 12, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 120, "h": 7, "expr": "\"Kundenliste \" & Firma"},
      {"type": "text", "x": 120, "y": 0, "w": 60, "h": 7, "expr": "\"Seite \" & Seite", "align": "right"}]},
    {"kind": "groupHeader", "groupBy": "Kunden.Ort", "height": 7, "objects": [
      {"type": "text", "x": 0, "y": 1, "w": 100, "h": 5, "expr": "Kunden.Ort", "font": {"bold": true}}]},
    {"kind": "detail", "height": 5, "columnTitles": true, "font": {"size": 9}, "columns": [
      {"title": "KNR", "expr": "Kunden.KNR", "width": 20},
      {"title": "Name", "expr": "Kunden.Name", "width": 60},
      {"title": "Straße", "expr": "Kunden.Strasse", "width": 50},
      {"title": "Stichtag", "expr": "Kunden.Stichtag", "format": "dd.mm.yyyy", "width": 25},
      {"title": "Betrag", "expr": "Kunden.Betrag", "format": "#,##0.00", "width": 25, "align": "right"}]},
    {"kind": "groupFooter", "groupBy": "Kunden.Ort", "height": 6, "objects": [
      {"type": "text", "x": 130, "y": 0, "w": 50, "h": 5, "expr": "Kunden.Betrag", "aggregate": "sum",
       "format": "#,##0.00", "align": "right"}]},
    {"kind": "pageFooter", "height": 8, "objects": [
      {"type": "line", "x": 0, "y": 0, "w": 180, "h": 0}]}
  ]})";

// Computes each row from its number and keeps only the count, so the source itself takes no more
// memory for 40,000 rows than for 1,000.
class Customers : public ReportDataSource {
public:
    explicit Customers(int count) : count_(count) {}
    int rowCount() const override { return count_; }
    void defineRow(int row, ReportJob& job) override {
        job.defineField("Kunden.KNR", QString::number(10000 + row), ValueType::Text);
        job.defineField("Kunden.Name", QStringLiteral("Kunde Nummer %1").arg(row), ValueType::Text);
        job.defineField("Kunden.Strasse", QStringLiteral("Hauptstraße %1").arg(row % 200), ValueType::Text);
        // Integer division gives 50 consecutive rows the same town: rows 0 to 49 are "Ort 0", and
        // 1,000 rows make 20 groups. Equal towns are adjacent, so the rows come already in group
        // order.
        job.defineField("Kunden.Ort", QStringLiteral("Ort %1").arg(row / 50), ValueType::Text);
        // Day numbers run from 46000 to 46364 and then repeat. The painted version counts the same
        // numbers from 30.12.1899, which makes row 0 the 09.12.2025.
        job.defineField("Kunden.Stichtag", QString::number(46000 + row % 365), ValueType::DayNumber);
        job.defineField("Kunden.Betrag", QString::number(row * 1.25), ValueType::Number);
    }

private:
    int count_;
};

void BM_ListOf1000RowsToPdf(benchmark::State& state) {
    // Parsed once before the loop, so reading the JSON is not part of the measured time.
    const ReportProject project = ReportProjectFile::fromJson(QJsonDocument::fromJson(kProject).object());
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        ReportJob job(project);
        job.defineVariable("Firma", "Rauchfangkehrer Muster", ValueType::Text);
        Customers rows(1000);
        ReportRun::list(job, rows);
        // No page sink is set here: the list is laid out completely first, and the file is written
        // from the finished result. Each iteration uses the same file name.
        ReportOutput::writePdf(job.result(), dir.filePath("liste.pdf"));
        pages = job.result().pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ListOf1000RowsToPdf)->Unit(benchmark::kMillisecond);

// The same list without groups, for the comparison with straight painting.
QByteArray flatProject() {
    QJsonObject project = QJsonDocument::fromJson(kProject).object();
    QJsonArray bands;
    for (const QJsonValue band : project["bands"].toArray()) {
        const QString kind = band.toObject()["kind"].toString();
        // Both group bands go together; the page header, detail and page footer stay in their
        // order.
        if (kind != "groupHeader" && kind != "groupFooter")
            bands.append(band);
    }
    // toArray() returned a copy, so the shortened array has to be put back into the object.
    project["bands"] = bands;
    return QJsonDocument(project).toJson();
}

// The peak resident set of the whole process, which Linux reports in kilobytes. It never falls, so
// a difference of two readings shows only what rose above every earlier peak, including that of
// benchmarks run before in the same process.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 10,000 rows laid out by the engine, each page written to the PDF file as
// soon as it is finished.
void BM_ListOf10000RowsStreamedToPdf(benchmark::State& state) {
    const ReportProject project =
        ReportProjectFile::fromJson(QJsonDocument::fromJson(flatProject()).object());
    QTemporaryDir dir;
    // The registered argument sets the row count; the 10000 in the function's name does not.
    const int rowCount = int(state.range(0));
    int pages = 0;
    const long before = peakMemoryKb();
    for (auto _ : state) {
        ReportJob job(project);
        PdfPageSink pdf(dir.filePath("liste.pdf"));
        // The job gets only the address of the sink, so the sink has to live until the run is
        // over, and it has to be set before the list starts for pages to reach it.
        job.setPageSink(&pdf);
        job.defineVariable("Firma", "Rauchfangkehrer Muster", ValueType::Text);
        Customers rows(rowCount);
        // finish() is reached only when the list returned Ok, because the || stops at the first
        // failure.
        if (ReportRun::list(job, rows) != JobResult::Ok || !pdf.finish())
            state.SkipWithError("print failed");
        pages = job.result().pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_growth_kb"] = double(peakMemoryKb() - before);
}
BENCHMARK(BM_ListOf10000RowsStreamedToPdf)
    ->Apply(BenchFirm::SmallestSizes<10000, 40000>)
    ->Unit(benchmark::kMillisecond);

// The same rows and columns painted straight onto a QPdfWriter: page header
// with the page number, bold column titles under a line, five formatted
// columns per row, the footer line.
void BM_ListOf10000RowsPaintedWithQPdfWriter(benchmark::State& state) {
    QTemporaryDir dir;
    const int rowCount = int(state.range(0));
    const QLocale locale(QLocale::German, QLocale::Austria);
    const double widths[] = {20, 60, 50, 25, 25};
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath("direkt.pdf"));
        writer.setResolution(600);
        // With no margins the origin is the corner of the sheet, so the 15 mm border is added by
        // hand in the coordinates below.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        // Device units per millimetre: 600 / 25.4 is about 23.6. Positions are kept in millimetres
        // and multiplied by this only when drawing.
        const double s = writer.resolution() / 25.4;
        QFont font = AnchorFont(9);
        QFont bold = font;
        bold.setBold(true);
        QFont header = font;
        header.setPointSizeF(10);
        const double top = 15, bottom = 297 - 15 - 8, rowHeight = 5;
        // Starting at the lower limit makes the first row open page 1 through the same branch as
        // every later page break.
        double y = bottom;
        int page = 0;
        // Draws one line of exactly five cells in the painter's current font, so the caller sets
        // bold or regular first and passes at least five texts. Each cell is inset by 0.5 mm on
        // both sides, and the last column is aligned right.
        auto cells = [&](const QStringList& texts, double rowTop) {
            double x = 15;
            for (int c = 0; c < 5; ++c) {
                painter.drawText(
                    QRectF((x + 0.5) * s, (rowTop + 0.3) * s, (widths[c] - 1) * s, rowHeight * s),
                    (c == 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, texts[c]);
                x += widths[c];
            }
        };
        auto footer = [&] {
            painter.setPen(QPen(Qt::black, 0.3 * s));
            painter.drawLine(QPointF(15 * s, bottom * s), QPointF(195 * s, bottom * s));
        };
        for (int row = 0; row < rowCount; ++row) {
            // Rows start at 32 mm and must end by 274 mm, so the last one on a page starts at 267
            // mm. That makes 48 rows a page, and 10,000 rows need 209 pages.
            if (y + rowHeight > bottom) {
                // The writer already has its first page when painting begins, so newPage() is
                // called only from the second on. The footer comes before it, as it belongs to the
                // page being left.
                if (page > 0) {
                    footer();
                    writer.newPage();
                }
                ++page;
                painter.setFont(header);
                painter.drawText(QRectF(15 * s, top * s, 120 * s, 7 * s), Qt::AlignLeft | Qt::AlignTop,
                                 QStringLiteral("Kundenliste Rauchfangkehrer Muster"));
                painter.drawText(QRectF(135 * s, top * s, 60 * s, 7 * s), Qt::AlignRight | Qt::AlignTop,
                                 QStringLiteral("Seite %1").arg(page));
                painter.setFont(bold);
                cells({"KNR", "Name", QStringLiteral("Straße"), "Stichtag", "Betrag"}, top + 12);
                painter.setPen(QPen(Qt::black, 0.2 * s));
                painter.drawLine(QPointF(15 * s, (top + 17) * s), QPointF(195 * s, (top + 17) * s));
                // The column titles left the bold font set; the rows need the regular one again.
                painter.setFont(font);
                y = top + 17;
            }
            cells({QString::number(10000 + row), QStringLiteral("Kunde Nummer %1").arg(row),
                   QStringLiteral("Hauptstraße %1").arg(row % 200),
                   QDate(1899, 12, 30).addDays(46000 + row % 365).toString("dd.MM.yyyy"),
                   locale.toString(row * 1.25, 'f', 2)},
                  y);
            y += rowHeight;
        }
        // The loop draws a footer only when it leaves a page, so the last page gets its own here.
        footer();
        // Ending the painter completes the PDF, which keeps that work inside the measured
        // iteration.
        painter.end();
        pages = page;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ListOf10000RowsPaintedWithQPdfWriter)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole list print: query of 1,000 customers, report names per row,
// layout, PDF file and its protection.
void BM_DruckListe1000RowsToProtectedPdf(benchmark::State& state) {
    TestEnvironment env;
    const QString path = clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer);
    clsDatabase::CreateDatabaseFile(path);
    {
        clsDatabase db(path);
        Connection& c = db.GetConnection();
        c.Execute("CREATE TABLE FS (ID AUTOINCREMENT, Firmenkopf1 TEXT(50))");
        c.Execute("INSERT INTO FS (Firmenkopf1) VALUES ('Rauchfangkehrer Muster')");
        c.Execute("CREATE TABLE DS (ID AUTOINCREMENT, KNR TEXT(10), Name TEXT(50), Strasse TEXT(50), "
                  "Ort TEXT(30), Stichtag DATE, Betrag DOUBLE)");
        // One transaction around all inserts spares a commit for each of the 1,000 rows.
        c.BeginTrans();
        for (int row = 0; row < 1000; ++row)
            c.Execute(
                QStringLiteral("INSERT INTO DS (KNR, Name, Strasse, Ort, Stichtag, Betrag) VALUES "
                               "('%1', 'Kunde Nummer %2', 'Hauptstraße %3', 'Ort %4', #03/15/2026#, %5)")
                    .arg(10000 + row)
                    .arg(row)
                    .arg(row % 200)
                    .arg(row / 50)
                    .arg(row * 1.25));
        c.CommitTrans();
    }
    const QString project = env.file("kunden.lst");
    QFile file(project);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(kProject).replace("\"Kundenliste \" & Firma", "Firmenstamm.Firmenkopf1"));
    // Closing flushes the buffered text, so the print finds the complete layout when it opens the
    // file by its path.
    file.close();
    for (auto _ : state) {
        clsLLDesign print;
        print.SetOptionenDialog(false);
        print.SetPreview(false);
        print.SetPDFDruck(true);
        print.SetPDFOnly(true);
        // Sorting by Ort first brings the rows of one town together for the bands grouped by
        // Kunden.Ort.
        PrintRequest request{.project = project,
                             .sql = "SELECT * FROM DS ORDER BY Ort, KNR",
                             .dataset = "Kunden",
                             .msDate = true,
                             .year = 2003,
                             .mailDialog = false};
        print.DruckListe(request);
        // An empty file name is taken as the sign that the print failed.
        if (print.LastPdfFile().isEmpty())
            state.SkipWithError("no PDF written");
    }
}
BENCHMARK(BM_DruckListe1000RowsToProtectedPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
