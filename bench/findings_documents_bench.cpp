// The findings documents on the benchmark firm, each beside its anchor: the
// fields of customer 1 (15 chimneys, 15 installations, 20 defects) beside
// the same rows read through SQLite's C API, the two alternating; a batch of 200 and of 1,000
// due inspection reports written as documents (no printing) beside the same
// number of documents filled by a plain loop over DocxDocument with values
// prepared once; the list "Befundübersicht" of 20,000 due installations to a
// PDF file beside the same rows painted with QPdfWriter, the two alternating
// (speed and the growth of the peak memory).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DocxDocument.h"
#include "findings/DueFindingsPrint.h"
#include "findings/FindingsDocumentFields.h"
#include "findings/clsBefundung.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int kFirm = BenchFirm::Customers();

TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// The firm as company 1 with the shipped findings templates and forms.
QString useFirm() {
    static QString copy;
    environment();
    if (copy.isEmpty()) {
        const QString firm = BenchFirm::Ensure({kFirm});
        copy = Globales::AppFile(QStringLiteral("firm.db"));
        if (!QFile::copy(firm, copy))
            qFatal("cannot copy the benchmark firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS));
        for (const char* name : {"Formulare.txt", "Befunduebersicht.lst"})
            QFile::copy(shipped.filePath(QLatin1String(name)), Globales::AppFile(QLatin1String(name)));
        QDir().mkpath(Globales::AppFile(QStringLiteral("Listen")));
        const QDir templates(shipped.filePath(QStringLiteral("Listen")));
        for (const QString& name : templates.entryList({QStringLiteral("*.dotx")}))
            QFile::copy(templates.filePath(name), Globales::AppFile(QStringLiteral("Listen/") + name));
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
    return copy;
}

// --- The fields of one customer ------------------------------------------------------

// The six reads of the fields with every column's name and text.
void readFieldRows(sqlite3* db) {
    const char* const reads[] = {
        "SELECT DS.*, B.Behoerdenummer, B.Behoerdename, B.Ansprechpartner, B.Strasse, B.PLZ, B.Ort FROM DS "
        "LEFT JOIN Behoerde B ON DS.BehoerdeID = B.ID WHERE DS.ID = 1",
        "SELECT * FROM Befunde WHERE IDDS = 1 ORDER BY ID",
        "SELECT * FROM FS LIMIT 1",
        "SELECT * FROM BefundFang WHERE IDKunde = 1 ORDER BY Fangnummer, ID",
        "SELECT * FROM BefundAnlage WHERE IDKunde = 1 ORDER BY Anlagenummer, ID",
        "SELECT * FROM MangelKunde WHERE KundenID = 1 ORDER BY Nummer, ID"};
    for (const char* sql : reads) {
        PreparedStatement rows(db, sql);
        while (rows.row()) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                benchmark::DoNotOptimize(QString::fromUtf8(sqlite3_column_name(rows, c)));
                benchmark::DoNotOptimize(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c))));
            }
        }
    }
}

constexpr int kCollections = 50;

// The fields of customer 1 collected 50 times, beside the same six reads
// with every column's name and text through the C API; the two alternate.
void CollectFields(benchmark::State& state) {
    const QString firm = useFirm();
    clsDatabase db;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"), .run = [&db] {
            for (int i = 0; i < kCollections; ++i)
                benchmark::DoNotOptimize(FindingsDocumentFields::Collect(db.GetConnection(), {1, 0, 0}));
        }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"), .run = [&file] {
                                           for (int i = 0; i < kCollections; ++i)
                                               readFieldRows(file->handle());
                                       }};
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("fields of customer 1 x%1").arg(kCollections),
                                    {program, anchor});
}
BENCHMARK(CollectFields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- The batch of reports ------------------------------------------------------------

// The inspections due in the first half of 2026, as many as asked.
QList<DueFindingsPrint::DueRow> dueRows(int count, DueFindingsPrint::Choice& choice) {
    choice.kind = DueFindingsPrint::Ueberpruefung;
    choice.von[0] = QDate(2026, 1, 1);
    choice.bis[0] = QDate(2026, 6, 30);
    choice.vorsetzen = true;
    clsDatabase db;
    return DueFindingsPrint::DueRows(db.GetConnection(), choice).mid(0, count);
}

void BatchReports(benchmark::State& state) {
    useFirm();
    DueFindingsPrint::Choice choice;
    const QList<DueFindingsPrint::DueRow> rows = dueRows(int(state.range(0)), choice);
    clsDatabase db;
    clsBefundung reports;
    int made = 0;
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        made = DueFindingsPrint::PrintReports(db.GetConnection(), choice, rows, reports, false);
        environment().interaction().clear();
    }
    if (made != rows.size())
        state.SkipWithError("not every report was made");
    state.counters["documents"] = made;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(BatchReports)->Apply(BenchFirm::Sizes<200, 1000>)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchor: the same number of documents from the long report's template,
// every bookmark set from values collected once, each written to its file.
void AnchorDocxLoop(benchmark::State& state) {
    useFirm();
    const int count = int(state.range(0));
    QHash<QString, QString> values;
    {
        clsDatabase db;
        for (const auto& [name, value] : FindingsDocumentFields::Collect(db.GetConnection(), {1, 0, 0}))
            values.insert(name, value);
    }
    const QString templatePath = Globales::AppFile(QString::fromUtf8("Listen/Prüfbericht OÖ Flüssig Lang.dotx"));
    const QString folder = Globales::AppFile(QStringLiteral("anker"));
    QDir().mkpath(folder);
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            DocxDocument document;
            QString error;
            if (!document.load(templatePath, &error)) {
                state.SkipWithError("no template");
                return;
            }
            for (const QString& name : document.bookmarkNames()) {
                const QString text = values.value(name);
                document.setBookmarkText(name, text.isEmpty() ? QStringLiteral(" ") : text, &error);
            }
            document.save(folder + QStringLiteral("/%1.docx").arg(i), &error);
        }
    }
    state.counters["documents"] = count;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(AnchorDocxLoop)->Apply(BenchFirm::Sizes<200, 1000>)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- The list ------------------------------------------------------------------------

// The inspections due from January to April 2026: about 20,000.
DueFindingsPrint::Choice listChoice() {
    DueFindingsPrint::Choice choice;
    choice.kind = DueFindingsPrint::Ueberpruefung;
    choice.von[0] = QDate(2026, 1, 1);
    choice.bis[0] = QDate(2026, 4, 30);
    choice.nurBenutzt = false;
    return choice;
}

QString columnText(sqlite3_stmt* rows, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, column)));
}

// The anchor: the same rows through the C API, painted as the list lays
// them out (a customer line per customer, two lines per installation).
// Returns the rows painted.
int paintOverview(sqlite3* db, const QString& pdf) {
    int rowsPainted = 0;
    {
        PreparedStatement rows(
            db,
            "SELECT DS.KNR, DS.Titel, DS.Vorname, DS.Name1, DS.Name2, DS.Str, DS.PLZ, DS.Ort, DS.tel, A.AnlageNummer, "
            "A.Bezeichnung1, A.Bezeichnung2, A.Fangnummer, F.Bezeichnung1, A.AnlageInBetrieb, "
            "A.DatumLetzteUeberpruefung, A.DatumNaechsteUeberpruefung, A.IntervallUeberpruefung FROM BefundAnlage A "
            "JOIN DS ON A.IDKunde = DS.ID LEFT JOIN BefundFang F ON A.Fangnummer = F.Fangnummer AND A.IDKunde = "
            "F.IDKunde WHERE A.DatumNaechsteUeberpruefung BETWEEN '2026-01-01' AND '2026-04-30' ORDER BY DS.KNR, A.ID");
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        QFont small = AnchorFont(8);
        QFont body = small;
        body.setPointSizeF(10);
        const double top = 15, bottom = 210 - 15 - 8;
        double y = bottom;
        int page = 0;
        QString customer;
        const auto text = [&](double x, double yy, double w, const QString& value) {
            painter.drawText(QRectF((15 + x) * mm, yy * mm, w * mm, 5 * mm), Qt::AlignLeft | Qt::AlignTop, value);
        };
        const auto day = [&](int column) {
            const QDate date = QDate::fromString(columnText(rows, column).left(10), Qt::ISODate);
            return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
        };
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        const auto room = [&](double height) {
            if (y + height <= bottom)
                return;
            if (page++ > 0) {
                painter.drawLine(QPointF(15 * mm, bottom * mm), QPointF(282 * mm, bottom * mm));
                text(0, bottom + 2, 267, today);
                writer.newPage();
            }
            painter.setFont(body);
            text(0, top, 200, QString::fromUtf8("Befundübersicht: Überprüfung 01.01.2026 bis 30.04.2026"));
            text(200, top, 67, QStringLiteral("Seite %1").arg(page));
            painter.drawLine(QPointF(15 * mm, (top + 19) * mm), QPointF(282 * mm, (top + 19) * mm));
            y = top + 21;
        };
        while (rows.row()) {
            ++rowsPainted;
            if (columnText(rows, 0) != customer) {
                customer = columnText(rows, 0);
                room(7 + 11); // a customer's line stays with his first installation
                painter.setFont(body);
                text(0, y + 1, 25, customer);
                text(25, y + 1, 80,
                     QString(columnText(rows, 1) + QLatin1Char(' ') + columnText(rows, 2) + QLatin1Char(' ') +
                             columnText(rows, 3) + QLatin1Char(' ') + columnText(rows, 4))
                         .trimmed());
                text(105, y + 1, 70, columnText(rows, 5));
                text(175, y + 1, 60, columnText(rows, 6) + QLatin1Char(' ') + columnText(rows, 7));
                text(235, y + 1, 32, columnText(rows, 8));
                y += 7;
            }
            room(11);
            painter.setFont(body);
            text(10, y, 20, QStringLiteral("Anl. ") + columnText(rows, 9));
            text(30, y, 90, columnText(rows, 10) + QLatin1Char(' ') + columnText(rows, 11));
            text(120, y, 30, QStringLiteral("Fang ") + columnText(rows, 12) + QLatin1Char(' ') + columnText(rows, 13));
            text(150, y, 117, sqlite3_column_int(rows, 14) ? QStringLiteral("in Betrieb")
                                                           : QStringLiteral("nicht in Betrieb"));
            painter.setFont(small);
            text(10, y + 5, 85,
                 QString::fromUtf8("Überprüfung: zuletzt ") + day(15) + QString::fromUtf8(" / fällig ") + day(16) +
                     QStringLiteral(" (") + columnText(rows, 17) + QStringLiteral(" M.)"));
            y += 11;
        }
        painter.end();
    }
    return rowsPainted;
}

// Both sides' pages, which must agree.
QString pdfCheck(const QString& pdf) {
    return QStringLiteral("pages %1").arg(PrintToPdf::Pages(pdf));
}

// "Befundübersicht" of the inspections due from January to April 2026 to a
// PDF file, beside the anchor painting the same rows; the two alternate.
void OverviewToPdf(benchmark::State& state) {
    useFirm();
    const QString pdf = Globales::AppFile(QStringLiteral("befunde.pdf"));
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&pdf] {
                QFile::remove(pdf);
                environment().interaction().clear();
                PrintToPdf::AnswerWithPdf(environment().interaction(), pdf);
            },
        .run = [] { DueFindingsPrint::PrintList(listChoice(), false); },
        .check = [&pdf] { return pdfCheck(pdf); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm());
    const QString painted = Globales::AppFile(QStringLiteral("befunde-direkt.pdf"));
    int rowsPainted = 0;
    const AlternatingRuns::Side anchor{.name = QStringLiteral("anchor"),
                                       .prepare = [&painted] { QFile::remove(painted); },
                                       .run = [&] { rowsPainted = paintOverview(file->handle(), painted); },
                                       .check = [&painted] { return pdfCheck(painted); }};
    AlternatingRuns::RunAsBenchmark(state, QString::fromUtf8("Befundübersicht to PDF"), {program, anchor});
    state.counters["rows"] = rowsPainted;
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
    state.counters["anchor_pdf_kb"] = double(QFileInfo(painted).size() / 1024);
}
BENCHMARK(OverviewToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
