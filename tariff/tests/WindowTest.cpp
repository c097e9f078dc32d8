/*
 * Operates the windows that start the tariff and flat-rate runs and checks their messages and the
 * database afterwards. The fixtures call tariff::install() first, and the windows are then fetched
 * by name from WindowCatalog. Answers to message boxes are queued in the order of the questions
 * and before the key or button is used, because the run is over when that call returns. The signal
 * KundeBegonnen is the way into a run in progress: tests use it to look at the window or to stop
 * it.
 */
#include "core/base/Clock.h"
#include "core/ui/Interaction.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/Install.h"
#include "tariff/frmPauschalberechnung.h"
#include "tariff/frmTarifberechnung.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace {

class RunWindow : public TariffFixture {
protected:
    RunWindow() {
        tariff::install();
        addEntry("0510", {{"Preis1", 25}});
    }
    // The raw pointer from the catalog goes straight into a unique_ptr, so the calling test owns
    // the window and destroys it at the end of its scope.
    std::unique_ptr<frmTarifberechnung> open() {
        const WindowCatalog::Target* target = WindowCatalog::find("frmTarifberechnung");
        EXPECT_TRUE(target && target->window);
        std::unique_ptr<frmTarifberechnung> window(qobject_cast<frmTarifberechnung*>(target->window()));
        window->show();
        return window;
    }
    // Priced up to December 2025, so a run to April 2026 has the months in between to do. A
    // customer that was not priced must still read 2025/12 afterwards.
    qint64 customer(const QString& knr) {
        return addCustomer(
            knr,
            {{"AbrechArt", 0}, {"NichtAbrechnen", false}, {"TarifberJahr", 2025}, {"TarifberMonat", 12}});
    }
};

TEST_F(RunWindow, WithoutJourneymenTheWindowSaysSoAndCloses) {
    auto window = open();
    // Lets pending events run after the window is shown, before the message and the closing are
    // looked for.
    QCoreApplication::processEvents();
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().at(0).startsWith("Sie haben noch keine Gesellen angelegt."));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RunWindow, ARunAsksForTheBackupOncePricesAndSummarises) {
    // Without a journeyman the window would close again as soon as it opened.
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    const qint64 first = customer("100");
    const qint64 failing = customer("200");
    addLine(first, "0510", {{3, "K"}});
    // The number contains a letter. This customer fails even though 05X0 has an entry with a
    // price, while the other customer of the same run must still be priced.
    addLine(failing, "05X0", {{3, "K"}});
    addEntry("05X0", {{"Preis1", 25}});
    auto window = open();
    window->dtpDatum->setDate(QDate(2026, 4, 1));

    interaction().answerMessage(MsgResult::Cancel); // the backup question: nothing starts
    window->button("ENTER")->trigger();
    EXPECT_EQ(count("DLIstDetail", "Tarifberechnet = True"), 0);

    // Filled from within the run: the slot is called directly when a customer begins, at which
    // point ENTER must be disabled and Running() true so that no second run can start. The lambda
    // holds references to locals, so window and flag have to outlive the run.
    bool disabledMeanwhile = false;
    QObject::connect(window.get(), &frmTarifberechnung::KundeBegonnen,
                     [&] { disabledMeanwhile = !window->button("ENTER")->isEnabled() && window->Running(); });
    // Drops the texts of the cancelled attempt, so that the positions 0 to 2 below count from this
    // run.
    interaction().clear();
    // "No" declines the backup but lets the run go on, unlike Cancel, which stops it.
    interaction().answerMessage(MsgResult::No);
    window->button("ENTER")->trigger();
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(window->button("ENTER")->isEnabled());
    const QStringList shown = interaction().messageTexts();
    ASSERT_EQ(shown.size(), 3); // the question, the failed customer's error, the summary
    EXPECT_TRUE(shown.at(1).startsWith("Fehler in Tarifberechnung!\r\n"));
    EXPECT_TRUE(shown.at(2).startsWith("Die Tarif-Berechnung wurde abgeschlossen!"));
    EXPECT_TRUE(shown.at(2).contains("Nicht berechnet (Fehler), Tarifmonat unverändert: 200"));
    // The priced customer moves on to the month chosen in the window, not just to March, the month
    // of its line.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT TarifberJahr & '/' & TarifberMonat FROM DS WHERE ID = %1").arg(first))
            .toString(),
        "2026/4");

    // Cancel had not settled the backup question, which came up again on the next start. After
    // "No" it is not repeated in the same window.
    interaction().clear();
    window->button("ENTER")->trigger(); // no second backup question
    ASSERT_FALSE(interaction().messageTexts().isEmpty());
    EXPECT_FALSE(interaction().messageTexts().at(0).startsWith("Sie sollten"));
}

// A run ends with what it did: prices and counts, finds nothing to do and
// says why, or does not start when the firm lacks a setting the rules need
// (and then moves no tariff month on).
TEST_F(RunWindow, ARunSaysWhatItDidOrWhyItDidNothing) {
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    const qint64 only = customer("100");
    struct Case {
        const char* name;
        const char* firm;     // the firm settings of the case
        QMap<int, QString> months; // performed months of the line
        QStringList says;     // what the last message holds
        // Year and month of the customer after the run. It moves to 2026/4 only where a month was
        // priced; the runs that found nothing or did not start leave it at 2025/12.
        const char* tariffMonth;
    };
    const Case cases[] = {
        {"priced", "KehrKennung = 'K'", {{3, "K"}},
         {"Die Tarif-Berechnung wurde abgeschlossen!", "Kunden berechnet: 1",
          "Berechnete, noch nicht fakturierte Leistungsmonate dieser Kunden: 1", "Summe: 25,00 EUR"},
         "2026/4"},
        {"nothing to price", "KehrKennung = 'K'", {},
         {"Tarifberechnung: nichts zu tun.", "Keiner der 1 ausgewählten Kunden hat bis 04.2026"}, "2025/12"},
        {"only a month code without its entry", "KehrKennung = 'K'", {{3, "1"}},
         {"Tarifberechnung: nichts zu tun.",
          "Keiner der 1 ausgewählten Kunden hat bis 04.2026 einen Leistungsmonat, der berechnet werden konnte.",
          "Kunden berechnet: 0", "Nicht berechnete Leistungsmonate:",
          QString::fromUtf8(": 03/2026 0510 „1“: die Monatskennung „1“ ist ein Zuschlag")},
         "2025/12"},
        {"no sweep letter", "KehrKennung = Null", {{3, "K"}},
         {"Die Tarifberechnung wurde NICHT durchgeführt.", "\"Kennbuchstabe Kehrung\" (Extras - Stammdaten - "
                                                            "Firmenstamm, Seite \"Firma/Formulare\")"},
         "2025/12"},
        {"no federal state", "Code_Bundesland = 0", {{3, "K"}},
         {"Die Tarifberechnung wurde NICHT durchgeführt.", "\"Bundesland\""}, "2025/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The customer is shared by the cases, so lines, tariff month and firm settings go back to
        // a common start. The firm's defaults are restored before the case's own setting is
        // applied; otherwise the missing sweep letter of one case would still stop the next.
        exec("DELETE FROM DLIstDetail");
        exec("DELETE FROM DLIst");
        exec("UPDATE DS SET TarifberJahr = 2025, TarifberMonat = 12");
        exec("UPDATE FS SET KehrKennung = 'K', Code_Bundesland = 1");
        exec(QStringLiteral("UPDATE FS SET %1").arg(QLatin1String(c.firm)));
        // The case without months gets no performed line at all, not even an empty one.
        if (!c.months.isEmpty())
            addLine(only, "0510", c.months);
        auto window = open();
        window->dtpDatum->setDate(QDate(2026, 4, 1));
        interaction().clear();
        interaction().answerMessage(MsgResult::No); // the backup question, where the run starts
        window->button("ENTER")->trigger();
        // The number of messages varies, as the backup question appears only where the run starts,
        // so the outcome is taken from the end of the list.
        const QString said = interaction().messageTexts().last();
        for (const QString& part : c.says)
            EXPECT_TRUE(said.contains(part)) << qPrintable(said);
        EXPECT_EQ(scalar(QStringLiteral("SELECT TarifberJahr & '/' & TarifberMonat FROM DS WHERE ID = %1").arg(only))
                      .toString(),
                  c.tariffMonth);
    }
}

TEST_F(RunWindow, CountingTellsHowManyCustomersTheSelectionHolds) {
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    // Neither customer has a performed line: the count goes by the selection alone, not by work to
    // be done.
    customer("100");
    customer("200");
    auto window = open();
    window->press("F7");
    // The lower limit lies above both customer numbers, so the same key now finds nobody. Both
    // messages are compared together because the list is not cleared in between.
    window->txtKNRVon->setText("300");
    window->press("F7");
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList({"Sie haben 2 Kunden mit Detailabrechnung, die mit Ihrer Selektion übereinstimmen.",
                     "Sie haben keine Kunden mit Detailabrechnung, die mit Ihrer Selektion übereinstimmen! "
                     "Die Tarifberechnung wurde NICHT durchgeführt!"}));
}

// The month pickers of the tariff runs read as their label does, year
// first, and take a month typed that way as a whole.
TEST_F(RunWindow, TheRunsMonthPickersShowAndTakeYearThenMonth) {
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    for (const char* name :
         {"frmTarifberechnung", "frmPauschalberechnung", "frmTarifFakturItalienberechnung"}) {
        SCOPED_TRACE(name);
        const WindowCatalog::Target* target = WindowCatalog::find(QString::fromLatin1(name));
        ASSERT_TRUE(target && target->window);
        std::unique_ptr<QWidget> window(target->window());
        window->show();
        // The three windows are of different classes and handled as plain widgets, so the picker
        // is found by its type and object name.
        auto* month = window->findChild<TypedDateEdit*>(QStringLiteral("dtpDatum"));
        ASSERT_TRUE(month);
        // The expected text comes from Clock::today() and not from a fixed month, since the picker
        // starts at the current one.
        EXPECT_EQ(month->text(), Clock::today().toString(QStringLiteral("yyyy/MM")));
        month->setFocus();
        // With everything selected the typed text replaces the old month as a whole, instead of
        // being inserted into it.
        month->selectAll();
        QTest::keyClicks(month, QStringLiteral("2027/03"));
        EXPECT_TRUE(month->acceptInput());
        // The typed text has no day, and the date lands on the first of the month.
        EXPECT_EQ(month->date(), QDate(2027, 3, 1));
    }
}

} // namespace

namespace {

class FlatRateWindow : public TariffFixture {
protected:
    FlatRateWindow() { tariff::install(); }
};

TEST_F(FlatRateWindow, TheRunAsksForBackupAndCountThenWritesAndStopsOnEsc) {
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    // AbrechArt 1 marks the customers as flat-rate, with 120 a year in 12 instalments, so each has
    // one line due per month.
    for (const char* knr : {"1", "2", "3"})
        addCustomer(knr, {{"AbrechArt", 1}, {"NichtAbrechnen", false}, {"AnzAkonto", 12}, {"JahresPauschale", 120}});
    const WindowCatalog::Target* target = WindowCatalog::find("frmPauschalberechnung");
    ASSERT_TRUE(target && target->window);
    std::unique_ptr<frmPauschalberechnung> window(qobject_cast<frmPauschalberechnung*>(target->window()));
    ASSERT_TRUE(window);
    window->show();
    EXPECT_TRUE(window->chk2wie1->isChecked());
    EXPECT_TRUE(window->chk2wie1->isHidden()); // only firms with user code 60 may switch it
    window->dtpDatum->setDate(QDate(2026, 2, 1));

    // Two questions, two answers: first the backup, then the number of customers. Refusing the
    // second must leave the database without a single line.
    interaction().answerMessage(MsgResult::No);  // no backup
    interaction().answerMessage(MsgResult::No);  // not now
    window->press("ENTER");
    EXPECT_TRUE(interaction().messageTexts().at(1).startsWith("Die Berechnung betrifft 3 Kunden (max)."));
    EXPECT_EQ(count("DLIstDetail"), 0);

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes); // the backup was answered: only the count is asked
    // The stop comes in while the second customer is starting. That customer is still finished and
    // the third is not begun, which gives 2 × 2 = 4 lines.
    QObject::connect(window.get(), &frmPauschalberechnung::KundeBegonnen, [&](int n, int) {
        if (n == 2)
            window->press("ESC"); // stops after the current customer
    });
    window->press("ENTER");
    EXPECT_EQ(count("DLIstDetail"), 4); // two customers, January and February
    const QString summary = interaction().messageTexts().last();
    EXPECT_TRUE(summary.startsWith("Die Berechnung der Pauschalbeträge wurde abgeschlossen!"));
    EXPECT_TRUE(summary.contains("Abgebrochen nach 2 Kunden.")) << qPrintable(summary);
    EXPECT_FALSE(window->Running());
}

// The flat-rate run ends with its lines and their sum, says when no
// instalment was due, and names the missing setting that stopped a
// December settlement.
TEST_F(FlatRateWindow, TheRunSaysWhatItWroteOrWhyNothing) {
    addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans Huber"}});
    const qint64 customer = addCustomer("1", {{"NichtAbrechnen", false}, {"AnzAkonto", 12}, {"JahresPauschale", 120}});
    struct Case {
        const char* name;
        int abrechArt;
        // The month of 2026 up to which the run goes; December brings the settlement into play.
        int bisMonat;
        const char* setUp;
        QStringList says;
    };
    // Instalments are 120.00 / 12 = 10.00, so two months without an earlier run make 20.00. With
    // the tariff month already at February nothing is due. In the last case eleven instalments,
    // 110.00, are on account and only December is left, which needs the sweep letter.
    const Case cases[] = {
        {"instalments", 1, 2, "UPDATE DS SET TarifberJahr = Null, TarifberMonat = Null",
         {"Die Berechnung der Pauschalbeträge wurde abgeschlossen!", "Zeilen: 2", "Summe: 20,00 EUR"}},
        {"nothing due", 1, 2, "UPDATE DS SET TarifberJahr = 2026, TarifberMonat = 2",
         {"Pauschalberechnung: nichts zu tun.", "Für keinen der 1 ausgewählten Kunden"}},
        {"settlement without sweep letter", 2, 12,
         "UPDATE DS SET TarifberJahr = 2026, TarifberMonat = 11, Akontosummebisher = 110",
         {"Nicht berechnet (Fehler), unverändert: 1", "\"Kennbuchstabe Kehrung\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DLIstDetail");
        exec("DELETE FROM DLIst");
        exec(QStringLiteral("UPDATE DS SET AbrechArt = %1 WHERE ID = %2").arg(c.abrechArt).arg(customer));
        exec(QLatin1String(c.setUp));
        // The sweep letter is removed only for the settlement and written back otherwise, so the
        // result does not depend on the order of the cases.
        exec(QStringLiteral("UPDATE FS SET KehrKennung = %1").arg(c.abrechArt == 2 ? "Null" : "'K'"));
        const WindowCatalog::Target* target = WindowCatalog::find("frmPauschalberechnung");
        std::unique_ptr<frmPauschalberechnung> window(qobject_cast<frmPauschalberechnung*>(target->window()));
        window->show();
        window->dtpDatum->setDate(QDate(2026, c.bisMonat, 1));
        interaction().clear();
        interaction().answerMessage(MsgResult::No);  // no backup
        interaction().answerMessage(MsgResult::Yes); // run it
        window->press("ENTER");
        const QString said = interaction().messageTexts().last();
        for (const QString& part : c.says)
            EXPECT_TRUE(said.contains(part)) << qPrintable(said);
    }
}

} // namespace
