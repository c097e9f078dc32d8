/*
 * These tests drive the three statistics windows through their own controls and check what comes
 * out. Most print tests swap the printer behind SelectionPrint for a recorder, so project,
 * statement, dataset and variables can be read back from one list in the order of printing. The
 * last test leaves the real printer in place and reads the text of the PDFs it writes. The
 * expected dates hold only while the current date lies in the fourth quarter of 2026. Settings
 * pass from one window to the next through the Registry, so a window has to save before the next
 * one is built.
 */
#include "accounts/SelectionCriteria.h"
#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPeriod.h"
#include "accounts/SelectionPrint.h"
#include "accounts/frmARStatistik.h"
#include "accounts/frmLNRKundenStatistik.h"
#include "accounts/frmUmsatzstatistik.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/lookup/clsTextItem.h"
#include "core/ui/DateInput.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// What reached the report engine.
struct StatisticsPrint {
    // The initializer in recordPrints fills the members by position, so their order here must
    // match it.
    QString project, sql, dataset;
    bool design = false;
    // Values are kept as text whatever their type was, so a date appears as its day number and a
    // flag as a letter.
    QMap<QString, QString> variables;
};

} // namespace

class StatisticsWindowsTest : public AccountsFixture {
protected:
    // Each test works on its own copy of the shipped forms, so a test can empty one of them
    // without touching the source directory. QFile::copy does not overwrite, so a file that is
    // already in the test environment stays as it is.
    StatisticsWindowsTest() {
        const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
        for (const QString& name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), env.file(name));
    }
    // The printer is static and the recorder captures this fixture, so it must be taken out before
    // the fixture dies. Otherwise a print in a later test would write into a destroyed list.
    ~StatisticsWindowsTest() override { SelectionPrint::SetPrinter({}); }

    // Must run before the first print that is to be recorded. From then on nothing reaches the
    // real printer until the destructor resets it.
    void recordPrints() {
        SelectionPrint::SetPrinter([this](PrintRequest& request, bool design) {
            StatisticsPrint print{request.project, request.sql, request.dataset, design, {}};
            // The variables are copied out while the call runs, since the request is only lent by
            // reference. If a name came twice, the later value would win.
            for (const auto& item : request.variables->items())
                print.variables.insert(item->Feldname, item->Feldinhalt.toString());
            prints.append(print);
            // Zero counts as a successful print: with this recorder Drucken() returns true.
            return 0;
        });
    }

    // Lines of 2026 and 2025 on the account sheet, immediate invoices and
    // performed services of last year.
    void addTurnover() {
        // Within 2026 Anna has 250 + 80 = 330 and Bert has 60, together 390. These are the sums
        // the PDF test looks for; Bert's 40 of 2025 must stay out of them.
        for (const auto& [customer, code, euros, date] : {std::tuple{anna, "RR", 250.0, QDate(2026, 3, 5)},
                                                          std::tuple{anna, "RA", 80.0, QDate(2026, 4, 1)},
                                                          std::tuple{bert, "RR", 60.0, QDate(2026, 11, 30)},
                                                          std::tuple{bert, "RR", 40.0, QDate(2025, 7, 1)}})
            addRow(QStringLiteral("KT"), QStringLiteral("ID"),
                   {{"KundenNr", qint64(customer)},
                    {"BelegDatum", date},
                    {"BelegArt", QString::fromLatin1(code)},
                    {"Betrag", euros},
                    {"BetragATS", euros * 13.7603},
                    {"Storniert", false}});
    }

    // One entry per print, oldest first. The tests assert the size before they index into it.
    QList<StatisticsPrint> prints;
};

// Monthly figures need whole years, so ticking the months locks the shorter periods as well as the
// customer choices, and unticking releases them again.
TEST_F(StatisticsWindowsTest, MonthsKeepTheTurnoverToWholeYears) {
    frmUmsatzstatistik window;
    // First opening: "Anderes..." is stored by default and gives way to
    // "Aktuelles Jahr" because months are ticked.
    EXPECT_TRUE(window.chkMonate->isChecked());
    EXPECT_EQ(window.optZeitraum->Selected(), 5);
    EXPECT_EQ(window.optZeitraum2->Selected(), 5);
    EXPECT_EQ(window.dtDatumVon->date(), QDate(2026, 1, 1));
    EXPECT_EQ(window.dtDatumBis->date(), QDate(2026, 12, 31));
    // Option 2 is the previous quarter, which cannot be combined with months.
    EXPECT_FALSE(window.optZeitraum->option(2)->isEnabled());
    EXPECT_FALSE(window.chkKunden->isEnabled());
    EXPECT_FALSE(window.kunden2->txtKNRVon->isEnabled());
    EXPECT_FALSE(window.chkSofortFakturen2->isEnabled());

    window.chkMonate->click();
    EXPECT_TRUE(window.optZeitraum->option(2)->isEnabled());
    EXPECT_TRUE(window.chkKunden->isEnabled());
    EXPECT_TRUE(window.kunden2->txtKNRVon->isEnabled());
    window.optZeitraum->option(2)->setChecked(true); // "Voriges Quartal"
    // The quarter before the current one runs from July, as the test date lies in the fourth
    // quarter.
    EXPECT_EQ(window.dtDatumVon->date(), QDate(2026, 7, 1));
    // Ticking the months while a quarter is selected must not leave the quarter standing: the
    // choice falls back to the current year and the date fields follow it.
    window.chkMonate->click();
    EXPECT_EQ(window.optZeitraum->Selected(), 5);
    EXPECT_EQ(window.dtDatumVon->date(), QDate(2026, 1, 1));

    // The comparison is on when the window opens, so this click switches it off and its frame with
    // it.
    window.chkVergleichszeitraum->click();
    EXPECT_FALSE(window.fraVergleich->isEnabled());
}

// Two prints from the same window, one by months and one without them, show that the project, the
// statement and the variables follow the ticks. The first is started by the toolbar action, the
// second by the F4 key, so both ways are covered.
TEST_F(StatisticsWindowsTest, TurnoverPrintsItsEvaluationWithItsVariables) {
    recordPrints();
    frmUmsatzstatistik window;
    window.optZeitraum2->option(1)->setChecked(true); // last year as the comparison
    window.button("F4")->trigger();
    // The months have to go first: the customer tick is disabled while they are on, and click()
    // does nothing on a disabled button.
    window.chkMonate->click();
    window.chkKunden->click();
    window.kunden->txtKNRVon->setText("1001");
    QTest::keyClick(&window, Qt::Key_F4);
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[0].project.endsWith("MonatsumsaetzeVergleich.lst"));
    EXPECT_EQ(prints[0].dataset, "Umsatzstatistik");
    // TRANSFORM opens a crosstab query in Access SQL, which turns row values into columns.
    EXPECT_TRUE(prints[0].sql.startsWith("TRANSFORM"));
    // Dates reach the report as days counted from 30 December 1899. 1 January 2024 is 45292, and
    // the 366 days of that leap year lead to 45658.
    EXPECT_EQ(prints[0].variables.value("DatumVon2"), "45658"); // 1 January 2025
    EXPECT_EQ(prints[0].variables.value("RfkFaktur1"), "T");
    EXPECT_TRUE(prints[1].project.endsWith("UmsatzstatistikVergleich.lst"));
    EXPECT_EQ(prints[1].variables.value("KundenNrVon1"), "1001");
    EXPECT_TRUE(prints[1].sql.contains("UNION"));

    // Neither kind of the main range: the user is told, nothing printed.
    window.chkRauchfangFakturen->click();
    // Both kinds were ticked until now, so these two clicks leave none for the main range.
    window.chkSofortFakturen->click();
    EXPECT_FALSE(window.Drucken());
    EXPECT_EQ(prints.size(), 2);
    // The whole list is compared, so this also proves that the two earlier prints raised no
    // message.
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Bitte wählen Sie für den Auswahlbereich Rauchfangkehrerrechnungen, Sofortfakturen oder "
                    "beide aus."});
}

TEST_F(StatisticsWindowsTest, EachWindowFitsTheSmallestScreen) {
    frmUmsatzstatistik turnover;
    frmARStatistik articles;
    frmLNRKundenStatistik services;
    // The element type is spelled out because the three pointers have different types and none
    // could be deduced from them.
    for (QWidget* window : std::initializer_list<QWidget*>{&turnover, &articles, &services}) {
        // sizeHint() gives the size the layout asks for, so the windows need not be shown. The
        // object name in the output tells which window is too large.
        EXPECT_LE(window->sizeHint().width(), 1024) << qPrintable(window->objectName());
        EXPECT_LE(window->sizeHint().height(), 700) << qPrintable(window->objectName());
    }
}

TEST_F(StatisticsWindowsTest, AMissingFormIsReported) {
    QFile seed(env.file("Formulare.txt"));
    // WriteOnly without Append cuts the file to zero length, so no form is listed any more.
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    frmUmsatzstatistik window;
    EXPECT_FALSE(window.Drucken());
    // The name in the message is that of the default choice, months with a comparison period.
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Für den Druck 'Monatsumsätze Vergleichszeitraum' wurde noch kein Formular hinterlegt!"});
}

TEST_F(StatisticsWindowsTest, BothWindowsShareTheStoredMainRange) {
    {
        // The inner block ends the life of the turnover window, so the next window can only learn
        // the values from the Registry.
        frmUmsatzstatistik turnover;
        turnover.chkMonate->click();
        turnover.kunden->txtKNRVon->setText("1000");
        turnover.kunden->txtKNRBis->setText("1001");
        turnover.optZeitraum->option(1)->setChecked(true);
        // A range of its own for the comparison, different from the main one, so that the checks
        // below can tell which of the two was read.
        turnover.kunden2->txtKNRVon->setText("2000");
        turnover.EinstellungenSpeichern();
    }
    frmARStatistik articles;
    // Both ranges of the article window start from the stored main range; the 2000 saved for the
    // comparison is not taken over.
    for (SelectionCustomerRange* range : {articles.kunden, articles.kunden2}) {
        EXPECT_EQ(range->txtKNRVon->text(), "1000");
        EXPECT_EQ(range->txtKNRBis->text(), "1001");
    }
    EXPECT_FALSE(articles.chkMonate->isChecked());
    EXPECT_EQ(articles.optZeitraum->Selected(), 1);
    EXPECT_EQ(articles.dtDatumVon->date(), QDate(2025, 1, 1));
    // No article range has been stored yet, so the widest one is shown.
    EXPECT_EQ(articles.txtArtNrVon->text(), "00000");
    EXPECT_EQ(articles.txtArtNrBis2->text(), "99999");

    // Saved here, the article ranges and the main range land under the
    // same keys; the comparison range's own customers are not kept.
    articles.kunden2->txtKNRVon->setText("3000");
    articles.txtArtNrVon->setText("10000");
    articles.EinstellungenSpeichern();
    EXPECT_EQ(Registry::value("Controls\\Umsatzauswertung", "KNRVon1", QString()), "1000");
    EXPECT_EQ(Registry::value("Controls\\Umsatzauswertung", "ARTNrVon1", QString()), "10000");
    // Still the value the turnover window saved: neither the 3000 typed here nor the 1000 this
    // window had shown has replaced it.
    EXPECT_EQ(Registry::value("Controls\\Umsatzauswertung", "KNRVon2", QString()), "2000");
}

TEST_F(StatisticsWindowsTest, ArticleStatisticsPrintsTheArticleRanges) {
    recordPrints();
    frmARStatistik window;
    EXPECT_FALSE(window.chkKunden->isEnabled());
    window.chkMonate->click();
    EXPECT_TRUE(window.chkKunden->isEnabled());
    window.txtArtNrVon->setText("100");
    window.txtArtNrBis->setText("200");
    EXPECT_TRUE(window.Drucken());
    ASSERT_EQ(prints.size(), 1);
    // With the months off, the project is the one by customers, and with a comparison because that
    // is on by default.
    EXPECT_TRUE(prints[0].project.endsWith("SofortfakturUmsatzstatistikKundenVergleich.lst"));
    EXPECT_EQ(prints[0].dataset, "Umsatzstatistik");
    EXPECT_EQ(prints[0].variables.value("ArtNrVon1"), "100");
    // Only the main article range was typed, so the comparison range keeps its default end.
    EXPECT_EQ(prints[0].variables.value("ArtNrBis2"), "99999");
    // The limits are quoted, so article numbers are compared as text: 1500 would lie between '100'
    // and '200'.
    EXPECT_TRUE(prints[0].sql.contains("'100' And '200'"));
}

TEST_F(StatisticsWindowsTest, ServiceStatisticsOpensOnLastYearAndPrintsByKey) {
    // A start date stored earlier must not win: the window opens on the whole of last year all the
    // same.
    Registry::setValue("Controls\\LNRKundenStat", "DatumVon", "01.03.2020");
    recordPrints();
    frmLNRKundenStatistik window;
    EXPECT_EQ(window.dtpVon->date(), QDate(2025, 1, 1));
    EXPECT_EQ(window.dtpBis->date(), QDate(2025, 12, 31));
    EXPECT_TRUE(window.Option1[0]->isChecked());
    window.Option1[1]->setChecked(true);
    window.dtpVon->setDate(QDate(2025, 11, 1));
    // The end is deliberately set before the start. The print has to begin with the earlier of the
    // two dates, March 2024.
    window.dtpBis->setDate(QDate(2024, 3, 1));
    // Eleven criteria are more than the report takes; the checks at the end show where the list is
    // cut.
    for (int i = 1; i <= 11; ++i)
        window.kriterien().ColText().Add(QStringLiteral("#%1").arg(i),
                                         clsTextItem{QStringLiteral("Kriterium %1").arg(i), i, {}});

    QTest::keyClick(&window, Qt::Key_F4);
    // The key alone prints KNRLNR, the other evaluation is reached through the menu of the same
    // button.
    window.button("F4")->menu()->findChild<QAction*>("LNRKNR")->trigger();
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints[0].variables.value("Art"), "KNRLNR");
    EXPECT_EQ(prints[1].variables.value("Art"), "LNRKNR");
    EXPECT_EQ(prints[1].dataset, "LNRKNRStatistik");
    // The project depends on the grouping tick, whose initial state this test does not fix, so the
    // expected name is derived from it.
    EXPECT_TRUE(prints[1].project.endsWith(window.chkGruppieren->isChecked() ? "LNRKNRStatistikGruppiert.lst"
                                                                             : "LNRKNRStatistik.lst"));
    EXPECT_EQ(prints[1].variables.value("Jahr_Von"), "2024");
    EXPECT_EQ(prints[1].variables.value("Monat_Von"), "3");
    // The report counts the options from 1, so Option1[1] arrives as 2.
    EXPECT_EQ(prints[1].variables.value("LNRGruppierung"), "2");
    EXPECT_EQ(prints[1].variables.value("Selektion09"), "Kriterium 9");
    EXPECT_FALSE(prints[1].variables.contains("Selektion10"));
}

TEST_F(StatisticsWindowsTest, EachWindowPrintsThroughItsDefaultProject) {
    // Without a way to read PDFs nothing below could be checked, so the test stops here.
    ASSERT_TRUE(PdfText::available());
    addTurnover();
    const qint64 invoice = addRow("AR", "ID",
                                  {{"KundenID", qint64(bert)},
                                   {"Datum", QDate(2026, 2, 2)},
                                   {"Gedruckt", true},
                                   {"Storniert", false},
                                   {"Rechnungsart", 0}})
                               .toLongLong();
    // Two pieces at 12.50 without discount give the 25,00 expected in the PDF. The 20 percent tax
    // is not added, which would make it 30,00.
    addRow("ARDetail", "ID",
           {{"ARID", invoice},
            {"Artikelnummer", "47110"},
            {"Kurzbezeichnung", "Rußsack"},
            {"VKPreis", 12.5},
            {"Menge", 2.0},
            {"Rabatt", 0.0},
            {"Steuersatz", 20.0}});
    const qint64 service =
        addRow("DLIst", "ID", {{"KundenNr", qint64(anna)}, {"LNRNr", "0815"}}).toLongLong();
    // Two times 17.25 is 34.50. The year 2025 puts the line inside the period the service window
    // opens with.
    addRow("DLIstDetail", "ID_DLDetail",
           {{"ID_DLIst", service},
            {"Jahr", 2025},
            {"Monat", 5},
            {"Z1", 2},
            {"Preis", 17.25},
            {"Betrag", 34.5},
            {"Durchgefuehrt", true},
            {"Tarifberechnet", true},
            {"Fakturiert", true}});

    frmUmsatzstatistik turnover;
    turnover.chkMonate->click();
    // Months and comparison are both off now, which leads to the plain evaluation by customer.
    turnover.chkVergleichszeitraum->click();
    const QString turnoverPdf = env.file("umsatz.pdf");
    // The target has to be named before Drucken() runs, and anew for each of the three prints.
    answerPrintToPdf(turnoverPdf);
    EXPECT_TRUE(turnover.Drucken());
    frmARStatistik articles;
    const QString articlesPdf = env.file("artikel.pdf");
    answerPrintToPdf(articlesPdf);
    EXPECT_TRUE(articles.Drucken());
    frmLNRKundenStatistik services;
    // Set explicitly, so that the ungrouped project is used whatever state the window opened with.
    services.chkGruppieren->setChecked(false);
    services.Option1[3]->setChecked(true);
    const QString servicesPdf = env.file("leistungen.pdf");
    answerPrintToPdf(servicesPdf);
    EXPECT_TRUE(services.Drucken("LNRKNR"));

    const struct {
        QString pdf;
        QStringList expected;
    } outputs[] = {
        {turnoverPdf, {"Umsatzauswertung nach Kunden", "1000", "330,00", "1001", "60,00", "390,00"}},
        {articlesPdf, {"Sofortfakturen Monatsumsätze mit Vergleichsjahr", "2026", "25,00"}},
        {servicesPdf, {"LNR-Kunden-Statistik", "0815", "1000", "34,50", "Zeitraum 1/2025 - 12/2025"}},
    };
    for (const auto& output : outputs) {
        // simplified() turns line breaks and runs of blanks into single blanks, so a phrase is
        // found even if the PDF spreads it out. Only the presence of each text is checked, not its
        // place.
        const QString text = PdfText::text(output.pdf).simplified();
        for (const QString& expected : output.expected)
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << " in " << qPrintable(text);
    }
}
