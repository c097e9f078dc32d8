// The appointment prints and exports on the benchmark firm (20,000
// customers on 20 tours, 800,000 planned months dated from the tour dates
// of service year 2026, a customer due in four months of the year, so the
// year holds about 80,000 appointments): the four notice statements, 5,000
// notices to a PDF file, the text export of the year, the MySQL export to a
// MariaDB server on loopback, the day and month plans over all customers
// and the sweep-plan list by street to a PDF file. Each beside an anchor:
// the same statement as SQLite reads it through the C API, the same bytes
// written as text in a plain loop, the same inserts through Connector/C in a
// plain loop, the same pages drawn with QPdfWriter. The sides alternate.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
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

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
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

std::shared_ptr<DatabaseFile> companyFile() {
    return DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
}

// The shared firm plans every month of the year for each customer (its ten
// lines' four months each fall on different months). A customer of a sweep
// firm is visited a few times a year, all its services on the same days:
// here each line keeps its four months a quarter apart, but every line of a
// customer has the same four, set by the customer. The planned months keep
// their number (800,000); their dates from the copy make about 80,000
// appointments a year. The performed months follow the plan, as the shared
// firm made them.
void visitFourTimesAYear(DatabaseFile& file) {
    // Line L's months are 1 + (L + 3k) % 12, k = 0..3; k is recovered from
    // the month and becomes a quarter after the customer's own first month.
    const auto reshape = [&file](const QString& table, const QString& lineColumn) {
        BenchFirm::Exec(file, QStringLiteral("UPDATE ") + table +
                                  QStringLiteral(" SET Monat = 1 + ((SELECT KundenNr FROM DLSoll WHERE DLSoll.ID = ") +
                                  lineColumn + QStringLiteral(") + 3 * ((((Monat - 1 - ") + lineColumn +
                                  QStringLiteral(") % 12) + 12) % 12 / 3)) % 12"));
    };
    reshape(QStringLiteral("DLSollDetail"), QStringLiteral("ID_DLSOLL"));
    reshape(QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLIst"));
}

qint64 count(DatabaseFile& file, const char* sql) {
    PreparedStatement r(file.handle(), sql);
    return r.row() ? sqlite3_column_int64(r, 0) : 0;
}

// The data the prints read, said once in the output.
void printShape(DatabaseFile& file) {
    std::printf("firm: %lld customers, %lld planned months, %lld of them dated in %d, %lld appointments "
                "(customer and date) in %d\n",
                count(file, "SELECT count(*) FROM DS"), count(file, "SELECT count(*) FROM DLSollDetail"),
                count(file, "SELECT count(*) FROM DLSollDetail WHERE substr(Datum, 1, 4) = '2026'"), kYear,
                count(file, "SELECT count(*) FROM (SELECT DISTINCT DLSoll.KundenNr, DLSollDetail.Datum FROM "
                            "DLSoll JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE "
                            "substr(DLSollDetail.Datum, 1, 4) = '2026')"),
                kYear);
    std::fflush(stdout);
}

// The firm reshaped and its planned months dated once; the prints only read it.
void datedFirm() {
    static bool dated = false;
    fixture();
    if (dated)
        return;
    BenchServices::InstallAsCompany(fixture().firm);
    const clsDatabase open;
    visitFourTimesAYear(*companyFile());
    PlannedDatesFromTours::Copy(
        {kYear, QDate(kYear, 1, 1), QDate(kYear + 1, 1, 31), PlannedDatesFromTours::Overwrite::All, QDate()});
    printShape(*companyFile());
    for (const auto& [key, file] : {std::pair{"Termin-/Kehrplan", "TerminKehrplan.lst"},
                                    {"Kehrliste Strasse", "KehrlisteStrasse.lst"}}) {
        const QString project = Globales::AppFile(QString::fromLatin1(file));
        QFile::remove(project);
        QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/") + QString::fromLatin1(file), project);
        clsFormulare().Add(QString::fromLatin1(key), project, false, QString::fromLatin1(key));
    }
    dated = true;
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

// A written file said by its lines, size and digest: equal for two files
// only when their bytes agree.
QString fileCheck(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing ") + path;
    const QByteArray bytes = file.readAll();
    return QStringLiteral("lines %1, %2 bytes, md5 %3")
        .arg(bytes.count("\r\n"))
        .arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12)));
}

// The regional text of a stored date ("2026-03-02" or with a time of day):
// dd.MM.yyyy, and the time unless it is midnight.
QString regionalDate(const char* stored) {
    const QByteArray iso(stored);
    QString text = QString::fromLatin1(iso.mid(8, 2) + '.' + iso.mid(5, 2) + '.' + iso.left(4));
    const QByteArray time = iso.mid(11, 8);
    if (!time.isEmpty() && time != "00:00:00")
        text += QLatin1Char(' ') + QString::fromLatin1(time);
    return text;
}

// The anchor of the text export: the same statement through the C API, its
// 23 columns written as the program writes them (the regional date, the
// Boolean in words, Null empty, tab and line breaks as blanks), tab-separated
// Windows-1252 lines with CR LF behind the same header.
void writeTextAnchor(sqlite3* db, const QByteArray& sql, const QString& path) {
    constexpr int kDate = 13, kBoolean = 15;
    QSaveFile out(path);
    out.open(QIODevice::WriteOnly);
    QByteArray buffer = Globales::Windows1252Bytes(
        QStringLiteral("KundenNr\tTitel\tVorname\tNAME1\tNAME2\tNAME3\tSTR\tPLZ\tORT\tEMAIL\tTEL\tTEL2\tTEL3\tDatum\t"
                       "RechTitel\tKehrplanREADR\tRechVorname\tRechNAME1\tRechNAME2\tRechNAME3\tRechSTR\tRPLZ\t"
                       "RechORT\r\n"));
    PreparedStatement r(db, sql.constData());
    while (r.row()) {
        QString line;
        for (int c = 0; c < 23; ++c) {
            if (c)
                line += QLatin1Char('\t');
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(r, c));
            if (!value)
                continue;
            if (c == kDate) {
                line += regionalDate(value);
            } else if (c == kBoolean) {
                line += sqlite3_column_int(r, c) ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
            } else {
                QString text = QString::fromUtf8(value);
                for (QChar& ch : text)
                    if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
                        ch = QLatin1Char(' ');
                line += text;
            }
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

// The year's text export beside its anchor; each side's check is its file's
// lines, size and digest, so the two must write the same bytes.
void TextExport(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(ExportRows(wholeYear(), false)).sql.toUtf8();
    const QString path = Globales::AppFile(QStringLiteral("Termine.txt"));
    const QString anchorPath = Globales::AppFile(QStringLiteral("Anker.txt"));
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("text export of the year"),
        {{.name = QStringLiteral("program"),
          .run =
              [&path] {
                  clsDatabase db;
                  AppointmentExport::WriteText(db.GetConnection(), wholeYear(), path);
              },
          .check = [&path] { return fileCheck(path); }},
         {.name = QStringLiteral("capi"),
          .run = [&file, &sql, &anchorPath] { writeTextAnchor(file->handle(), sql, anchorPath); },
          .check = [&anchorPath] { return fileCheck(anchorPath); }}});
}
BENCHMARK(TextExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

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

// A table on the server said by its rows and a digest of their values, so
// two tables agree only when they hold the same rows.
QString tableCheck(const QString& table) {
    return QStringLiteral("rows ") +
           server().value(QStringLiteral(
                              "SELECT CONCAT(COUNT(*), ', crc ', COALESCE(SUM(CRC32(CONCAT_WS('|', KundenNr, "
                              "IFNULL(Titel, '~'), IFNULL(Vorname, '~'), NAME1, IFNULL(NAME2, '~'), "
                              "IFNULL(NAME3, '~'), STR, PLZ, ORT, IFNULL(EMAIL, '~'), IFNULL(TEL, '~'), "
                              "IFNULL(TEL2, '~'), IFNULL(TEL3, '~'), IFNULL(CODE2, '~'), Datum))), 0)) "
                              "FROM termine.") +
                          table);
}

// The classification code as the export sends it: each of the ten
// positions' letter, "-" for an empty one.
QByteArray classificationCode(sqlite3_stmt* row, int firstColumn) {
    QByteArray code;
    for (int c = firstColumn; c < firstColumn + 10; ++c) {
        const QByteArray letter = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(row, c))).trimmed();
        code += letter.isEmpty() ? QByteArray("-") : letter;
    }
    return code;
}

MYSQL_TIME storedMoment(const char* stored) {
    MYSQL_TIME time{};
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(stored), Qt::ISODate);
    time.year = unsigned(moment.date().year());
    time.month = unsigned(moment.date().month());
    time.day = unsigned(moment.date().day());
    time.hour = unsigned(moment.time().hour());
    time.minute = unsigned(moment.time().minute());
    time.second = unsigned(moment.time().second());
    time.time_type = MYSQL_TIMESTAMP_DATETIME;
    return time;
}

// The anchor of the MySQL export: the same statement through the C API and
// the same rows (thirteen texts, the code, the appointment) through one
// prepared insert in one transaction that first empties the table.
void sendAnchor(benchmark::State& state, sqlite3* db, const QByteArray& sql, int port) {
    constexpr int kTexts = 13, kDatum = 13, kFirstCode = 23;
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql_real_connect(mysql, "127.0.0.1", "ruvol", "geheim", "termine", unsigned(port), nullptr, 0))
        state.SkipWithError(mysql_error(mysql));
    mysql_query(mysql, "START TRANSACTION");
    mysql_query(mysql, "DELETE FROM tblAnker");
    MYSQL_STMT* insert = mysql_stmt_init(mysql);
    const char* text = "INSERT INTO tblAnker (KundenNr,Titel,Vorname,NAME1,NAME2,NAME3,STR,PLZ,ORT,EMAIL,TEL,TEL2,"
                       "TEL3,CODE2,Datum) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    mysql_stmt_prepare(insert, text, strlen(text));
    PreparedStatement r(db, sql.constData());
    while (r.row()) {
        MYSQL_BIND binds[15] = {};
        QByteArray values[kTexts + 1];
        unsigned long lengths[kTexts + 1];
        my_bool nulls[kTexts + 1];
        for (int i = 0; i <= kTexts; ++i) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(r, i));
            values[i] = i == kTexts ? classificationCode(r, kFirstCode) : QByteArray(v);
            nulls[i] = i < kTexts && !v;
            lengths[i] = unsigned(values[i].size());
            binds[i].buffer_type = MYSQL_TYPE_STRING;
            binds[i].buffer = values[i].data();
            binds[i].buffer_length = lengths[i];
            binds[i].length = &lengths[i];
            binds[i].is_null = &nulls[i];
        }
        MYSQL_TIME moment = storedMoment(reinterpret_cast<const char*>(sqlite3_column_text(r, kDatum)));
        binds[14].buffer_type = MYSQL_TYPE_DATETIME;
        binds[14].buffer = &moment;
        if (mysql_stmt_bind_param(insert, binds) != 0 || mysql_stmt_execute(insert) != 0)
            state.SkipWithError(mysql_stmt_error(insert));
    }
    mysql_stmt_close(insert);
    mysql_query(mysql, "COMMIT");
    mysql_close(mysql);
}

// The year's MySQL export beside its anchor, each into a table of its own
// that its run empties first; each side's check is its table's rows and digest.
void MySqlExport(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(ExportRows(wholeYear(), true)).sql.toUtf8();
    server().exec(QStringLiteral("DROP TABLE IF EXISTS termine.tblWeb"));
    server().exec(QStringLiteral("DROP TABLE IF EXISTS termine.tblAnker"));
    server().exec(QStringLiteral(
        "CREATE TABLE termine.tblAnker (KundenNr VARCHAR(13) NOT NULL, Titel VARCHAR(15), "
        "Vorname VARCHAR(50), NAME1 VARCHAR(35) NOT NULL, NAME2 VARCHAR(35), NAME3 VARCHAR(35), "
        "STR VARCHAR(35) NOT NULL, PLZ VARCHAR(8) NOT NULL, ORT VARCHAR(35) NOT NULL, EMAIL "
        "VARCHAR(50), TEL VARCHAR(25), TEL2 VARCHAR(25), TEL3 VARCHAR(25), CODE2 VARCHAR(10), "
        "Datum DATETIME NOT NULL) DEFAULT CHARSET=utf8mb4")); // as the program creates its table
    const int port = target().connection.port;
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("MySQL export of the year"),
        {{.name = QStringLiteral("program"),
          .run =
              [&state] {
                  ScriptedInteraction& interaction = fixture().env.interaction();
                  for (int answer : {6, 6, 0}) // personal data, create or empty, the report
                      interaction.answerMessage(answer);
                  clsDatabase db;
                  if (AppointmentExport::ExportTermineMySQL(db.GetConnection(), wholeYear(), target()) <= 0)
                      state.SkipWithError("nothing sent");
              },
          .check = [] { return tableCheck(QStringLiteral("tblWeb")); }},
         {.name = QStringLiteral("connector"),
          .run = [&state, &file, &sql, port] { sendAnchor(state, file->handle(), sql, port); },
          .check = [] { return tableCheck(QStringLiteral("tblAnker")); }}});
}
BENCHMARK(MySqlExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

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
        QFont font = AnchorFont(points);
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
BENCHMARK(NoticesToPdf)
    ->Apply(BenchFirm::Sizes<1000, 5000>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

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
