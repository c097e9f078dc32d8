#include "core/ui/Interaction.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/RenderedReport.h"
#include "reports/tests/PrintFixture.h"

#include <QDialog>

namespace {

// Seven lines fit under the page header, which shows the slip's amount and
// whether the page is the slip's first.
const QByteArray kSlipList = R"json({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Zahlschein",
  "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "pageHeader", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 100, "h": 6, "expr": "\"Kopf \" & Zahlschein.Betrag & \" \" & Zahlschein.PrimPage"}]},
    {"kind": "detail", "height": 10, "columns": [
      {"title": "", "width": 120, "expr": "Zahlschein.Nummer & \"/\" & Zahlschein.ZeileNummer & \" \" & Zahlschein.PrimPage & \" \" & Len(Zahlschein.ZeileText)"}]}
  ]})json";

class SampleSlipTest : public PrintTest {};

TEST_F(SampleSlipTest, ASlipRunningOverThePageCarriesTheCarryOverOnItsNextPage) {
    const QString project = writeProject("zahlschein.lst", kSlipList);
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the print options
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the preview
    clsLLDesign print;
    print.DruckZahlschein(project, nullptr);
    ASSERT_TRUE(print.LastReport());
    const ReportEngine::RenderedReport& report = *print.LastReport();
    ASSERT_EQ(report.pageCount(), 2);
    // Slip 0 runs over the page: the continuation page carries the carry-over
    // and the flag of a later page, and so does the line printed again
    // there; the lines after it are first-page lines again.
    EXPECT_EQ(report.pageTexts(0), QStringList({"Kopf 1.200,00 True", "0/1 True 38", "0/2 True 38", "0/3 True 38",
                                                "0/4 True 38", "0/5 True 38", "0/6 True 38", "0/7 True 38"}));
    EXPECT_EQ(report.pageTexts(1),
              QStringList({QString::fromUtf8("Kopf Übertrag False"), "0/8 False 38", "0/9 True 38", "0/10 True 38",
                           "0/11 True 38", "1/12 True 38", "1/13 True 38"}));
}

TEST_F(SampleSlipTest, ACancelledPrintDialogEndsTheSamplePrint) {
    const QString project = writeProject("zahlschein.lst", kSlipList);
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    clsLLDesign print;
    print.DruckZahlschein(project, nullptr);
    EXPECT_FALSE(print.LastReport());
    EXPECT_EQ(dialogRequests(), 1);
}

TEST_F(SampleSlipTest, TheDesignerGetsTheSampleValues) {
    const QString project = writeProject("zahlschein.lst", kSlipList);
    QString title;
    interaction().answerDialog([&title](QDialog& dialog) {
        title = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    clsLLDesign print;
    print.StartDesignZahlschein(project, nullptr);
    EXPECT_TRUE(title.contains("Zahlschein")) << title.toStdString();
}

} // namespace
