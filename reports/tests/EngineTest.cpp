#include "reports/engine/Ean13.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportDataSource.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportProject.h"
#include "reports/engine/ReportRun.h"
#include "reports/engine/RichTextLayout.h"
#include "testsupport/PdfText.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

using namespace ReportEngine;

namespace {

// Rows of (name, content, type) handed to the job as fields or variables.
struct Cell {
    QString name;
    QString content;
    int type = ValueType::Text;
};

class Rows : public ReportDataSource {
public:
    QList<QList<Cell>> rows;
    bool asVariables = false;
    int rowCount() const override { return int(rows.size()); }
    void defineRow(int row, ReportJob& job) override {
        for (const Cell& c : rows[row]) {
            if (asVariables)
                job.defineVariable(c.name, c.content, c.type);
            else
                job.defineField(c.name, c.content, c.type);
        }
    }
};

ReportProject projectFromJson(const QByteArray& json) {
    return ReportProjectFile::fromJson(QJsonDocument::fromJson(json).object());
}

ReportObject textObject(const QRectF& rect, const QString& expression,
                        Aggregate aggregate = Aggregate::None) {
    ReportObject o;
    o.rect = rect;
    o.expression = expression;
    o.aggregate = aggregate;
    return o;
}

// A small page (100 mm high, 10 mm margins) with 10 mm header and footer
// leaves room for six rows of 10 mm.
const char* kListProject = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Kunden",
  "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "pageHeader", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 100, "h": 6, "text": "Kundenliste"}]},
    {"kind": "groupHeader", "groupBy": "Kunden.Ort", "height": 0, "objects": []},
    {"kind": "detail", "height": 10, "columns": [
      {"title": "KNR", "expr": "Kunden.KNR", "width": 30},
      {"title": "Name", "expr": "Kunden.Name", "width": 60},
      {"title": "Betrag", "expr": "Kunden.Betrag", "format": "#,##0.00", "width": 30, "align": "right"}]},
    {"kind": "groupFooter", "groupBy": "Kunden.Ort", "height": 0, "objects": []},
    {"kind": "pageFooter", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 6, "expr": "\"Seite \" & Seite"}]},
    {"kind": "reportFooter", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 6, "expr": "\"Summe\""},
      {"type": "text", "x": 60, "y": 0, "w": 60, "h": 6, "expr": "Kunden.Betrag", "aggregate": "sum", "format": "0.00"}]}
  ]})";

Rows customers(int count) {
    Rows rows;
    for (int i = 1; i <= count; ++i)
        rows.rows.append({{"Kunden.KNR", QString::number(1000 + i)},
                          {"Kunden.Name", QStringLiteral("Kunde %1").arg(i)},
                          {"Kunden.Ort", i <= count / 2 ? "Graz" : "Linz"},
                          {"Kunden.Betrag", QString::number(i * 1.5), ValueType::Number}});
    return rows;
}

QString buildFile(const QString& name) {
    QDir dir(QCoreApplication::applicationDirPath() + "/report-output");
    dir.mkpath(".");
    return dir.filePath(name);
}

} // namespace

TEST(ReportProjectFileTest, SavedProjectLoadsBackUnchanged) {
    TestEnvironment env;
    const ReportProject project = projectFromJson(kListProject);
    const QString path = env.file("liste.lst");
    ASSERT_TRUE(ReportProjectFile::save(path, project));
    ReportProject loaded;
    ASSERT_EQ(ReportProjectFile::load(path, loaded), ReportProjectFile::Status::Ok);
    EXPECT_EQ(ReportProjectFile::toJson(loaded), ReportProjectFile::toJson(project));
    EXPECT_EQ(loaded.bands.size(), 6);
    EXPECT_EQ(loaded.bands[2].columns[2].format, "#,##0.00");
}

TEST(ReportProjectFileTest, MissingAndBrokenFilesAreTold) {
    TestEnvironment env;
    ReportProject project;
    QString error;
    EXPECT_EQ(ReportProjectFile::load(env.file("fehlt.lst"), project, &error),
              ReportProjectFile::Status::NotFound);
    EXPECT_TRUE(error.contains("fehlt.lst"));
    QFile broken(env.file("kaputt.lst"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"format\": \"other\" }");
    broken.close();
    EXPECT_EQ(ReportProjectFile::load(broken.fileName(), project, &error),
              ReportProjectFile::Status::BadFormat);
}

TEST(ReportJobTest, ListRowsBreakIntoPagesWithHeadersFootersAndTotal) {
    const ReportProject project = projectFromJson(kListProject);
    ReportJob job(project);
    Rows rows = customers(20);
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    const RenderedReport& report = job.result();
    // 60 mm of body per page take six rows: 6 + 6 + 6 + 2, the total fits on the last page.
    ASSERT_EQ(report.pageCount(), 4);
    for (int page = 0; page < 4; ++page) {
        EXPECT_TRUE(report.pageTexts(page).contains("Kundenliste"));
        EXPECT_TRUE(report.pageTexts(page).contains(QStringLiteral("Seite %1").arg(page + 1)));
    }
    EXPECT_TRUE(report.pageTexts(0).contains("1001"));
    EXPECT_TRUE(report.pageTexts(3).contains("Kunde 20"));
    EXPECT_TRUE(report.pageTexts(3).contains("30,00"));  // 20 * 1.5 with the regional comma
    EXPECT_TRUE(report.pageTexts(3).contains("315,00")); // 1.5 * (1 + ... + 20)
}

// Takes the pages of a job as they are finished; fails from page failAt on.
class RecordingSink : public PageSink {
public:
    QList<QStringList> texts;
    QList<int> laidOutWhenWritten; // pages the job had when each page arrived
    int failAt = -1;
    bool finished = false;
    bool writePage(const RenderedReport& report, int index) override {
        if (index == failAt)
            return false;
        texts.append(report.pageTexts(index));
        laidOutWhenWritten.append(report.pageCount());
        return true;
    }
    bool finish() override { return finished = true; }
    QString error() const override { return QStringLiteral("Papierstau"); }
};

TEST(ReportJobTest, PagesGoToTheSinkAsTheyAreFinishedAndAreNotKept) {
    const ReportProject project = projectFromJson(kListProject);
    ReportJob job(project);
    RecordingSink sink;
    job.setPageSink(&sink);
    Rows rows = customers(20);
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    ASSERT_EQ(sink.texts.size(), 4);
    // Each page leaves when it is closed, before the next one is opened.
    EXPECT_EQ(sink.laidOutWhenWritten, (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(sink.texts[0].contains("Kunde 6"));
    EXPECT_TRUE(sink.texts[3].contains("Seite 4"));
    EXPECT_TRUE(sink.texts[3].contains("315.00") || sink.texts[3].contains("315,00"));
    EXPECT_EQ(job.result().pageCount(), 4);
    for (const QList<PageItem>& page : job.result().pages)
        EXPECT_TRUE(page.isEmpty());

    ReportJob failing(project);
    RecordingSink jammed;
    jammed.failAt = 1;
    failing.setPageSink(&jammed);
    EXPECT_EQ(ReportRun::list(failing, rows), JobResult::OutputFailed);
    EXPECT_EQ(failing.outputError(), "Papierstau");
    EXPECT_EQ(jammed.texts.size(), 1);

    const QString pdf = buildFile("streamed.pdf");
    ReportJob toPdf(project);
    PdfPageSink file(pdf);
    toPdf.setPageSink(&file);
    ASSERT_EQ(ReportRun::list(toPdf, rows), JobResult::Ok);
    ASSERT_TRUE(file.finish());
    if (PdfText::available()) {
        EXPECT_EQ(PdfText::pageCount(pdf), 4);
        EXPECT_TRUE(PdfText::text(pdf).contains("Kunde 20"));
    }
}

TEST(ReportJobTest, GroupFootersShowTheirGroupsTotal) {
    ReportProject project = projectFromJson(kListProject);
    Band& header = project.bands[1];
    header.height = 8;
    header.objects.append(textObject(QRectF(0, 0, 80, 6), "\"Ort: \" & Kunden.Ort"));
    Band& footer = project.bands[3];
    footer.height = 8;
    ReportObject sum = textObject(QRectF(0, 0, 80, 6), "Kunden.Betrag", Aggregate::Sum);
    sum.format = "0.00";
    const ReportObject count = textObject(QRectF(80, 0, 20, 6), "Kunden.KNR", Aggregate::Count);
    // A footer closes the group of the rows above it and names that group.
    const ReportObject name = textObject(QRectF(100, 0, 40, 6), "\"Summe \" & Kunden.Ort");
    footer.objects = {sum, count, name};
    project.page.size = QSizeF(150, 400);

    ReportJob job(project);
    Rows rows = customers(4); // Graz: 1.5 + 3.0, Linz: 4.5 + 6.0
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    const QStringList texts = job.result().pageTexts(0);
    const qsizetype graz = texts.indexOf("Ort: Graz"), linz = texts.indexOf("Ort: Linz");
    ASSERT_GE(graz, 0);
    ASSERT_GT(linz, graz);
    EXPECT_GT(texts.indexOf("4,50"), graz);
    EXPECT_LT(texts.indexOf("4,50"), linz);
    EXPECT_GT(texts.indexOf("10,50"), linz);
    EXPECT_EQ(texts.count("2"), 2);
    const qsizetype grazTotal = texts.indexOf("Summe Graz"), linzTotal = texts.indexOf("Summe Linz");
    EXPECT_GT(grazTotal, graz);
    EXPECT_LT(grazTotal, linz);
    EXPECT_GT(linzTotal, linz);
}

// Line kinds: a row prints through every detail band whose condition holds.
const char* kLineKindProject = R"({
  "format": "ruvol-report", "version": 1, "kind": "list",
  "page": {"width": 150, "height": 400, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "detail", "condition": "ZeilenArt = \"P\"", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Position \" & Wert"}]},
    {"kind": "detail", "condition": "ZeilenArt = \"I\"", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Info \" & Wert"}]},
    {"kind": "detail", "condition": "ZeilenArt = \"R\" Or ZeilenArt = \"I\"", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Kopf \" & Wert"}]},
    {"kind": "detail", "condition": "ZeilenArt = \"S\"", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "Wert", "aggregate": "sum", "format": "0"},
      {"type": "text", "x": 60, "y": 0, "w": 20, "h": 5, "expr": "Wert", "aggregate": "count"}]},
    {"kind": "reportFooter", "height": 5, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "Wert", "aggregate": "count"}]}
  ]})";

TEST(ReportJobTest, LineKindsPrintEachRowThroughItsBandsAndSubtotalsStartAgain) {
    const ReportProject project = projectFromJson(kLineKindProject);
    ReportJob job(project);
    Rows rows;
    const QList<QPair<QString, int>> input{{"R", 1},  {"P", 2}, {"I", 3}, {"X", 100}, {"P", 4},
                                           {"S", 50}, {"P", 5}, {"P", 6}, {"S", 60},  {"S", 70}};
    for (const auto& [kind, value] : input)
        rows.rows.append({{"ZeilenArt", kind}, {"Wert", QString::number(value), ValueType::Number}});
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    ASSERT_EQ(job.lastExpressionError(), QString());
    // "I" prints through two bands in file order; "X" matches none and prints nothing.
    // A subtotal shows the rows since it last printed, its own row not counted.
    const QStringList expected{"Kopf 1",     "Position 2", "Info 3", "Kopf 3", "Position 4", "10", "4",
                               "Position 5", "Position 6", "11",     "2",      "0",          "0",  "9"};
    EXPECT_EQ(job.result().pageTexts(0), expected);
}

TEST(ReportJobTest, LongRichTextRunsOverFurtherPages) {
    ReportProject project = projectFromJson(R"({"format": "ruvol-report", "kind": "list",
      "page": {"width": 100, "height": 80, "margins": [10, 10, 10, 10]},
      "bands": [{"kind": "detail", "height": 5, "objects": [
        {"type": "richtext", "x": 0, "y": 0, "w": 80, "h": 5, "expr": "RTFText", "grow": true}]}]})");
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines.append(QStringLiteral("Zeile %1").arg(i));
    const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + lines.join("\\par ") + "\\par }";
    ReportJob job(project);
    Rows rows;
    rows.rows.append({{"RTFText", rtf, ValueType::Rtf}});
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    const RenderedReport& report = job.result();
    ASSERT_GT(report.pageCount(), 2);
    // Every slice stays inside its page's body.
    for (int page = 0; page < report.pageCount(); ++page)
        for (const PageItem& item : report.pages[page])
            EXPECT_LE(item.rect.bottom(), 70.001) << "page " << page + 1;
    QString pdf = buildFile("richtext.pdf");
    ASSERT_TRUE(ReportOutput::writePdf(report, pdf));
    if (PdfText::available()) {
        const QString text = PdfText::text(pdf);
        EXPECT_EQ(PdfText::pageCount(pdf), report.pageCount());
        for (int i : {1, 30, 60})
            EXPECT_TRUE(text.contains(QStringLiteral("Zeile %1\n").arg(i))) << i;
    }
}

TEST(ReportJobTest, CardsTakeAPageEachAndLabelsFillTheSheet) {
    const char* objects = R"("objects": [
        {"type": "text", "x": 5, "y": 5, "w": 50, "h": 6, "expr": "Name"},
        {"type": "rect", "x": 2, "y": 2, "w": 60, "h": 20, "pen": 0.2}])";
    ReportProject card = projectFromJson(QByteArray(R"({"format": "ruvol-report", "kind": "card",
      "page": {"width": 148, "height": 105}, )") +
                                         objects + QByteArray("}"));
    ReportProject label = projectFromJson(QByteArray(R"({"format": "ruvol-report", "kind": "label",
      "page": {"width": 210, "height": 297},
      "labels": {"columns": 3, "rows": 2, "width": 70, "height": 40, "left": 0, "top": 10}, )") +
                                          objects + QByteArray("}"));
    Rows rows;
    rows.asVariables = true;
    for (int i = 1; i <= 7; ++i)
        rows.rows.append({{"Name", QStringLiteral("Name %1").arg(i)}});

    ReportJob cards(card);
    ASSERT_EQ(ReportRun::cards(cards, rows), JobResult::Ok);
    ASSERT_EQ(cards.result().pageCount(), 7);
    EXPECT_EQ(cards.result().pageTexts(6), QStringList{"Name 7"});

    ReportJob labels(label);
    ASSERT_EQ(ReportRun::cards(labels, rows, 2), JobResult::Ok); // 14 labels, six to a sheet
    ASSERT_EQ(labels.result().pageCount(), 3);
    EXPECT_EQ(labels.result().pageTexts(0),
              (QStringList{"Name 1", "Name 1", "Name 2", "Name 2", "Name 3", "Name 3"}));
    // The fifth label of a sheet sits in the second row, second column.
    const PageItem& fifth = labels.result().pages[0][8];
    EXPECT_DOUBLE_EQ(fifth.rect.x(), 70 + 5);
    EXPECT_DOUBLE_EQ(fifth.rect.y(), 10 + 40 + 5);
}

TEST(ReportJobTest, CardObjectsDrawPicturesBarcodesAndCodeLine) {
    TestEnvironment env;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString logoPath = env.file("logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    ReportProject card = projectFromJson(R"({"format": "ruvol-report", "kind": "card",
      "page": {"width": 148, "height": 105}, "objects": [
        {"type": "picture", "x": 5, "y": 5, "w": 40, "h": 20, "expr": "PictLogo"},
        {"type": "picture", "x": 50, "y": 5, "w": 20, "h": 20, "expr": "Unterschrift"},
        {"type": "barcode", "x": 5, "y": 30, "w": 40, "h": 20, "expr": "EANNummer"},
        {"type": "codeline", "x": 5, "y": 60, "w": 120, "h": 8, "expr": "TruncKundenDetail & \"+\""},
        {"type": "text", "x": 5, "y": 80, "w": 40, "h": 8, "expr": "Datum", "format": "dd.MM.yyyy",
         "condition": "Gedruckt"}]})");
    ReportJob job(card);
    job.defineVariable("PictLogo", logoPath, ValueType::Drawing);
    QImage signature(10, 10, QImage::Format_RGB32);
    signature.fill(Qt::blue);
    job.defineVariableImage("Unterschrift", signature);
    job.defineVariable("EANNummer", "40|06381|33393", ValueType::Barcode);
    job.defineVariable("TruncKundenDetail", "050000012345", ValueType::Text);
    job.defineVariable("Datum", "46369", ValueType::DayNumber);
    job.defineVariable("Gedruckt", "T", ValueType::Boolean);
    ASSERT_EQ(job.printCard(), JobResult::Ok);
    job.end();
    EXPECT_TRUE(job.lastExpressionError().isEmpty()) << job.lastExpressionError().toStdString();
    const QList<PageItem>& items = job.result().pages[0];
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(items[1].image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(items[2].caption, "4006381333931");
    EXPECT_EQ(items[2].text.size(), 95);
    EXPECT_EQ(items[3].text, "050000012345+");
    EXPECT_EQ(items[4].text, "13.12.2026");

    const QString png = buildFile("card.png");
    ASSERT_TRUE(ReportOutput::writePng(job.result(), 0, png, 150));
    const QImage rendered(png);
    EXPECT_EQ(rendered.width(), qRound(148 / 25.4 * 150));
    // The logo's red shows where the picture stands.
    EXPECT_EQ(rendered.pixelColor(qRound(15 / 25.4 * 150), qRound(15 / 25.4 * 150)), QColor(Qt::red));
}

TEST(ReportJobTest, EmptyDatesPrintEmpty) {
    ReportProject card = projectFromJson(R"({"format": "ruvol-report", "kind": "card", "objects": [
        {"type": "text", "x": 5, "y": 5, "w": 50, "h": 6, "expr": "Feld"},
        {"type": "text", "x": 5, "y": 15, "w": 50, "h": 6, "expr": "Variable", "format": "dd.MM.yyyy"},
        {"type": "text", "x": 5, "y": 25, "w": 50, "h": 6, "expr": "Gesetzt"}]})");
    ReportJob job(card);
    job.defineVariable("Feld", "0", ValueType::DayNumber);          // a Null date of a field
    job.defineVariable("Variable", "1E+100", ValueType::DayNumber); // a Null date of a variable
    job.defineVariable("Gesetzt", "46369", ValueType::DayNumber);
    ASSERT_EQ(job.printCard(), JobResult::Ok);
    EXPECT_EQ(job.result().pageTexts(0), (QStringList{"", "", "13.12.2026"}));
}

// Invoice lines as fields; an advance-payment line ("9986") also as
// variables of the same names, which keep its values until the next one.
class InvoiceLines : public ReportDataSource {
public:
    struct Line {
        int invoice;
        const char* lnr;
        int betrag;
    };
    QList<Line> lines;
    int rowCount() const override { return int(lines.size()); }
    void defineRow(int row, ReportJob& job) override {
        const Line& line = lines[row];
        const QString invoice = QString::number(line.invoice);
        const QString betrag = QString::number(line.betrag);
        job.defineField("Rechnung.Nr", invoice, ValueType::Number);
        job.defineField("Positionen.Rechnung", invoice, ValueType::Number);
        job.defineField("Positionen.Betrag", betrag, ValueType::Number);
        if (QLatin1String(line.lnr) == QLatin1String("9986")) {
            job.defineVariable("Positionen.Rechnung", invoice, ValueType::Number);
            job.defineVariable("Positionen.Betrag", betrag, ValueType::Number);
        }
    }
};

// A field hides the variable of its name; "Variable." reads the variable, in
// the rows and in the footer that closes them.
TEST(ReportJobTest, AVariableHiddenByAFieldIsReadWithItsPrefix) {
    const ReportProject project = projectFromJson(R"({
      "format": "ruvol-report", "version": 1, "kind": "list",
      "page": {"width": 150, "height": 400, "margins": [10, 10, 10, 10]},
      "bands": [
        {"kind": "groupHeader", "groupBy": "Rechnung.Nr", "height": 0, "objects": []},
        {"kind": "detail", "height": 5, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5,
           "expr": "Positionen.Betrag & \"/\" & Variable.Positionen.Betrag"}]},
        {"kind": "groupFooter", "groupBy": "Rechnung.Nr", "height": 10, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Letzte \" & Positionen.Betrag"},
          {"type": "text", "x": 0, "y": 5, "w": 60, "h": 5, "expr": "\"Anzahlung \" & Variable.Positionen.Betrag",
           "condition": "Variable.Positionen.Rechnung = Rechnung.Nr"}]}
      ]})");
    ReportJob job(project);
    // No advance payment yet.
    job.defineVariable("Positionen.Rechnung", "0", ValueType::Number);
    job.defineVariable("Positionen.Betrag", "0", ValueType::Number);
    InvoiceLines rows;
    rows.lines = {{1, "1010", 50}, {1, "9986", -30}, {1, "1020", 20}, {2, "1010", 40}};
    ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
    EXPECT_EQ(job.lastExpressionError(), QString());
    // The second invoice has no advance payment of its own: its footer shows none.
    const QStringList expected{"50/0",          "-30/-30", "20/-30",   "Letzte 20",
                               "Anzahlung -30", "40/-30",  "Letzte 40"};
    EXPECT_EQ(job.result().pageTexts(0), expected);
}

// A group header marked to repeat names the group again on a page that
// continues it, whether rows or only its footer run over; others do not.
TEST(ReportJobTest, ARepeatedGroupHeaderNamesThePageThatContinuesItsGroup) {
    const auto invoices = [](bool repeat) {
        return projectFromJson(QStringLiteral(R"({
      "format": "ruvol-report", "version": 1, "kind": "list",
      "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
      "bands": [
        {"kind": "pageHeader", "height": 10, "objects": []},
        {"kind": "groupHeader", "groupBy": "Rechnung.Nr", "repeat": %1, "height": 10, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Rechnung \" & Rechnung.Nr"}]},
        {"kind": "detail", "height": 10, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "Rechnung.Nr & \"/\" & Rechnung.Zeile"}]},
        {"kind": "groupFooter", "groupBy": "Rechnung.Nr", "height": 10, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "\"Summe \" & Rechnung.Nr"}]}
      ]})")
                                   .arg(repeat ? "true" : "false")
                                   .toUtf8());
    };
    // 70 mm of body: seven bands of 10 mm. Invoice 1 fills the first page
    // with its header and six lines, so only its footer runs over; invoice 2
    // has eight lines and runs over with lines and footer.
    Rows rows;
    for (const auto& [invoice, lines] : {std::pair{1, 6}, std::pair{2, 8}})
        for (int line = 1; line <= lines; ++line)
            rows.rows.append({{"Rechnung.Nr", QString::number(invoice), ValueType::Number},
                              {"Rechnung.Zeile", QString::number(line), ValueType::Number}});
    const struct {
        bool repeat;
        QList<QStringList> pages;
    } cases[] = {
        {true,
         {{"Rechnung 1", "1/1", "1/2", "1/3", "1/4", "1/5", "1/6"},
          {"Rechnung 1", "Summe 1", "Rechnung 2", "2/1", "2/2", "2/3", "2/4"},
          {"Rechnung 2", "2/5", "2/6", "2/7", "2/8", "Summe 2"}}},
        {false,
         {{"Rechnung 1", "1/1", "1/2", "1/3", "1/4", "1/5", "1/6"},
          {"Summe 1", "Rechnung 2", "2/1", "2/2", "2/3", "2/4", "2/5"},
          {"2/6", "2/7", "2/8", "Summe 2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        const ReportProject project = invoices(c.repeat);
        EXPECT_EQ(ReportProjectFile::toJson(project)
                      .value("bands")
                      .toArray()[1]
                      .toObject()
                      .value("repeat")
                      .toBool(),
                  c.repeat);
        ReportJob job(project);
        ASSERT_EQ(ReportRun::list(job, rows), JobResult::Ok);
        EXPECT_EQ(job.lastExpressionError(), QString());
        ASSERT_EQ(job.result().pageCount(), c.pages.size());
        for (int page = 0; page < c.pages.size(); ++page)
            EXPECT_EQ(job.result().pageTexts(page), c.pages[page]) << page;
    }
}

TEST(ReportJobTest, UnknownNamesPrintEmptyAndAreReported) {
    ReportProject card = projectFromJson(R"({"format": "ruvol-report", "kind": "card", "objects": [
        {"type": "text", "x": 5, "y": 5, "w": 50, "h": 6, "expr": "Gibtsnicht"}]})");
    ReportJob job(card);
    ASSERT_EQ(job.printCard(), JobResult::Ok);
    EXPECT_EQ(job.result().pageTexts(0), QStringList{""});
    EXPECT_TRUE(job.lastExpressionError().contains("Gibtsnicht"));
    EXPECT_EQ(job.printFields(), JobResult::WrongKind);
    // A name defined after a card that missed it is read on the next card.
    job.defineVariable("Gibtsnicht", "da", ValueType::Text);
    ASSERT_EQ(job.printCard(), JobResult::Ok);
    EXPECT_EQ(job.result().pageTexts(1), QStringList{"da"});
}

TEST(ReportExpressionTest, AConditionThatMissesANameFailsEachTimeUntilTheNameIsDefined) {
    ReportNames names;
    ReportExpression expressions(names);
    const QString condition = "Year(Leistung.Datum1_1) > 1900";
    const auto holds = [&](QString* error) { return expressions.holds(condition, error); };
    // Again with the same names, and again after another name was added.
    for (int round = 0; round < 3; ++round) {
        if (round == 2)
            names.defineVariable("Kehrkartei.Nummer", ReportValue::fromContent("1", ValueType::Text));
        QString error;
        EXPECT_FALSE(holds(&error)) << round;
        EXPECT_TRUE(error.contains("Leistung.Datum1_1")) << round << error.toStdString();
    }
    names.defineVariable("Leistung.Datum1_1", ReportValue::fromContent("45730", ValueType::DayNumber));
    QString error;
    EXPECT_TRUE(holds(&error));
    EXPECT_EQ(error, QString());
}

TEST(Ean13Test, CheckDigitsAndSymbol) {
    struct Case {
        const char* digits;
        const char* normalized;
    } cases[] = {
        {"400638133393", "4006381333931"},
        {"978020137962", "9780201379624"},
        {"4006381333931", "4006381333931"},
        {"4006381333932", ""},
        {"40063813339", ""},
        {"40063813339a", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ean13::normalized(c.digits), QString(c.normalized)) << c.digits;
    const QString bars = Ean13::modules("4006381333931");
    ASSERT_EQ(bars.size(), 95);
    EXPECT_TRUE(bars.startsWith("101") && bars.endsWith("101"));
    EXPECT_EQ(bars.mid(45, 5), "01010");
    // First digit 4 sets the pattern L G L L G G; the second digit 0 in L is 0001101.
    EXPECT_EQ(bars.mid(3, 7), "0001101");
}

TEST(ReportFormatTest, NumbersAndDatesInRegionalNotation) {
    TestEnvironment env;
    struct Case {
        QVariant value;
        const char* format;
        QString expected;
    } cases[] = {
        {1234.5, "0.00", "1234,50"},
        {-2.345, "0.00", "-2,35"},
        {12345.0, "00000000", "00012345"},
        {0.5, "0", "1"},
        {-3.0, "0.00;(0.00)", "(3,00)"},
        {2.5, "", "2,5"},
        {QDate(2026, 12, 13), "dd.MM.yyyy", "13.12.2026"},
        {QDate(2026, 12, 13), "", "13.12.2026"},
        {QString("17.5"), "0.00", "17,50"},
        {true, "", "T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportFormat::apply(c.value, c.format), c.expected) << c.format;
    const QString grouped = ReportFormat::apply(1234567.891, "#,##0.00");
    EXPECT_TRUE(grouped.startsWith("1") && grouped.endsWith("567,89") && grouped.size() == 12)
        << grouped.toStdString();
}

// Painted, a line keeps within its box whether it is measured or found to fit
// by its characters alone: boxes just wider and just narrower than the line,
// and wide characters that an average width underrates.
TEST(RenderedReportTest, APaintedLineNeverRunsPastItsBox) {
    constexpr double kDpi = 300;
    const double dotsPerMm = kDpi / 25.4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    QImage probe(10, 10, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    probe.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    struct Case {
        QString text;
        double boxShare; // the box's width as a share of the line's own
        bool smaller;
    };
    const std::vector<Case> cases{
        {QStringLiteral("-1.242.507,74"), 1.25, false},
        {QStringLiteral("-1.242.507,74"), 1.04, false},
        {QStringLiteral("-1.242.507,74"), 0.95, true},
        {QStringLiteral("WWMMWWÆÆ@@WW"), 1.04, false},
        {QStringLiteral("WWMMWWÆÆ@@WW"), 0.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.boxShare));
        const double lineDots = QFontMetricsF(font, &probe).horizontalAdvance(c.text);
        PageItem item;
        item.rect = QRectF(10, 10, lineDots * c.boxShare / dotsPerMm, 6);
        item.font.size = 8;
        item.text = c.text;
        RenderedReport report;
        report.pages = {{item}};
        const QImage page = ReportOutput::pageImage(report, 0, kDpi);
        const int left = qRound(10 * dotsPerMm);
        int lastInk = -1;
        for (int y = left; y < qRound(16 * dotsPerMm); ++y)
            for (int x = left; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    lastInk = qMax(lastInk, x);
        ASSERT_GE(lastInk, left);
        const double inkDots = lastInk - left;
        EXPECT_LE(inkDots, item.rect.width() * dotsPerMm + 1);
        if (c.smaller)
            EXPECT_LT(inkDots, lineDots * 0.97);
        else
            EXPECT_GT(inkDots, lineDots * 0.9);
    }
}

// A line wider than its box is printed smaller instead of cut off: a cut
// amount reads as another amount ("-1.242.507,74" as "242.507,74").
TEST(RenderedReportTest, ALineTooWideForItsBoxIsPrintedSmallerNotCutOff) {
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811); // 300 dots per inch
    device.setDotsPerMeterY(11811);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    const QString amount = QStringLiteral("-1.242.507,74");
    const double fullWidth = QFontMetricsF(font, &device).horizontalAdvance(amount);
    struct Case {
        QString text;
        double width;
        double expectedAtMost; // point size
        double expectedAtLeast;
    };
    const std::vector<Case> cases{
        {amount, fullWidth * 0.8, 8 * 0.8, 8 * 0.7}, // shrinks until it fits
        {amount, fullWidth * 1.1, 8, 8},             // fits: its own size
        {QStringLiteral("12,50"), fullWidth * 0.8, 8, 8},
        {amount, fullWidth * 0.1, 8 * kLeastTextScale, 8 * kLeastTextScale}, // no smaller than half
        {QStringLiteral("Zeile 1\nZeile 2 ist länger"), 1, 8, 8}, // lines of their own: as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        const double size = FittedPointSize(font, c.text, c.width, &device);
        EXPECT_LE(size, c.expectedAtMost + 1e-9);
        EXPECT_GE(size, c.expectedAtLeast - 1e-9);
        if (size < 8 && size > 8 * kLeastTextScale) {
            QFont fitted = font;
            fitted.setPointSizeF(size);
            EXPECT_LE(QFontMetricsF(fitted, &device).horizontalAdvance(c.text), c.width);
        }
    }
}

namespace {

// Texts that come again within a page and on the next ones, in each
// alignment and two fonts; one too wide for its box (printed smaller), one
// too wide even at the least size and one in a box too low for it (both
// clipped), a line ending in blanks; and texts QPainter lays out itself (a
// line break, a tab, wrapping, nothing).
RenderedReport repeatedTexts() {
    struct Text {
        QRectF rect;
        QString text;
        Qt::Alignment align;
        bool bold = false;
        bool wrap = false;
    };
    const QString date = QStringLiteral("01.02.2026");
    const QString street = QStringLiteral("Hauptstraße 12");
    const std::vector<Text> texts{
        {{10, 10, 40, 5}, date, Qt::AlignLeft},
        {{60, 10, 40, 5}, date, Qt::AlignRight},
        {{110, 10, 40, 5}, date, Qt::AlignHCenter | Qt::AlignVCenter},
        {{10, 20, 40, 8}, street, Qt::AlignLeft | Qt::AlignBottom, true},
        {{60, 20, 14, 5}, street, Qt::AlignRight},
        {{110, 20, 5, 5}, street, Qt::AlignLeft},
        {{10, 30, 40, 1.5}, QStringLiteral("Seite 1"), Qt::AlignLeft},
        {{60, 30, 40, 5}, QStringLiteral("Betrag  "), Qt::AlignRight},
        {{110, 30, 40, 5}, QStringLiteral("Ölfeuerung – €"), Qt::AlignHCenter},
        {{10, 45, 40, 10}, QStringLiteral("Zeile 1\nZeile 2"), Qt::AlignLeft},
        {{60, 45, 40, 5}, QStringLiteral("A\tB"), Qt::AlignLeft},
        {{110, 45, 40, 15}, QStringLiteral("Ein langer Text, der in seinem Feld umbricht"), Qt::AlignLeft, false, true},
        {{10, 60, 40, 5}, QString(), Qt::AlignLeft},
    };
    QList<PageItem> page;
    for (const Text& t : texts) {
        PageItem item;
        item.rect = t.rect;
        item.text = t.text;
        item.align = t.align;
        item.font.size = 9;
        item.font.bold = t.bold;
        item.wrap = t.wrap;
        page.append(item);
    }
    RenderedReport report;
    report.title = QStringLiteral("Wiederholte Texte");
    report.pageSize = QSizeF(160, 70);
    report.pages = {page, page, page}; // first met, met again, kept
    return report;
}

// What the engine is to match: each text drawn by QPainter::drawText, at the
// fitted size when it is too wide for its box.
void paintWithDrawText(QPainter& p, const QList<PageItem>& items, double dotsPerMm) {
    p.setPen(Qt::black);
    for (const PageItem& item : items) {
        QFont font = PrintFont(item.font);
        const QRectF box(item.rect.topLeft() * dotsPerMm, item.rect.size() * dotsPerMm);
        if (!item.wrap)
            font.setPointSizeF(FittedPointSize(font, item.text, box.width(), p.device()));
        p.setFont(font);
        p.drawText(box, int(item.align) | Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : 0), item.text);
    }
}

// The streams of a PDF file (pages, fonts), without the metadata, which
// holds the time it was written.
QList<QByteArray> pdfStreams(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        const QByteArray stream = pdf.mid(at, end - at);
        if (!stream.contains("xmpmeta"))
            streams.append(stream);
        at = end + 9;
    }
    return streams;
}

} // namespace

// A text that comes again is drawn from the line shaped the first time; the
// pages must come out as drawText draws every text afresh: the same page
// content and fonts in a PDF file (so also the same searchable text), the
// same pixels on a picture (the preview).
TEST(RenderedReportTest, RepeatedTextsPrintAsDrawTextPrintsThem) {
    const RenderedReport report = repeatedTexts();
    const QString printed = buildFile(QStringLiteral("repeated-engine.pdf"));
    const QString drawn = buildFile(QStringLiteral("repeated-drawtext.pdf"));
    ASSERT_TRUE(ReportOutput::writePdf(report, printed));
    {
        QPdfWriter writer(drawn);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(70, 160), QPageSize::Millimeter),
                                         QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintWithDrawText(painter, report.pages[i], writer.resolution() / 25.4);
        }
    }
    const QList<QByteArray> expected = pdfStreams(drawn);
    ASSERT_GE(expected.size(), 4); // three pages and a font
    EXPECT_EQ(pdfStreams(printed), expected);
    EXPECT_TRUE(PdfText::text(printed).contains(QStringLiteral("Ölfeuerung – €"))); // searchable

    constexpr double kDpi = 300;
    TextCache texts;
    for (int i = 0; i < report.pageCount(); ++i) {
        SCOPED_TRACE(i);
        QImage engine = ReportOutput::blankPage(report, kDpi);
        QImage reference = engine;
        {
            QPainter p(&engine);
            report.paintPage(p, i, kDpi / 25.4, &texts);
            QPainter q(&reference);
            paintWithDrawText(q, report.pages[i], kDpi / 25.4);
        }
        EXPECT_TRUE(engine == reference);
    }
}

// "ff", "fi" and "fl" print as two letters, not as the font's ligatures: a
// search for "Pfeiffer" or "offen" in a printed PDF finds them, and copied
// text reads as typed. So for a line drawn at first sight and drawn from the
// cache on the next page, a wrapped text and a rich text alike.
TEST(RenderedReportTest, LettersOfLigaturesStayLettersInThePdf) {
    ASSERT_TRUE(PdfText::available());
    const QString typed = QStringLiteral("Kaffee Pfeiffer, Höflinger: offen");
    QList<PageItem> page;
    for (const bool wrap : {false, true}) {
        PageItem item;
        item.rect = QRectF(10, wrap ? 30 : 10, 150, 10);
        item.text = typed;
        item.wrap = wrap;
        page.append(item);
    }
    PageItem document;
    document.kind = PageItem::Kind::Document;
    document.rect = QRectF(10, 50, 150, 10);
    document.document = RichTextLayout::create(typed, 150);
    page.append(document);
    RenderedReport report;
    report.pageSize = QSizeF(170, 70);
    report.pages = {page, page};
    const QString pdf = buildFile(QStringLiteral("ligatures.pdf"));
    ASSERT_TRUE(ReportOutput::writePdf(report, pdf));
    EXPECT_EQ(PdfText::text(pdf).count(typed), 6) << qPrintable(PdfText::text(pdf));
}
