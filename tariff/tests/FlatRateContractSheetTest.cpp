/*
 * Prints the flat-rate contract of several customers into a preview and compares the rendered rows
 * as text. The fixture writes a small list form whose one column joins the fields with bars, fills
 * DLSollPauschal with priced months, and reads the rows back from the pages of the last report. A
 * customer yields a K row and, below it, a T row per priced service. The second test covers the
 * return code and messages when nothing can be printed, and when the designer opens.
 */
#include "core/ui/Interaction.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportValue.h"
#include "tariff/FlatRateContractSheet.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QDialog>
#include <QFile>

namespace {

// One text per row: its kind, the customer and the position's fields.
const QByteArray kContractList = R"json({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Pauschalvertrag",
  "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "detail", "height": 6, "columns": [
      {"title": "Zeile", "width": 190, "expr": "ZeilenArt & \"|\" & Kunden.KNR & \"|\" & Kennung.Jahr & \"|\" & Position.LNR & \"|\" & Position.BauartNummer & \"|\" & Position.BauartText & \"|\" & Position.Preislistentext & \"|\" & Position.Tariftext & \"|\" & Position.Menge & \"|\" & Position.Kehrungen & \"|\" & Position.Preis & \"|\" & Position.Betrag"}]}
  ]})json";

class FlatRateContractSheetTest : public TariffFixture {
protected:
    QString project() {
        const QString path = env.file("pauschal.lst");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kContractList);
        return path;
    }
    // A planned service priced for the given months: (quantity, count, price, amount) each.
    void priced(qint64 customer, qint64 dlSollId, const QString& lnr, qint64 bauart,
                const QList<QList<double>>& months) {
        // The months of one call are merged into one printed position. Each inner list must hold
        // four values, as m[0] to m[3] are read.
        for (const QList<double>& m : months)
            addRow("DLSollPauschal", "DLSoll_ID",
                   {{"DLSoll_ID", dlSollId}, {"KundenNr", customer}, {"Gruppe", 1}, {"LNR", lnr}, {"lfdNr", 1},
                    {"Bauart", bauart}, {"Menge", m[0]}, {"Anzahl", m[1]}, {"Preis", m[2]}, {"Betrag", m[3]},
                    {"Zuschlag", 0}, {"Rabatt", 0}, {"Hauptgebuehr", 0}, {"Geselle", 2}});
    }
    // The rows of the preview's pages that carry fields.
    static QStringList rowsOf(const ReportEngine::RenderedReport& report) {
        // Only the column built by the list form contains a bar, so the title and the column
        // heading drop out here. Walking every page keeps rows that follow a page break.
        QStringList rows;
        for (int page = 0; page < report.pageCount(); ++page)
            for (const QString& text : report.pageTexts(page))
                if (text.contains(QLatin1Char('|')))
                    rows << text;
        return rows;
    }
};

TEST_F(FlatRateContractSheetTest, CustomerRowsAndTheirPositionsWithLookUpsAndQuantities) {
    const qint64 fang = addRow("BA", "ID", {{"BANummer", "12"}, {"BAText", "Fang"}}).toLongLong();
    addEntry("0510", {{"BEZEICHNUNG", "Kehren"}, {"Tariftext", "Fang kehren"}});
    const qint64 first = addCustomer("100", {{"AnzAkonto", 4}, {"Ortsklasse", 2}});
    addCustomer("200"); // no priced services: its row alone
    const qint64 third = addCustomer("300");
    // Both months have quantity 1, so the position keeps it: 2 sweepings, 20 in total, 10 each.
    priced(first, 11, "0510", fang, {{1, 1, 10, 10}, {1, 1, 10, 10}});
    // Months of different quantities, an unknown type and service number.
    priced(first, 12, "0777", 999, {{1, 1, 5, 5}, {2, 1, 5, 10}});
    priced(third, 31, "0510", 0, {{1, 0, 0, 0}}); // no count: average price 0

    clsLLVariablen kennung;
    kennung.Add("Kennung.Jahr", 2026, ReportEngine::ValueType::Number, "Jahr", true, true, "Jahr");
    clsLLDesign print;
    print.SetOptionenDialog(false);
    print.SetPreview(true);
    // The preview is a dialog, so its answer has to be set before the print starts.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the preview
    EXPECT_EQ(FlatRateContractSheet::DruckPauschalvertrag(print, project(),
                                                          "SELECT * FROM DS ORDER BY KNR", "Kunden", &kennung),
              0);
    ASSERT_TRUE(print.LastReport());
    // A K row fills the position fields with fixed texts, the same for each customer. For 0777 the
    // quantities 1 and 2 differ, so the quantity prints as 0 and the sweepings hold the sum 3,
    // giving 15 / 3 = 5. The look-up of type 999 gives blanks and that of number 0777 empty texts.
    // With a count of 0 the sweepings still print as 1 and the price stays 0.
    EXPECT_EQ(rowsOf(*print.LastReport()),
              QStringList({"K|100|2026|1000|Bauartnummer|Bauarttext|Preislistentext|Preislistentext|0|1|0|0",
                           "T|100|2026|0510|12|Fang|Kehren|Fang kehren|1|2|10|20",
                           "T|100|2026|0777| | |||0|3|5|15",
                           "K|200|2026|1000|Bauartnummer|Bauarttext|Preislistentext|Preislistentext|0|1|0|0",
                           "K|300|2026|1000|Bauartnummer|Bauarttext|Preislistentext|Preislistentext|0|1|0|0",
                           "T|300|2026|0510| | |Kehren|Fang kehren|0|1|0|0"}));
    EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join("\n").toStdString();
}

TEST_F(FlatRateContractSheetTest, AnEmptyNameOrNoCustomerIsReportedAndTheDesignerNeedsACustomer) {
    clsLLDesign print;
    print.SetOptionenDialog(false);
    EXPECT_EQ(FlatRateContractSheet::DruckPauschalvertrag(print, "", "SELECT * FROM DS", "Kunden", nullptr), -77);
    // No customer exists yet, so a valid form name also ends in -77; only the message text tells
    // the two causes apart.
    EXPECT_EQ(FlatRateContractSheet::DruckPauschalvertrag(print, project(), "SELECT * FROM DS", "Kunden", nullptr),
              -77);
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().at(0).contains("Leerer Dateiname angegeben!"));
    EXPECT_TRUE(interaction().messageTexts().at(1).contains(
        QString::fromUtf8("Für den Druck sind keine Datensätze vorhanden!")));

    // No customer: no designer (an unanswered dialog would fail the test).
    FlatRateContractSheet::StartDesignPauschalvertrag(print, project(), "SELECT * FROM DS", "Kunden", nullptr);
    addCustomer("100");
    bool designerOpened = false;
    interaction().answerDialog([&designerOpened](QDialog&) {
        designerOpened = true;
        return int(QDialog::Rejected);
    });
    FlatRateContractSheet::StartDesignPauschalvertrag(print, project(), "SELECT * FROM DS", "Kunden", nullptr);
    EXPECT_TRUE(designerOpened);
}

} // namespace
