// The appointment prints and exports on the benchmark firm (20,000
// customers on 20 tours, 800,000 planned months dated from the tour dates
// of service year 2026): the four notice statements, 5,000 notices to a
// PDF file, the text export of the year, the MySQL export to a MariaDB
// server on loopback, the day and month plans over all customers and the
// sweep-plan list by street to a PDF file. Each beside an anchor: the same
// statement as SQLite reads it through the C API, the same rows written as
// text in a plain loop, the same inserts through Connector/C in a plain
// loop, the same pages drawn with QPdfWriter.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetTranslator.h"
#include "core/db/clsDatabase.h"
#include "core/util/TextHelpers.h"
#include "reports/clsFormulare.h"
#include "services/ServicePrint.h"
#include "testsupport/LoopbackMariaDb.h"
#include "testsupport/ScriptedInteraction.h"
#include "tours/AppointmentExport.h"
#include "tours/PlanPrintStatements.h"
#include "tours/PlannedDatesFromTours.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <benchmark/benchmark.h>
#include <functional>
#include <mysql.h>
#include <sqlite3.h>
#include <vector>

namespace {

using namespace PlanPrintStatements;
constexpr int kYear = 2026;

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The firm with the planned months dated once; the prints only read it.
void datedFirm() {
    static bool dated = false;
    fixture();
    if (dated)
        return;
    BenchServices::InstallAsCompany(fixture().firm);
    const clsDatabase open;
    PlannedDatesFromTours::Copy(
        {kYear, QDate(kYear, 1, 1), QDate(kYear + 1, 1, 31), PlannedDatesFromTours::Overwrite::All, QDate()});
    for (const auto& [key, file] : {std::pair{"Termin-/Kehrplan", "TerminKehrplan.lst"},
                                    {"Kehrliste Strasse", "KehrlisteStrasse.lst"}}) {
        const QString project = Globales::AppFile(QString::fromLatin1(file));
        QFile::remove(project);
        QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/") + QString::fromLatin1(file), project);
        clsFormulare().Add(QString::fromLatin1(key), project, false, QString::fromLatin1(key));
    }
    dated = true;
}

std::shared_ptr<DatabaseFile> companyFile() {
    return DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
}

Selection wholeYear() {
    Selection selection;
    selection.jahr = kYear;
    selection.nurKehrplan = false;
    return selection;
}

// The statements measured, by argument.
QString statement(int64_t which) {
    switch (which) {
    case 0:
        return PlannedDates(wholeYear());
    case 1:
        return TourDates(wholeYear(), true);
    case 2:
        return TourDates(wholeYear(), false);
    case 3:
        return AddressNotices(wholeYear());
    case 4:
        return DayPlan(wholeYear(),
                       {.monat = 3, .tagVon = 1, .tagBis = 31, .geplant = true, .mitLeistungen = true});
    case 5:
        return MonthPlan(wholeYear(), 1, 12, false);
    default:
        return MonthPlan(wholeYear(), 1, 12, true);
    }
}

// Every row and value read as a window's print reads them, beside the same
// statement as SQLite reads it through the C API; the sides alternate and
// each checks the rows it read.
void Statements(benchmark::State& state) {
    datedFirm();
    const QString sql = statement(state.range(0));
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray translated = JetTranslator(&file->catalogue()).translateUncached(sql).sql.toUtf8();
    auto rows = std::make_shared<int>(0);
    const auto counted = [rows] { return QStringLiteral("rows %1").arg(*rows); };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("statement %1").arg(state.range(0)),
        {{.name = QStringLiteral("program"),
          .run =
              [&sql, rows] {
                  clsDatabase db;
                  RecordsetPtr r = db.GetConnection().OpenForwardOnly(sql);
                  *rows = 0;
                  for (; !r->Eof(); r->MoveNext(), ++*rows)
                      for (int c = 0; c < r->FieldCount(); ++c)
                          benchmark::DoNotOptimize(r->Value(c));
              },
          .check = counted},
         {.name = QStringLiteral("capi"),
          .run =
              [&file, &translated, rows] {
                  PreparedStatement r(file->handle(), translated.constData());
                  *rows = 0;
                  while (r.row()) {
                      ++*rows;
                      for (int c = 0; c < sqlite3_column_count(r); ++c)
                          benchmark::DoNotOptimize(sqlite3_column_text(r, c));
                  }
              },
          .check = counted}});
}
// 0 planned dates, 1 tour dates by match code, 2 by number, 3 address
// notices, 4 day plan with services, 5 month plan, 6 with services.
BENCHMARK(Statements)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// --- Text export --------------------------------------------------------------------------------

void TextExport(benchmark::State& state) {
    datedFirm();
    clsDatabase db;
    const QString path = Globales::AppFile(QStringLiteral("Termine.txt"));
    for (auto _ : state)
        AppointmentExport::WriteText(db.GetConnection(), wholeYear(), path);
    state.counters["MB"] = double(QFile(path).size()) / 1048576.0;
}
BENCHMARK(TextExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows written as tab-separated Windows-1252 lines.
void AnchorTextExport(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(ExportRows(wholeYear(), false)).sql.toUtf8();
    const QString path = Globales::AppFile(QStringLiteral("Anker.txt"));
    for (auto _ : state) {
        QSaveFile out(path);
        out.open(QIODevice::WriteOnly);
        PreparedStatement r(file->handle(), sql.constData());
        QByteArray buffer;
        while (r.row()) {
            QString line;
            for (int c = 0; c < 23; ++c) {
                if (c)
                    line += QLatin1Char('\t');
                line += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, c)));
            }
            buffer += Globales::Windows1252Bytes(line + QStringLiteral("\r\n"));
            if (buffer.size() > 65536) {
                out.write(buffer);
                buffer.clear();
            }
        }
        out.write(buffer);
        out.commit();
    }
    state.counters["MB"] = double(QFile(path).size()) / 1048576.0;
}
BENCHMARK(AnchorTextExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- MySQL export -------------------------------------------------------------------------------

LoopbackMariaDb& server() {
    static LoopbackMariaDb mariadb;
    if (!mariadb.ok())
        qFatal("MariaDB: %s", qPrintable(mariadb.error()));
    return mariadb;
}

AppointmentExport::MySqlTarget target() {
    return {{.server = QStringLiteral("127.0.0.1"),
             .user = QStringLiteral("ruvol"),
             .password = QStringLiteral("geheim"),
             .database = QStringLiteral("termine"),
             .port = server().port(),
             .table = QStringLiteral("tblWeb")}};
}

void MySqlExport(benchmark::State& state) {
    datedFirm();
    server().exec(QStringLiteral("DROP TABLE IF EXISTS termine.tblWeb"));
    clsDatabase db;
    long sent = 0;
    for (auto _ : state) {
        ScriptedInteraction& interaction = fixture().env.interaction();
        for (int answer : {6, 6, 0}) // personal data, create or empty, the report
            interaction.answerMessage(answer);
        sent = AppointmentExport::ExportTermineMySQL(db.GetConnection(), wholeYear(), target());
        if (sent <= 0)
            state.SkipWithError("nothing sent");
    }
    state.counters["rows"] = double(sent);
}
BENCHMARK(MySqlExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same rows through one prepared insert in one transaction.
void AnchorMySqlExport(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(ExportRows(wholeYear(), true)).sql.toUtf8();
    const AppointmentExport::MySqlTarget t = target();
    server().exec(QStringLiteral("DROP TABLE IF EXISTS termine.tblAnker"));
    server().exec(QStringLiteral(
        "CREATE TABLE termine.tblAnker (KundenNr VARCHAR(13) NOT NULL, Titel VARCHAR(15), "
        "Vorname VARCHAR(50), NAME1 VARCHAR(35) NOT NULL, NAME2 VARCHAR(35), NAME3 VARCHAR(35), "
        "STR VARCHAR(35) NOT NULL, PLZ VARCHAR(8) NOT NULL, ORT VARCHAR(35) NOT NULL, EMAIL "
        "VARCHAR(50), TEL VARCHAR(25), TEL2 VARCHAR(25), TEL3 VARCHAR(25), CODE2 VARCHAR(10), "
        "Datum DATETIME NOT NULL)"));
    long sent = 0;
    for (auto _ : state) {
        MYSQL* mysql = mysql_init(nullptr);
        mysql_real_connect(mysql, "127.0.0.1", "ruvol", "geheim", "termine", unsigned(t.connection.port),
                           nullptr, 0);
        mysql_query(mysql, "DELETE FROM tblAnker");
        mysql_query(mysql, "START TRANSACTION");
        MYSQL_STMT* insert = mysql_stmt_init(mysql);
        const char* text = "INSERT INTO tblAnker VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        mysql_stmt_prepare(insert, text, strlen(text));
        PreparedStatement r(file->handle(), sql.constData());
        sent = 0;
        while (r.row()) {
            MYSQL_BIND binds[15] = {};
            std::vector<QByteArray> values(15);
            unsigned long lengths[15];
            const int columns[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 23, 13};
            for (int i = 0; i < 15; ++i) {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(r, columns[i]));
                values[i] = v ? QByteArray(v) : QByteArray("-");
                lengths[i] = unsigned(values[i].size());
                binds[i].buffer_type = MYSQL_TYPE_STRING;
                binds[i].buffer = values[i].data();
                binds[i].buffer_length = lengths[i];
                binds[i].length = &lengths[i];
            }
            mysql_stmt_bind_param(insert, binds);
            if (mysql_stmt_execute(insert) != 0)
                state.SkipWithError(mysql_stmt_error(insert));
            ++sent;
        }
        mysql_stmt_close(insert);
        mysql_query(mysql, "COMMIT");
        mysql_close(mysql);
    }
    state.counters["rows"] = double(sent);
}
BENCHMARK(AnchorMySqlExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Prints to PDF --------------------------------------------------------------------------------

// The program's side: the job printed through the report engine to `pdf`,
// the print options answered with the PDF medium.
void printThroughEngine(const ServicePrint::Job& job, const QString& pdf) {
    QFile::remove(pdf);
    PrintToPdf::AnswerWithPdf(fixture().env.interaction(), pdf);
    ServicePrint::PrintThroughEngine(job);
}

QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

QString text(sqlite3_stmt* row, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
}

// Bands laid out as the report engine lays them: one after the other down
// the page's printable height; the bands a row needs together (the footer
// of the group it ends, the header of the group it starts, its own line)
// go to a new page when they do not fit, and on a fresh page even then.
class BandFlow {
public:
    BandFlow(QPdfWriter& writer, double printableMm) : writer_(writer), printable_(printableMm) {}
    // Runs before each new page (a page footer).
    void onPageEnd(std::function<void()> pageEnd) { pageEnd_ = std::move(pageEnd); }
    void keepTogether(double heightMm) {
        if (y_ + heightMm > printable_ + 1e-6 && y_ > 1e-6) {
            if (pageEnd_)
                pageEnd_();
            writer_.newPage();
            y_ = 0;
        }
    }
    // The top of the next band, in mm from the printable area's top.
    double place(double heightMm) {
        const double top = y_;
        y_ += heightMm;
        return top;
    }

private:
    QPdfWriter& writer_;
    double printable_;
    double y_ = 0;
    std::function<void()> pageEnd_;
};

struct Page {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm; // left, top, right, bottom
};

// A painter on `pdf` placing in mm from the printable area's top left.
struct MmPainter {
    MmPainter(const QString& pdf, const Page& page) : writer(pdf) {
        writer.setPageLayout(QPageLayout(QPageSize(page.size), page.orientation, page.marginsMm,
                                         QPageLayout::Millimeter));
        painter.begin(&writer);
        mm = writer.resolution() / 25.4;
    }
    void draw(double x, double y, double w, double h, const QString& value, int points, bool bold = false,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        QFont font(QStringLiteral("DejaVu Sans"), points);
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(QRectF(x * mm, y * mm, w * mm, h * mm), flags, value);
    }
    void line(double x1, double y1, double x2, double y2) {
        painter.drawLine(QPointF(x1 * mm, y1 * mm), QPointF(x2 * mm, y2 * mm));
    }
    QPdfWriter writer;
    QPainter painter;
    double mm = 1;
};

QString firmHead(sqlite3* db) {
    PreparedStatement head(db, "SELECT Firmenkopf1 FROM FS");
    return head.row() ? text(head, 0) : QString();
}

// The job printed through the engine beside `draw`, which draws the same
// rows (the job's statement as SQLite reads it) with QPdfWriter; the sides
// alternate and each side's check is its PDF's page count.
void printBesideAnchor(benchmark::State& state, const QString& title, const ServicePrint::Job& job,
                       void (*draw)(sqlite3*, const QByteArray&, const QString&)) {
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql = JetTranslator(&file->catalogue()).translateUncached(job.sql).sql.toUtf8();
    const QString pdf = Globales::AppFile(QStringLiteral("druck.pdf"));
    const QString anchorPdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    const auto pages = [](const QString& path) {
        return [path] { return QStringLiteral("pages %1").arg(PrintToPdf::Pages(path)); };
    };
    AlternatingRuns::RunAsBenchmark(
        state, title,
        {{.name = QStringLiteral("program"), .run = [&job, &pdf] { printThroughEngine(job, pdf); }, .check = pages(pdf)},
         {.name = QStringLiteral("qpdfwriter"),
          .run = [&file, &sql, &anchorPdf, draw] { draw(file->handle(), sql, anchorPdf); },
          .check = pages(anchorPdf)}});
}

// The letters of the notice project: a group header per customer (tall
// enough that no second customer starts on a page), a line per appointment,
// the closing lines as the page footer.
void drawNotices(sqlite3* db, const QByteArray& sql, const QString& pdf) {
    constexpr double kHeader = 110, kLine = 6, kFooter = 45, kBody = 297 - 15 - 15 - kFooter;
    QFile::remove(pdf);
    MmPainter out(pdf, {QPageSize::A4, QPageLayout::Portrait, QMarginsF(20, 15, 15, 15)});
    BandFlow flow(out.writer, kBody);
    const QString head = firmHead(db);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString year = QString::number(kYear);
    const QLocale german(QLocale::German);
    PreparedStatement r(db, sql.constData());
    QString customer;
    bool any = false;
    const auto footer = [&] {
        const double y = kBody;
        out.draw(0, y + 8, 175, 20,
                 QStringLiteral("Bitte sorgen Sie dafür, dass die Feuerstätten und Rauchfänge an diesen Tagen "
                                "zugänglich sind. Ist ein Termin für Sie ungünstig, rufen Sie uns bitte an."),
                 10, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        out.draw(0, y + 32, 175, 5, QStringLiteral("Mit freundlichen Grüßen"), 10);
    };
    flow.onPageEnd(footer);
    while (r.row()) {
        const QString knr = text(r, 0);
        const bool changed = !any || knr != customer;
        flow.keepTogether((changed ? kHeader : 0) + kLine);
        if (changed) {
            any = true;
            customer = knr;
            const bool invoice = sqlite3_column_int(r, 11) != 0 && !text(r, 13).isEmpty();
            const double y = flow.place(kHeader);
            out.draw(0, y, 175, 5, head, 8);
            out.draw(0, y + 20, 90, 5,
                     invoice ? QString(text(r, 10) + ' ' + text(r, 12) + ' ' + text(r, 13)).trimmed()
                             : QString(text(r, 1) + ' ' + text(r, 2) + ' ' + text(r, 3)).trimmed(),
                     10);
            out.draw(0, y + 25, 90, 5, text(r, 4), 10);
            out.draw(0, y + 30, 90, 5, invoice ? text(r, 16) : text(r, 6), 10);
            out.draw(0, y + 35, 90, 5,
                     invoice ? text(r, 17) + ' ' + text(r, 18) : text(r, 7) + ' ' + text(r, 8), 10);
            out.draw(110, y + 20, 65, 5, QStringLiteral("Kundennummer: ") + knr, 9, false,
                     Qt::AlignRight | Qt::AlignVCenter);
            out.draw(110, y + 25, 65, 5, QStringLiteral("Datum: ") + today, 9, false,
                     Qt::AlignRight | Qt::AlignVCenter);
            out.draw(0, y + 55, 175, 8, QStringLiteral("Kehrplan ") + year, 14, true);
            out.draw(0, y + 66, 175, 20,
                     QStringLiteral("Sehr geehrte Kundin, sehr geehrter Kunde, im Jahr ") + year +
                         QStringLiteral(" kommen wir zu folgenden Terminen zu Ihnen:"),
                     10, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            out.draw(0, y + 95, 35, 5, QStringLiteral("Datum"), 9, true);
            out.draw(35, y + 95, 40, 5, QStringLiteral("Wochentag"), 9, true);
            out.draw(75, y + 95, 30, 5, QStringLiteral("Uhrzeit"), 9, true);
        }
        const QDateTime moment = QDateTime::fromString(text(r, 9), Qt::ISODate);
        const double y = flow.place(kLine);
        out.draw(0, y, 35, 5, moment.toString(QStringLiteral("dd.MM.yyyy")), 10);
        out.draw(35, y, 40, 5, german.dayName(moment.date().dayOfWeek()), 10);
        const QString time = moment.toString(QStringLiteral("hh:mm"));
        out.draw(75, y, 30, 5, time == QLatin1String("00:00") ? QString() : time + QStringLiteral(" Uhr"), 10);
    }
    if (any)
        footer();
}

// Arg: the number of customers (one notice each). The engine with the
// default project beside the same letters drawn with QPdfWriter from the
// rows read through the C API, band by band as the project places them.
void NoticesToPdf(benchmark::State& state) {
    datedFirm();
    const clsDatabase open;
    Selection selection = wholeYear();
    selection.knrVon = knr(1);
    selection.knrBis = knr(int(state.range(0)));
    const ServicePrint::Job job{.formKey = QStringLiteral("Termin-/Kehrplan"),
                                .sql = PlannedDates(selection),
                                .dataset = QStringLiteral("Terminplan"),
                                .msDate = true};
    printBesideAnchor(state, QStringLiteral("%1 notices to PDF").arg(state.range(0)), job, drawNotices);
}
BENCHMARK(NoticesToPdf)->Arg(1000)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

// The street list as the project lays it out: a page header, the column
// titles and a row per customer with its first four planned dates, read by
// the same per-customer statement, and a page footer.
void drawStreetList(sqlite3* db, const QByteArray& sql, const QString& pdf) {
    QFile::remove(pdf);
    MmPainter out(pdf, {QPageSize::A4, QPageLayout::Landscape, QMarginsF(15, 15, 15, 15)});
    const QString head = firmHead(db);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const double printable = 210 - 15 - 15;
    const double widths[] = {14, 60, 24, 9, 24, 9, 24, 9, 24, 9};
    const char* titles[] = {"PLZ", "Straße", "Termin 1", "HK", "Termin 2", "HK", "Termin 3", "HK", "Termin 4", "HK"};
    int page = 0;
    double y = printable;
    const auto row = [&](const QStringList& cells, bool bold) {
        double x = 0;
        for (int c = 0; c < 10; ++c) {
            out.draw(x, y, widths[c], 5, cells.value(c), 9, bold);
            x += widths[c];
        }
        y += 5;
    };
    const auto newPage = [&] {
        if (page > 0) {
            out.line(0, printable - 8, 267, printable - 8);
            out.draw(0, printable - 6, 267, 5, today, 8);
            out.writer.newPage();
        }
        ++page;
        out.draw(0, 0, 227, 7, QStringLiteral("Kehrplanliste nach Straße"), 14, true);
        out.draw(227, 0, 40, 7, QStringLiteral("Seite %1").arg(page), 9, false, Qt::AlignRight | Qt::AlignVCenter);
        out.draw(0, 8, 267, 5, head, 8);
        y = 20;
        QStringList cells;
        for (const char* title : titles)
            cells << QString::fromUtf8(title);
        row(cells, true);
    };
    PreparedStatement customers(db, sql.constData());
    PreparedStatement months(db, "SELECT DLSollDetail.Monat, DLSollDetail.SollVorgabe, DLSollDetail.Datum FROM "
                                 "DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE "
                                 "DLSoll.KundenNr = ?1 GROUP BY DLSollDetail.Monat, DLSollDetail.SollVorgabe, "
                                 "DLSollDetail.Datum ORDER BY DLSollDetail.Monat");
    while (customers.row()) {
        if (y + 5 > printable - 8 + 1e-9)
            newPage();
        QStringList cells{text(customers, 1), text(customers, 2)};
        sqlite3_bind_int64(months, 1, sqlite3_column_int64(customers, 0));
        for (int place = 0; place < 4; ++place) {
            if (!months.row()) {
                cells << QString() << QString();
                continue;
            }
            const QDateTime date = QDateTime::fromString(text(months, 2), Qt::ISODate);
            const QString code = text(months, 1);
            cells << date.toString(QStringLiteral("dd.MM.yyyy"))
                  << (date.isValid() && !code.isEmpty() && code == code.toUpper() ? QStringLiteral("X")
                                                                                   : QString());
        }
        sqlite3_reset(months);
        row(cells, false);
    }
    if (page == 0)
        newPage();
    out.line(0, printable - 8, 267, printable - 8);
    out.draw(0, printable - 6, 267, 5, today, 8);
}

void StreetListToPdf(benchmark::State& state) {
    datedFirm();
    const clsDatabase open;
    const ServicePrint::Job job{.formKey = QStringLiteral("Kehrliste Strasse"),
                                .sql = SweepListByStreet({}, {}, {}),
                                .dataset = QStringLiteral("KehrlisteStrasse")};
    printBesideAnchor(state, QStringLiteral("sweep-plan list by street to PDF"), job, drawStreetList);
}
BENCHMARK(StreetListToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
