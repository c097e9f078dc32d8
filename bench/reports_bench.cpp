// Printing a list of 1,000 rows to a PDF file: layout and PDF writing.
#include "core/db/clsDatabase.h"
#include "core/base/ProcessValues.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportDataSource.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ReportEngine;

namespace {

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

class Customers : public ReportDataSource {
public:
    explicit Customers(int count) : count_(count) {}
    int rowCount() const override { return count_; }
    void defineRow(int row, ReportJob& job) override {
        job.defineField("Kunden.KNR", QString::number(10000 + row), ValueType::Text);
        job.defineField("Kunden.Name", QStringLiteral("Kunde Nummer %1").arg(row), ValueType::Text);
        job.defineField("Kunden.Strasse", QStringLiteral("Hauptstraße %1").arg(row % 200), ValueType::Text);
        job.defineField("Kunden.Ort", QStringLiteral("Ort %1").arg(row / 50), ValueType::Text);
        job.defineField("Kunden.Stichtag", QString::number(46000 + row % 365), ValueType::DayNumber);
        job.defineField("Kunden.Betrag", QString::number(row * 1.25), ValueType::Number);
    }

private:
    int count_;
};

void BM_ListOf1000RowsToPdf(benchmark::State& state) {
    const ReportProject project = ReportProjectFile::fromJson(QJsonDocument::fromJson(kProject).object());
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        ReportJob job(project);
        job.defineVariable("Firma", "Rauchfangkehrer Muster", ValueType::Text);
        Customers rows(1000);
        ReportRun::list(job, rows);
        ReportOutput::writePdf(job.result(), dir.filePath("liste.pdf"));
        pages = job.result().pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ListOf1000RowsToPdf)->Unit(benchmark::kMillisecond);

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
    file.close();
    for (auto _ : state) {
        clsLLDesign print;
        print.SetOptionenDialog(false);
        print.SetPreview(false);
        print.SetPDFDruck(true);
        print.SetPDFOnly(true);
        QString subject;
        print.DruckListe(project, "SELECT * FROM DS ORDER BY Ort, KNR", "Kunden", nullptr, true, 2003, false,
                         false, subject);
        if (print.LastPdfFile().isEmpty())
            state.SkipWithError("no PDF written");
    }
}
BENCHMARK(BM_DruckListe1000RowsToProtectedPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
