/*
 * Tests the turnover statistics from the generated SQL up to the printed page. The fixture writes
 * performed months with amounts, and rows() runs the statement and turns each record into one line
 * of text, so that a test compares whole result tables at once. The window test prints into a
 * recorder and looks at the variables and the SQL handed over. The last test takes that recorder
 * out again and reads the text of the resulting PDF.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/DesignerChord.h"
#include "services/TurnoverStatistics.h"
#include "services/frmDLIstStatistik.h"
#include "services/tests/support/RecordedPrints.h"
#include "services/tests/support/ServicesFixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class TurnoverStatisticsTest : public ServicesFixture {
protected:
    // Each call adds a performed line of its own with a single month, so two calls for the same
    // service number are brought together only by the grouping of the statement. Durchgefuehrt and
    // Tarifberechnet stay true when isInvoiced is false, which leaves Fakturiert alone to decide
    // whether the amount counts.
    void invoiced(qint64 customer, const QString& lnr, int year, int month, double amount,
                  bool isInvoiced = true) {
        addPerformedMonth(addPerformed(customer, lnr), year, month, "K",
                          {{"Durchgefuehrt", true},
                           {"Tarifberechnet", true},
                           {"Fakturiert", isInvoiced},
                           {"Betrag", amount}});
    }
    // "group/year: m1 m2 ... = total" per row, months without amount as "-".
    QStringList rows(const TurnoverStatistics::Request& request) {
        QStringList result;
        RecordsetPtr rs = db->GetConnection().Execute(TurnoverStatistics::Statement(request));
        for (; !rs->Eof(); rs->MoveNext()) {
            QString row = rs->Value("LeistungsNummer").toString() + "/" + rs->Value("Jahr").toString() + ":";
            // The month columns are named "1" to "12" and read by name. Null is kept apart from
            // 0.00, so a month with nothing invoiced can't pass for one that sums to zero.
            for (int month = 1; month <= 12; ++month) {
                const QVariant value = rs->Value(QString::number(month));
                row += " " + (value.isNull() ? QStringLiteral("-") : QString::number(value.toDouble(), 'f', 2));
            }
            row += " = " + QString::number(rs->Value("GesamtSummeBetrag").toDouble(), 'f', 2);
            result << row;
        }
        return result;
    }
    // Takes over printing before the test body runs. As a member of the derived class it is
    // destroyed before the base fixture, so the previous printer is back by then.
    RecordedPrints recorded;
};

TEST_F(TurnoverStatisticsTest, PeriodsTakeTheirMonthsAndReversedYearsAreExchanged) {
    const qint64 customer = addCustomer("100");
    // With 1.00 in each of the 36 months, a row's total is the number of months the period let
    // through.
    for (int year = 2004; year <= 2006; ++year)
        for (int month = 1; month <= 12; ++month)
            invoiced(customer, "1010", year, month, 1);
    // The last case, May 2006 to February 2004, is turned into February 2004 to May 2006 and gives
    // 11 + 12 + 5 months. March to January within 2005 stays reversed, so no month matches and no
    // row appears.
    const struct {
        CustomerTurnover::Period period;
        QStringList rows;
    } cases[] = {
        {{2004, 11, 2005, 2},
         {"1xxx/2004: - - - - - - - - - - 1.00 1.00 = 2.00", "1xxx/2005: 1.00 1.00 - - - - - - - - - - = 2.00"}},
        {{2005, 3, 2005, 1}, {}}, // months are exchanged only with the years
        {{2006, 5, 2004, 2},
         {"1xxx/2004: - 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 = 11.00",
          "1xxx/2005: 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 = 12.00",
          "1xxx/2006: 1.00 1.00 1.00 1.00 1.00 - - - - - - - = 5.00"}},
    };
    for (const auto& c : cases) {
        TurnoverStatistics::Request request;
        request.period = CustomerTurnover::Ordered(c.period);
        EXPECT_EQ(rows(request), c.rows) << c.period.yearFrom << "/" << c.period.monthFrom;
    }
}

TEST_F(TurnoverStatisticsTest, GroupsSumInvoicedAmountsRoundedToCentsEach) {
    const qint64 a = addCustomer("100"), b = addCustomer("200");
    invoiced(a, "1100", 2025, 3, 0.335); // 0.34 each: 0.68, not 0.67
    invoiced(b, "1150", 2025, 3, 0.335);
    invoiced(a, "1200", 2025, 4, 5);
    invoiced(a, "1100", 2025, 4, 50, false); // calculated, not invoiced
    invoiced(a, "2100", 2025, 4, 7);
    TurnoverStatistics::Request request;
    request.period = {2025, 1, 2025, 12};
    // Keeps service 2100 with its 7.00 out of the expected rows.
    request.serviceTo = 1999;
    // The grouping is the number of leading digits kept: 1 folds 1100, 1150 and 1200 into 1xxx
    // (0.34 + 0.34 + 5.00 = 5.68), 2 splits them into 11xx and 12xx, and 4 shows each number
    // itself.
    const struct {
        int grouping;
        QStringList rows;
    } cases[] = {
        {1, {"1xxx/2025: - - 0.68 5.00 - - - - - - - - = 5.68"}},
        {2, {"11xx/2025: - - 0.68 - - - - - - - - - = 0.68", "12xx/2025: - - - 5.00 - - - - - - - - = 5.00"}},
        {4,
         {"1100/2025: - - 0.34 - - - - - - - - - = 0.34", "1150/2025: - - 0.34 - - - - - - - - - = 0.34",
          "1200/2025: - - - 5.00 - - - - - - - - = 5.00"}},
    };
    for (const auto& c : cases) {
        request.grouping = c.grouping;
        EXPECT_EQ(rows(request), c.rows) << c.grouping;
    }
    RecordsetPtr rs = db->GetConnection().Execute(TurnoverStatistics::Statement(request));
    EXPECT_EQ(rs->Value("GesamtSummeBetrag").typeId(), QMetaType::Double); // a number, not text

    // Leaves only customer 200 with its single 0.335 for service 1150.
    request.knrFrom = "200";
    request.grouping = 1;
    EXPECT_EQ(rows(request), QStringList{"1xxx/2025: - - 0.34 - - - - - - - - - = 0.34"});
    // Taken as plain text, this lower bound lies above "100" and "200" and nothing is left. If its
    // quote ended the literal, the OR could bring rows back.
    request.knrFrom = "9' OR '1'='1";
    EXPECT_TRUE(rows(request).isEmpty());
    // The lower bound is open again, so the criterion alone cuts the result down to customer 100.
    request.knrFrom = "[Erster]";
    request.criteria = {"DS.KNR = '100'"};
    EXPECT_EQ(rows(request), QStringList{"1xxx/2025: - - 0.34 5.00 - - - - - - - - = 5.34"});
}

TEST_F(TurnoverStatisticsTest, WindowHandsTheReportItsVariablesAndKeepsItsSettingsOnlyByF11) {
    frmDLIstStatistik window;
    EXPECT_EQ(window.dtpVon->date(), QDate(2025, 1, 1)); // the previous year
    EXPECT_EQ(window.dtpBis->date(), QDate(2025, 12, 31));
    // Entered backwards on purpose: the report must get month and year exchanged as pairs,
    // February 2004 first and May 2006 last.
    window.dtpVon->setDate(QDate(2006, 5, 1));
    window.dtpBis->setDate(QDate(2004, 2, 1));
    // Neither five digits nor letters are accepted as a service number. Printing replaces both
    // with 9999, in the fields as well as in the variables.
    window.txtLNRVon->setText("12000");
    window.txtLNRBis->setText("abc");
    window.Option1[1]->setChecked(true);
    for (int i = 1; i <= 11; ++i) {
        window.ColWhere().Add(QStringLiteral("#%1").arg(i), "1=1");
        window.ColText().Add(QStringLiteral("#%1").arg(i), clsTextItem{QStringLiteral("Kriterium %1").arg(i), i, {}});
    }
    window.designer()->Arm();
    EXPECT_TRUE(window.press("F4"));
    ASSERT_EQ(recorded.prints.size(), 1);
    const RecordedPrints::Print& print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "Umsatz-IST-Leistungs-Statistik");
    EXPECT_EQ(print.dataset, "ISTStatistik");
    EXPECT_TRUE(print.design);
    EXPECT_FALSE(window.designer()->Armed());
    EXPECT_EQ(window.txtLNRVon->text(), "9999");
    EXPECT_EQ(window.txtLNRBis->text(), "9999");
    const QVariantMap expected{{"KNRVon", "[Erster]"},  {"KNRBis", "[Letzter]"}, {"LNRVon", "9999"},
                               {"LNRBis", "9999"},      {"Jahr_Von", 2004},      {"Jahr_Bis", 2006},
                               {"Monat_Von", 2},        {"Monat_Bis", 5},        {"LNRGruppierung", 2},
                               {"Selektion01", "Kriterium 1"}, {"Selektion09", "Kriterium 9"}};
    // Nine variables for customers, services, period and grouping plus nine selection texts make
    // 18, so criteria 10 and 11 are not passed on.
    EXPECT_EQ(print.variables.size(), 18);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(print.variables.value(it.key()).toString(), it.value().toString()) << qPrintable(it.key());
    EXPECT_TRUE(print.sql.contains("Left([LNRNr],2) & 'xx'"));
    // Only the years strictly between the two are taken whole, here 2005; the border years depend
    // on their months too.
    EXPECT_TRUE(print.sql.contains("Dlistdetail.Jahr > 2004 AND Dlistdetail.Jahr < 2006"));

    // Settings survive only when stored; the period is the previous year again.
    window.Option1[3]->setChecked(true);
    window.txtKNRVon->setText("500");
    {
        // Opened while the first window still holds changed settings. It shows the defaults, so
        // neither changing a field nor the print by F4 has stored anything.
        frmDLIstStatistik unsaved;
        EXPECT_EQ(unsaved.Gruppierung(), 1);
        EXPECT_EQ(unsaved.txtKNRVon->text(), "[Erster]");
    }
    window.press("F11");
    frmDLIstStatistik reopened;
    // Option1 counts from 0 and the grouping from 1, so index 3 comes back as 4.
    EXPECT_EQ(reopened.Gruppierung(), 4);
    EXPECT_EQ(reopened.txtKNRVon->text(), "500");
    EXPECT_EQ(reopened.dtpVon->date(), QDate(2025, 1, 1));
}

} // namespace

#include "reports/clsFormulare.h"
#include "services/frmUeberpruefungNAL.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The shipped projects print what the windows hand them.
TEST_F(TurnoverStatisticsTest, ShippedProjectsPrintTheStatisticsAndTheCustomersNotBilled) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // The recorder of the fixture is already in place here; without this line the job would end in
    // its list and no PDF would be written.
    ServicePrint::Install({});
    // Found from the path this source had when it was compiled, so the test needs the source tree
    // in the same place at run time.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Umsatz-IST-Leistungs-Statistik", forms.filePath("UmsatzIstStatistik.lst"));
    clsFormulare().Add("Kundenliste einzeilig", forms.filePath("KundenlisteEinzeilig.lst"));
    const qint64 customer = addCustomer("100", {{"Name1", "Maier"}});
    invoiced(customer, "1100", 2025, 3, 12.5);
    invoiced(customer, "1150", 2025, 12, 7.25);
    // Performed but never invoiced: this gives the check further down something to report for
    // customer 100, and adds nothing to the statistics, where 12.50 + 7.25 = 19.75.
    addPerformedMonth(addPerformed(customer, "2000"), 2025, 5, "K", {{"Durchgefuehrt", true}});
    const QString pdf = env.file("statistik.pdf");

    frmDLIstStatistik statistics;
    answerPrintToPdf(pdf);
    EXPECT_TRUE(statistics.Drucken()) << qPrintable(interaction().messageTexts().join("\n"));
    QString text = PdfText::text(pdf).simplified();
    // simplified() shrinks all white space to single blanks, so March, December and the total
    // stand side by side although empty months lie between them.
    EXPECT_TRUE(text.contains("1xxx 2025 12,50 7,25 19,75")) << qPrintable(text);

    frmUeberpruefungNAL check;
    check.dtpVon->setDate(QDate(2025, 1, 1));
    check.dtpBis->setDate(QDate(2025, 12, 1));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    answerPrintToPdf(pdf);
    EXPECT_TRUE(check.Pruefen()) << qPrintable(interaction().messageTexts().join("\n"));
    text = PdfText::text(pdf).simplified();
    EXPECT_TRUE(text.contains("100 Maier")) << qPrintable(text);
}

} // namespace
