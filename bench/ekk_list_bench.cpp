// The list print over a journeyman's handheld database: 10,000 rows of the
// handheld file printed to a PDF file through the front end, next to the same
// rows read through SQLite's C API and painted straight with QPdfWriter.
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchMain.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "reports/HandheldDatabase.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Two benchmarks each build their own HandheldFirm, which writes the databases and the layout file
// and installs the opener for the handheld connection. The first answers the print dialogs in
// advance and runs the list through DruckListeEKK; the second reads the same table and repeats the
// layout's measurements by hand. The two times compare only while both sides draw the same rows in
// the same places. The opener points into its HandheldFirm, so that object has to outlive each
// print.
constexpr int kHandheldRows = 10000;

// The anchor repeats these sizes as literals: the column widths 20, 60, 50 and 25, the 12 mm
// header, 5 mm rows, 8 mm footer and the 9 point font. A change here has to be made there too.
const char* kHandheldOverview = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "EKK Verwaltung Übersicht",
  "bands": [
    {"kind": "pageHeader", "height": 12, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 120, "h": 7, "expr": "Firmenstamm.Firmenkopf1"},
      {"type": "text", "x": 120, "y": 0, "w": 60, "h": 7, "expr": "\"Seite \" & Seite", "align": "right"}]},
    {"kind": "detail", "height": 5, "columnTitles": true, "font": {"size": 9}, "columns": [
      {"title": "KNR", "expr": "EKK.KNR", "width": 20},
      {"title": "Name", "expr": "EKK.Name", "width": 60},
      {"title": "Straße", "expr": "EKK.Strasse", "width": 50},
      {"title": "Betrag", "expr": "EKK.Betrag", "format": "#,##0.00", "width": 25, "align": "right"}]},
    {"kind": "pageFooter", "height": 8, "objects": [
      {"type": "line", "x": 0, "y": 0, "w": 180, "h": 0}]}
  ]})";

// The value is the process's high-water mark and never falls, so a difference of two readings
// shows only growth beyond the highest peak reached before the first one.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A program folder with the firm settings, journeyman 1's handheld file of
// kHandheldRows rows and the opener the handheld exchange would install.
class HandheldFirm {
public:
    HandheldFirm() {
        const QString company = clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer);
        clsDatabase::CreateDatabaseFile(company);
        {
            clsDatabase db(company);
            db.GetConnection().Execute("CREATE TABLE FS (ID AUTOINCREMENT, Firmenkopf1 TEXT(50))");
            db.GetConnection().Execute("INSERT INTO FS (Firmenkopf1) VALUES ('Rauchfangkehrer Muster')");
        }
        handheldFile = env.file("Ges01.db");
        clsDatabase::CreateDatabaseFile(handheldFile);
        {
            clsDatabase db(handheldFile);
            Connection& c = db.GetConnection();
            c.Execute("CREATE TABLE Uebersicht (ID AUTOINCREMENT, KNR TEXT(10), Name TEXT(50), "
                      "Strasse TEXT(50), Betrag DOUBLE)");
            // One transaction spans all the inserts; otherwise SQLite would commit each row on its
            // own, which makes the setup far slower.
            c.BeginTrans();
            // Row 201 becomes KNR 10201, 'Kunde Nummer 201', 'Hauptstraße 1' and 251.25, since the
            // street number repeats after 200 rows.
            for (int row = 0; row < kHandheldRows; ++row)
                c.Execute(QStringLiteral("INSERT INTO Uebersicht (KNR, Name, Strasse, Betrag) VALUES "
                                         "('%1', 'Kunde Nummer %2', 'Hauptstraße %3', %4)")
                              .arg(10000 + row)
                              .arg(row)
                              .arg(row % 200)
                              .arg(row * 1.25));
            c.CommitTrans();
        }
        // The number passed in is ignored, so any journeyman gets this one file. The lambda holds
        // this, which is why the destructor must uninstall it.
        HandheldDatabase::Install([this](int) -> std::shared_ptr<Connection> {
            auto db = std::make_shared<clsDatabase>(handheldFile);
            // The returned pointer addresses the Connection but shares ownership of the
            // clsDatabase around it, so the database object lives as long as someone holds the
            // connection.
            return std::shared_ptr<Connection>(db, &db->GetConnection());
        });
        project = env.file("EKKUebersicht.lst");
        QFile file(project);
        file.open(QIODevice::WriteOnly);
        file.write(kHandheldOverview);
    }
    // The body runs before the members are destroyed, so the opener is gone while handheldFile
    // still exists.
    ~HandheldFirm() { HandheldDatabase::Install(nullptr); }

    TestEnvironment env;
    QString handheldFile;
    QString project;
};

void BM_DruckListeEKK10000RowsToPdf(benchmark::State& state) {
    HandheldFirm firm;
    const QString pdf = firm.env.file("ekk.pdf");
    // Read after the firm is built, so the peak of filling the tables is already in the baseline.
    const long before = peakMemoryKb();
    for (auto _ : state) {
        firm.env.interaction().answerDialog([](QDialog& dialog) {
            // Only the print options get a medium; any other dialog is accepted as it stands.
            if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
                options->setMedium("PDF");
            return int(QDialog::Accepted);
        });
        firm.env.interaction().answerFile(pdf);
        clsLLDesign print;
        QString subject;
        if (print.DruckListeEKK(firm.project, "SELECT * FROM Uebersicht ORDER BY KNR", "EKK", 1, nullptr,
                                false, 0, false, false, subject) != 0 ||
            !QFile::exists(pdf))
            state.SkipWithError("print failed");
    }
    state.counters["peak_growth_kb"] = double(peakMemoryKb() - before);
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(BM_DruckListeEKK10000RowsToPdf)->Unit(benchmark::kMillisecond);

// The anchor: the same rows read with the C API and painted onto a
// QPdfWriter as the list lays them out (header, column titles, four
// columns, footer line).
void BM_HandheldRowsPaintedWithQPdfWriter(benchmark::State& state) {
    HandheldFirm firm;
    const QString pdf = firm.env.file("direkt.pdf");
    const QLocale locale(QLocale::German, QLocale::Austria);
    const double widths[] = {20, 60, 50, 25};
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(firm.handheldFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* rows = nullptr;
        // ID order equals the print's KNR order because the numbers 10000 to 19999 all have five
        // digits. Beyond 90,000 rows the text "100000" would sort before "10001" and the two sides
        // would differ.
        sqlite3_prepare_v2(db, "SELECT KNR, Name, Strasse, Betrag FROM Uebersicht ORDER BY ID", -1, &rows,
                           nullptr);
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        // Zero margins put the origin at the paper's edge; the 15 mm margins are added in the
        // coordinates below.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        QFont font = AnchorFont(9);
        QFont titles = font;
        titles.setBold(true);
        // Rows start at 32 mm and must end by 274 mm, so 48 fit on a page and 10,000 rows take 209
        // pages.
        const double top = 15, bottom = 297 - 15 - 8, rowHeight = 5;
        // Starting at the bottom makes the first row open page 1 through the same branch as later
        // page breaks.
        double y = bottom;
        int page = 0;
        const auto row = [&](const QStringList& texts, double rowTop) {
            double x = 15;
            for (int c = 0; c < 4; ++c) {
                painter.drawText(
                    QRectF((x + 0.5) * mm, (rowTop + 0.3) * mm, (widths[c] - 1) * mm, rowHeight * mm),
                    (c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, texts[c]);
                x += widths[c];
            }
        };
        const auto footerLine = [&] {
            painter.setPen(QPen(Qt::black, 0.3 * mm));
            painter.drawLine(QPointF(15 * mm, bottom * mm), QPointF(195 * mm, bottom * mm));
        };
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (y + rowHeight > bottom) {
                // The writer already stands on its first page, so only later pages close the
                // previous one with a footer line and call newPage.
                if (page++ > 0) {
                    footerLine();
                    writer.newPage();
                }
                painter.setFont(font);
                painter.drawText(QRectF(15 * mm, top * mm, 120 * mm, 7 * mm), Qt::AlignLeft,
                                 QStringLiteral("Rauchfangkehrer Muster"));
                painter.drawText(QRectF(135 * mm, top * mm, 60 * mm, 7 * mm), Qt::AlignRight,
                                 QStringLiteral("Seite %1").arg(page));
                painter.setFont(titles);
                row({"KNR", "Name", QStringLiteral("Straße"), "Betrag"}, top + 12);
                painter.setFont(font);
                y = top + 17;
            }
            // The bytes SQLite returns are valid only until the next step, so they are copied into
            // a QString here; a NULL becomes an empty text.
            const auto text = [rows](int column) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, column)));
            };
            row({text(0), text(1), text(2), locale.toString(sqlite3_column_double(rows, 3), 'f', 2)}, y);
            y += rowHeight;
        }
        // The loop draws a footer line only when a further page begins, so the last page gets its
        // own here.
        footerLine();
        painter.end();
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has an open statement.
        sqlite3_finalize(rows);
        sqlite3_close(db);
        state.counters["pages"] = page;
    }
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(BM_HandheldRowsPaintedWithQPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
