// The datasets of the list print on the benchmark firm (20,000 customers,
// 200,000 planned lines): "Kunden" with info lines, planned services and
// installations to a PDF file, next to the same rows read through the C API
// and painted straight with QPdfWriter; the definitions the designer and the
// print's start make for "Kunden", next to the same definition queries run
// through the C API; and one "Rechnung" job of a ten-line invoice to a PDF
// file, next to the same invoice painted straight with QPdfWriter.
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/services/BenchServices.h"
#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/JetStatement.h"
#include "core/db/JetTranslator.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerListDataset.h"
#include "customers/Install.h"
#include "reports/ListDataset.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "testsupport/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace ReportEngine;

namespace {

// What the customer lists print beside the planned services: two info
// lines and two installations per customer (40,000), each installation with
// its seven look-up texts, and the construction types of the services.
void addInfoLinesAndInstallations() {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    DatabaseFile& file = connection.file();
    const QString customers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(BenchFirm::Customers());
    BenchFirm::Exec(file,
                    customers + QStringLiteral("INSERT INTO DI (KundenNr, NR, Text, DIErinnern, DIDatum) "
                                               "SELECT i, 1 + i % 5, 'Hund im Hof ' || i, 0, '2026-03-01' "
                                               "FROM n UNION ALL SELECT i, 7, 'Schlüssel beim Nachbarn', "
                                               "-1, NULL FROM n"));
    for (const char* lookup :
         {"INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (901, 'Zentralheizung')",
          "INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (901, 'Gebläsebrenner')",
          "INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (901, 'Heizöl extra "
          "leicht')",
          "INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (901, 'Gusskessel')",
          "INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (901, 'keine')",
          "INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (901, 'Erdtank')",
          "INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (901, 'Keller')"})
        BenchFirm::Exec(file, QString::fromUtf8(lookup));
    BenchFirm::Exec(file,
                    customers +
                        QStringLiteral("INSERT INTO KDKesseldaten (KundenID, KeNr, Art, BAR, HAR, Kar, SON, "
                                       "Tar, Ort, BFabr, BType, BKW) SELECT i, k, 901, 901, 901, 901, 901, "
                                       "901, 901, 'Viessmann', 'Vitola ' || k, 18.5 FROM n, "
                                       "(SELECT 1 AS k UNION ALL SELECT 2)"));
    // Forty construction types, which the planned services name.
    BenchFirm::Exec(file,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                   "i < 40) INSERT INTO BA (ID, BANummer, BAKurzText, BAText) "
                                   "SELECT i, printf('%03d', i), 'B' || i, 'Bauart ' || i FROM n"));
    BenchFirm::Exec(file, QStringLiteral("UPDATE DLSoll SET Bauart = 1 + ID % 40"));
    file.exec(QStringLiteral("ANALYZE"));
}

struct Fixture {
    TestEnvironment env;
    Fixture() {
        BenchServices::InstallAsCompany(BenchServices::Ensure({}));
        addInfoLinesAndInstallations();
        customers::install();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QString sqliteText(const QString& jet) {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    const JetStatement statement = connection.file().translator().translateUncached(jet);
    // A crosstab with its columns named in the statement is one query.
    if (statement.crosstab) {
        if (statement.crosstab->fixedValues.isEmpty())
            qFatal("a crosstab without its column values: %s", qPrintable(jet));
        return JetStatement::crosstabSql(*statement.crosstab, statement.crosstab->fixedValues,
                                         statement.crosstab->fixedNames);
    }
    if (statement.sql.isEmpty())
        qFatal("no query for: %s", qPrintable(jet));
    return statement.sql;
}

qint64 stepThrough(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    qint64 rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// What the designer (and the print before its start) defines for "Kunden"
// with all three switches set: the names and types of one customer's planned
// services and of the first installation.
void BM_KundenDefinitions(benchmark::State& state) {
    fixture();
    clsDatabase db;
    clsLLVariablen items;
    for (const char* key : {"Infozeilen", "Leistungen", "Kesseldaten"})
        items.Add(QString::fromLatin1(key), QStringLiteral("T"), ValueType::Boolean, QString::fromLatin1(key),
                  true, true, QString::fromLatin1(key));
    RecordsetPtr first = db.GetConnection().OpenRecordset(QStringLiteral("SELECT TOP 1 ID, KNR FROM DS"));
    for (auto _ : state) {
        ReportNames names;
        ListPrintContext context{*first,
                                 names,
                                 &items,
                                 QStringLiteral("Kunden"),
                                 false,
                                 {},
                                 {},
                                 {},
                                 {},
                                 {},
                                 [&db](const QString& sql) { return db.GetConnection().OpenRecordset(sql); },
                                 2026};
        ListDataset::Create(QStringLiteral("Kunden"))->defineDesign(context);
        benchmark::DoNotOptimize(names.fieldNames().size());
    }
}
BENCHMARK(BM_KundenDefinitions)->Unit(benchmark::kMillisecond);

// The same definition queries through the C API.
void BM_KundenDefinitionsThroughTheCApi(benchmark::State& state) {
    fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(clsDatabase::CompanyDatabasePath(1)).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    JetFunctions::registerAll(db);
    const QString firstPlanned = sqliteText(QStringLiteral("SELECT TOP 1 KundenNr FROM DLSoll;"));
    const QString services = sqliteText(CustomerListDataset::PlannedServicesStatement(1));
    const QString installation = sqliteText(CustomerListDataset::InstallationsStatement(0));
    for (auto _ : state) {
        stepThrough(db, firstPlanned);
        stepThrough(db, services);
        stepThrough(db, installation);
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_KundenDefinitionsThroughTheCApi)->Unit(benchmark::kMillisecond);

// The peak resident memory of the process so far, in MB.
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The pages of an unprotected PDF file as Qt writes it (one page object each),
// so that the run and its anchor can be seen to print the same.
// Read line by line: the whole file in memory would raise the peak that the
// benchmark reports.
double pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    double pages = 0;
    while (!file.atEnd())
        if (file.readLine() == "/Type /Page\n")
            ++pages;
    return pages;
}

clsLLVariablen& customerSwitches() {
    static clsLLVariablen items;
    if (items.Count() == 0)
        for (const char* key : {"Infozeilen", "Leistungen", "Kesseldaten"})
            items.Add(QString::fromLatin1(key), QStringLiteral("T"), ValueType::Boolean, QString::fromLatin1(key),
                      true, true, QString::fromLatin1(key));
    return items;
}

QString customersUpTo(int count) {
    return QStringLiteral("SELECT * FROM DS WHERE ID <= %1 ORDER BY KNR").arg(count);
}

// The shipped customer list with installations over the first N customers,
// each with its info lines, planned services and installations, into a PDF
// file (unprotected: no PDF protection on a list printed to a chosen file).
void BM_KundenWithAllLinesToPdf(benchmark::State& state) {
    Fixture& f = fixture();
    const QString project =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../forms/KundenlisteKesseldaten.lst"));
    const QString pdf = f.env.file(QStringLiteral("kunden.pdf"));
    for (auto _ : state) {
        clsLLDesign print;
        // The PDF file chosen in the print options.
        f.env.interaction().answerDialog([](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->setMedium(QStringLiteral("PDF"));
            return int(QDialog::Accepted);
        });
        f.env.interaction().answerFile(pdf);
        PrintRequest request{.project = project,
                             .sql = customersUpTo(int(state.range(0))),
                             .dataset = QStringLiteral("Kunden"),
                             .variables = &customerSwitches(),
                             .year = 2026};
        if (print.DruckListe(request) != 0)
            state.SkipWithError("the list was not printed");
    }
    state.counters["pages"] = pdfPages(pdf);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_KundenWithAllLinesToPdf)
    ->Apply(BenchFirm::Sizes<2000, 20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A prepared statement of a dataset's query for one customer: the Jet text
// translated once, the customer's ID bound on each run.
class PerCustomer {
public:
    PerCustomer(sqlite3* db, const QString& jetWithSentinel) {
        QString sql = sqliteText(jetWithSentinel);
        sql.replace(QStringLiteral("987654321"), QStringLiteral("?1"));
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(db));
    }
    ~PerCustomer() { sqlite3_finalize(stmt_); }
    // The rows' texts for one customer.
    QList<QStringList> rows(qint64 customer) {
        sqlite3_reset(stmt_);
        sqlite3_bind_int64(stmt_, 1, customer);
        QList<QStringList> result;
        while (sqlite3_step(stmt_) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(stmt_); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c)));
            result << row;
        }
        return result;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The anchor: the same rows through the C API, painted line by line onto A4
// pages with QPdfWriter.
void BM_KundenRowsPaintedWithQPdfWriter(benchmark::State& state) {
    Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(clsDatabase::CompanyDatabasePath(1)).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    JetFunctions::registerAll(db);
    {
        PerCustomer infoLines(db, QStringLiteral("Select * From DI Where KundenNr = 987654321 ORDER BY DI.NR;"));
        PerCustomer months(db, CustomerListDataset::PlannedMonthsStatement(987654321));
        PerCustomer services(db, CustomerListDataset::PlannedServicesStatement(987654321));
        PerCustomer installations(db, CustomerListDataset::InstallationsStatement(987654321));
        const QString customersSql = sqliteText(customersUpTo(int(state.range(0))));
        for (auto _ : state) {
            QPdfWriter writer(f.env.file(QStringLiteral("anker.pdf")));
            writer.setResolution(600);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            const double s = writer.resolution() / 25.4;
            QFont font = AnchorFont(8);
            painter.setFont(font);
            double y = 37;
            int page = 1;
            auto line = [&](double height, const QStringList& texts) {
                if (y + height > 282) {
                    writer.newPage();
                    ++page;
                    y = 37;
                    painter.drawText(QRectF(15 * s, 15 * s, 120 * s, 7 * s), QStringLiteral("Kundenliste"));
                    painter.drawText(QRectF(140 * s, 15 * s, 55 * s, 7 * s), Qt::AlignRight,
                                     QStringLiteral("Seite %1").arg(page));
                }
                double x = 15;
                for (const QString& text : texts) {
                    painter.drawText(QRectF(x * s, y * s, 45 * s, height * s), text);
                    x += 45;
                }
                y += height;
            };
            sqlite3_stmt* customers = nullptr;
            sqlite3_prepare_v2(db, customersSql.toUtf8().constData(), -1, &customers, nullptr);
            const int idColumn = 0;
            while (sqlite3_step(customers) == SQLITE_ROW) {
                const qint64 id = sqlite3_column_int64(customers, idColumn);
                QStringList texts;
                for (int c = 1; c < qMin(7, sqlite3_column_count(customers)); ++c)
                    texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(customers, c)));
                benchmark::DoNotOptimize(months.rows(id));
                line(13, texts);
                for (const QStringList& row : infoLines.rows(id))
                    line(4, row.mid(2, 2));
                for (const QStringList& row : services.rows(id))
                    line(4, row.mid(1, 4));
                for (const QStringList& row : installations.rows(id))
                    line(4, row.mid(1, 4));
            }
            sqlite3_finalize(customers);
            painter.end();
        }
    }
    sqlite3_close_v2(db);
    state.counters["pages"] = pdfPages(f.env.file(QStringLiteral("anker.pdf")));
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_KundenRowsPaintedWithQPdfWriter)
    ->Apply(BenchFirm::Sizes<2000, 20000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const char* kInvoiceProject = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Rechnung",
  "bands": [
    {"kind": "pageHeader", "height": 40, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 120, "h": 7, "expr": "Firmenstamm.Firmenkopf1"},
      {"type": "text", "x": 0, "y": 20, "w": 100, "h": 5, "expr": "Rechnung.Name1"},
      {"type": "text", "x": 120, "y": 20, "w": 60, "h": 5, "expr": "\"Rechnung \" & Rechnung.RGRechNr", "align": "right"}]},
    {"kind": "detail", "condition": "ZeilenArt = \"P\"", "height": 5, "columnTitles": true, "font": {"size": 9}, "columns": [
      {"title": "Leistung", "expr": "Positionen.RGDET_LNR", "width": 20},
      {"title": "Bezeichnung", "expr": "Positionen.RGDET_Bauarttext", "width": 100},
      {"title": "Menge", "expr": "Positionen.RGDET_Menge", "format": "#,##0.00", "width": 25, "align": "right"},
      {"title": "Betrag", "expr": "Positionen.RGDET_Betrag", "format": "#,##0.00", "width": 35, "align": "right"}]},
    {"kind": "reportFooter", "height": 8, "objects": [
      {"type": "text", "x": 130, "y": 1, "w": 50, "h": 5, "expr": "Positionen.RGDET_Betrag", "aggregate": "sum",
       "format": "#,##0.00", "align": "right"}]}
  ]})";

struct InvoiceFixture {
    TestEnvironment env;
    QString project;
    InvoiceFixture() {
        env.installCompanyDatabase();
        clsDatabase db;
        Connection& c = db.GetConnection();
        c.Execute("INSERT INTO DS (KNR, Name1) VALUES ('10001', 'Kunde Muster')");
        c.Execute(
            "INSERT INTO RG (RGKundenNr, RGRechNr, RGUnterKundenNr, RGReihenfolge) VALUES (1, 4711, 0, 1)");
        for (int line = 1; line <= 10; ++line)
            c.Execute(QStringLiteral(
                          "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
                          "RGDET_Bauarttext, RGDET_Menge, RGDET_Anzahl, RGDET_Einzelpreis, RGDET_Betrag) "
                          "VALUES (1, %1, 1, '%2', 1, 'Fang %1', 1, 1, %3, %3)")
                          .arg(line)
                          .arg(1000 + line * 10)
                          .arg(10 + line * 2.5));
        project = env.file("rechnung.lst");
        QFile file(project);
        file.open(QIODevice::WriteOnly);
        file.write(kInvoiceProject);
    }
};

InvoiceFixture& invoiceFixture() {
    static InvoiceFixture f;
    return f;
}

// One job as the invoice output makes thousands of on one print object: the
// invoice and its ten lines into a protected PDF file.
void BM_RechnungTenLinesToPdf(benchmark::State& state) {
    InvoiceFixture& f = invoiceFixture();
    clsLLVariablen items;
    items.Add("InfozeilenDrucken", "F", ValueType::Boolean, "InfozeilenDrucken", true, false,
              "InfozeilenDrucken");
    // The output keeps one print object for all invoices of a run.
    clsLLDesign print;
    print.SetOptionenDialog(false);
    print.SetPDFDruck(true);
    print.SetPDFOnly(true);
    for (auto _ : state) {
        print.SetPreview(false); // as the output sets it for each invoice
        PrintRequest request{.project = f.project,
                             .sql = "SELECT RG.*, DS.* FROM RG INNER JOIN DS ON RG.RGKundenNr = DS.ID",
                             .dataset = "Rechnung",
                             .variables = &items,
                             .year = 2003,
                             .mailDialog = false};
        if (print.DruckListe(request) != 0 || print.LastPdfFile().isEmpty())
            state.SkipWithError("no PDF written");
    }
}
BENCHMARK(BM_RechnungTenLinesToPdf)->Unit(benchmark::kMillisecond);

// The same invoice painted straight onto a QPdfWriter.
void BM_TenLineInvoicePaintedWithQPdfWriter(benchmark::State& state) {
    QTemporaryDir dir;
    const QLocale locale(QLocale::German, QLocale::Austria);
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath("rechnung.pdf"));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        const double s = writer.resolution() / 25.4;
        QFont font = AnchorFont(10);
        painter.setFont(font);
        painter.drawText(QRectF(15 * s, 15 * s, 120 * s, 7 * s), QStringLiteral("Rauchfangkehrer Muster"));
        painter.drawText(QRectF(15 * s, 35 * s, 100 * s, 5 * s), QStringLiteral("Kunde Muster"));
        painter.drawText(QRectF(135 * s, 35 * s, 60 * s, 5 * s), Qt::AlignRight,
                         QStringLiteral("Rechnung 4711"));
        double y = 55, total = 0;
        for (int line = 1; line <= 10; ++line) {
            const double amount = 10 + line * 2.5;
            total += amount;
            painter.drawText(QRectF(15 * s, y * s, 20 * s, 5 * s), QString::number(1000 + line * 10));
            painter.drawText(QRectF(35 * s, y * s, 100 * s, 5 * s), QStringLiteral("Fang %1").arg(line));
            painter.drawText(QRectF(135 * s, y * s, 25 * s, 5 * s), Qt::AlignRight,
                             locale.toString(1.0, 'f', 2));
            painter.drawText(QRectF(160 * s, y * s, 35 * s, 5 * s), Qt::AlignRight,
                             locale.toString(amount, 'f', 2));
            y += 5;
        }
        painter.drawText(QRectF(145 * s, (y + 1) * s, 50 * s, 5 * s), Qt::AlignRight,
                         locale.toString(total, 'f', 2));
        painter.end();
    }
}
BENCHMARK(BM_TenLineInvoicePaintedWithQPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
