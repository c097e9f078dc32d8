// The appointment prints and exports on the benchmark firm (20,000
// customers on 20 tours, 800,000 planned months dated from the tour dates
// of service year 2026): the four notice statements, 5,000 notices to a
// PDF file, the text export of the year, the MySQL export to a MariaDB
// server on loopback, the day and month plans over all customers and the
// sweep-plan list by street to a PDF file. Each beside an anchor: the same
// statement as SQLite reads it through the C API, the same rows written as
// text in a plain loop, the same inserts through Connector/C in a plain
// loop, the same pages drawn with QPdfWriter.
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

// Reads every row and value as a window's print does.
void Statements(benchmark::State& state) {
    datedFirm();
    clsDatabase db;
    const QString sql = statement(state.range(0));
    int rows = 0;
    for (auto _ : state) {
        RecordsetPtr r = db.GetConnection().OpenForwardOnly(sql);
        rows = 0;
        for (; !r->Eof(); r->MoveNext(), ++rows)
            for (int c = 0; c < r->FieldCount(); ++c)
                benchmark::DoNotOptimize(r->Value(c));
    }
    state.counters["rows"] = rows;
}
// 0 planned dates, 1 tour dates by match code, 2 by number, 3 address
// notices, 4 day plan with services, 5 month plan, 6 with services.
BENCHMARK(Statements)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorStatements(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(statement(state.range(0))).sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        PreparedStatement r(file->handle(), sql.constData());
        rows = 0;
        while (r.row()) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(r); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(r, c));
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(AnchorStatements)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Prints the job to a PDF file through the report engine.
void printToPdf(benchmark::State& state, const ServicePrint::Job& job) {
    const QString pdf = Globales::AppFile(QStringLiteral("druck.pdf"));
    double growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        growthMb = PrintToPdf::Timed(state, fixture().env.interaction(), pdf,
                                     [&job] { ServicePrint::PrintThroughEngine(job); });
        state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = growthMb;
}

QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

// Arg: the number of customers (one notice each).
void NoticesToPdf(benchmark::State& state) {
    datedFirm();
    const clsDatabase open;
    Selection selection = wholeYear();
    selection.knrVon = knr(1);
    selection.knrBis = knr(int(state.range(0)));
    printToPdf(state, {.formKey = QStringLiteral("Termin-/Kehrplan"),
                       .sql = PlannedDates(selection),
                       .dataset = QStringLiteral("Terminplan"),
                       .msDate = true});
}
BENCHMARK(NoticesToPdf)->Arg(1000)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);

void StreetListToPdf(benchmark::State& state) {
    datedFirm();
    const clsDatabase open;
    printToPdf(state, {.formKey = QStringLiteral("Kehrliste Strasse"),
                       .sql = SweepListByStreet({}, {}, {}),
                       .dataset = QStringLiteral("KehrlisteStrasse")});
}
BENCHMARK(StreetListToPdf)->Unit(benchmark::kSecond)->Iterations(1);

// The notices' rows read through the C API and drawn one page per customer.
void AnchorNoticesToPdf(benchmark::State& state) {
    datedFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    Selection selection = wholeYear();
    selection.knrVon = knr(1);
    selection.knrBis = knr(int(state.range(0)));
    const QByteArray sql =
        JetTranslator(&file->catalogue()).translateUncached(PlannedDates(selection)).sql.toUtf8();
    const QString pdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        const double mm = writer.resolution() / 25.4;
        PreparedStatement r(file->handle(), sql.constData());
        QString customer;
        double y = 0;
        while (r.row()) {
            const QString knr = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)));
            if (knr != customer) {
                if (!customer.isEmpty())
                    writer.newPage();
                customer = knr;
                for (int c = 0; c < 9; ++c)
                    painter.drawText(
                        QPointF(20 * mm, (20 + 5 * c) * mm),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, c))));
                y = 110;
            }
            painter.drawText(QPointF(20 * mm, y * mm),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, 9))));
            y += 6;
        }
    }
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
}
BENCHMARK(AnchorNoticesToPdf)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
