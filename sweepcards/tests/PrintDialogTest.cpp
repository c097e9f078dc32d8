/*
 * Drives the sweep-card print window the way a user would, through its boxes, buttons and keys,
 * and checks what comes out. Each test sets the clock, language, user codes or database rows
 * first, then builds a frmKKDruck, because the window takes its proposals and its list of forms
 * while it is constructed. Prints end in a job recorder, whose cards and rows are compared, or in
 * a PDF file whose text is read back. Refused input is checked through the recorded messages
 * together with the absence of a job.
 */
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/lookup/clsTextItem.h"
#include "core/ui/WindowHelpers.h"
#include "reports/clsFormulare.h"
#include "sweepcards/frmKKDruck.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeEdit>

namespace {

// Adds no state to the fixture: the helpers are static and work on the window or widget handed to
// them.
class PrintDialog : public SweepFixture {
protected:
    // Delivers the key straight to the target and returns once it is handled, so a test can check
    // the result on the next line and the window need not be shown or active. A key the target
    // ignores travels on to its parents, as a real one would.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &event);
    }
    // Returns the item data in list order. Disabled entries are included, since the count and the
    // data of a combo box do not depend on whether an entry can be chosen.
    static QList<int> offered(const frmKKDruck& window) {
        QList<int> items;
        for (int i = 0; i < window.cmbDruckForm->count(); ++i)
            items << window.cmbDruckForm->itemData(i).toInt();
        return items;
    }
    // Joins the raw texts of both month boxes, so one comparison such as "1-6" covers the whole
    // range.
    static QString months(const frmKKDruck& window) {
        return window.txtMonatVon->text() + '-' + window.txtMonatBis->text();
    }
};

// The first window is built under the fixture's own clock and proposes 2027. The second must be
// built after the clock is moved, because the year is proposed during construction.
TEST_F(PrintDialog, ProposesNextYearInDecemberAndTheOpenRangeBeforeAnySettings) {
    frmKKDruck december;
    EXPECT_EQ(december.txtJahr->text(), "2027");
    EXPECT_EQ(december.txtKNRVon->text(), "[Erster]");
    EXPECT_EQ(december.txtKNRBis->text(), "[Letzter]");
    // The last day before December marks the edge: 30 November 2026 still proposes 2026.
    Clock::fix(QDateTime(QDate(2026, 11, 30), QTime(9, 0), Qt::UTC));
    frmKKDruck november;
    EXPECT_EQ(november.txtJahr->text(), "2026");
}

// The forms by language and user codes, in order; those whose print is not
// built are listed but cannot be chosen.
TEST_F(PrintDialog, OffersTheFormsOfTheFirmInOrder) {
    // The expected items are in display order, which is not numeric: with many codes 11 stands
    // between 6 and 7, and 28 follows 10. The price code is 58 even without any user code; in the
    // third case code 59 turns it into 59.
    const struct {
        int language;
        QList<int> codes;
        QList<int> items;
        const char* first;
        const char* cardBack;
        int priceCode;
    } cases[] = {
        {0, {}, {1, 2, 3, 4, 5, 9, 30}, "Kehrkartei Klein (6 Monate/Seite)", "Evidenz KK Rückseite", 58},
        {1,
         {56},
         {1, 2, 3, 4, 5, 9, 30},
         "documenti per pulizia - piccolo (6 mese/pagina)",
         "Evidenz Zandl Ansgar KK Rückseite",
         58},
        {0,
         {50, 63, 62, 52, 55, 16, 89, 59, 65},
         {1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 28, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30},
         "Kehrkartei Klein (6 Monate/Seite)",
         "Evidenz KK Rückseite",
         59},
        {0,
         {58},
         {1, 2, 3, 4, 5, 9, 25, 26, 30},
         "Kehrkartei Klein (6 Monate/Seite)",
         "Evidenz KK Rückseite",
         58},
    };
    for (const auto& c : cases) {
        // Language and codes must be in place before the window exists. The language is a global
        // that outlives each window, so it is set anew for every case.
        Globales::AktuelleSprache = c.language;
        userCodes(c.codes);
        frmKKDruck window;
        EXPECT_EQ(offered(window), c.items);
        EXPECT_EQ(window.cmbDruckForm->itemText(0), QString::fromUtf8(c.first));
        // Looked up by item data because the row moves: item 9 is at index 5 in the first case and
        // at index 9 in the third.
        EXPECT_EQ(window.cmbDruckForm->itemText(window.cmbDruckForm->findData(9)),
                  QString::fromUtf8(c.cardBack));
        EXPECT_EQ(window.PreisUserCode(), c.priceCode);
    }
    Globales::AktuelleSprache = 0;
    // Code 65 alone is enough to bring item 29 into the list. If it were missing, findData would
    // give -1 and the model no entry to dereference.
    userCodes({65});
    frmKKDruck window;
    // The combo box itself cannot tell whether a single entry is enabled; its standard item model
    // can.
    const auto* model = qobject_cast<const QStandardItemModel*>(window.cmbDruckForm->model());
    ASSERT_TRUE(model);
    for (int item : {1, 2, 5, 29, 3, 4, 30}) {
        const QStandardItem* entry = model->item(window.cmbDruckForm->findData(item));
        // Item 4 is the one without a print routine; its entry stays visible but disabled, with a
        // tooltip giving the reason.
        const bool built = item != 4;
        EXPECT_EQ(entry->isEnabled(), built) << item;
        EXPECT_EQ(entry->toolTip(), built ? QString() : QString::fromUtf8("noch nicht verfügbar")) << item;
    }
}

// The small card takes one half-year at a time; the large one the whole
// year; the delivery note any months.
TEST_F(PrintDialog, SetsTheMonthsByFormAndHalfYear) {
    frmKKDruck window;
    ASSERT_EQ(window.ItemData(), 1);
    EXPECT_EQ(months(window), "1-6");
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_FALSE(window.optMonat->isEnabled());
    // Clicking one half clears the other, and clicking the chosen half again falls back to the
    // other one. The small card is therefore never left without a half-year in this sequence.
    window.Check2->click();
    EXPECT_FALSE(window.Check1->isChecked());
    EXPECT_EQ(months(window), "7-12");
    window.Check2->click();
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_EQ(months(window), "1-6");
    EXPECT_TRUE(window.mnuProbe->isEnabled());
    EXPECT_TRUE(window.chkAlleLeistungenzaehlen->isEnabled());
    EXPECT_FALSE(window.chkUnberechnet->isEnabled());

    // The selection is asserted because the checks below would otherwise describe the previous
    // form. For the whole-year card both halves are ticked and locked.
    ASSERT_TRUE(window.WaehleDruckform(2));
    EXPECT_EQ(months(window), "1-12");
    EXPECT_FALSE(window.Check1->isEnabled());
    EXPECT_FALSE(window.Check2->isEnabled());
    EXPECT_TRUE(window.Check1->isChecked() && window.Check2->isChecked());

    ASSERT_TRUE(window.WaehleDruckform(3));
    EXPECT_TRUE(window.optMonat->isEnabled());
    EXPECT_FALSE(window.mnuProbe->isEnabled());
    EXPECT_TRUE(window.chkUnberechnet->isEnabled());
    // A click is ignored by a disabled button, so this step also relies on form 3 having enabled
    // the option. Free months and half-years exclude each other: opening one closes the other.
    window.optMonat->click();
    EXPECT_TRUE(window.txtMonatVon->isEnabled());
    EXPECT_FALSE(window.Check1->isEnabled());
    window.optJahr->click();
    EXPECT_FALSE(window.txtMonatVon->isEnabled());
    EXPECT_TRUE(window.Check1->isEnabled());
    EXPECT_EQ(months(window), "1-12");
}

TEST_F(PrintDialog, OpensTheTimedListsOptionsForItsFormOnly) {
    frmKKDruck window;
    EXPECT_FALSE(window.frameZeitangabe->isEnabled());
    ASSERT_TRUE(window.WaehleDruckform(30));
    EXPECT_TRUE(window.frameZeitangabe->isEnabled());
    EXPECT_TRUE(window.dtpUhrzeitVon->isEnabled());
    // With the same first and last day both time boxes close; they were open while the two dates
    // differed.
    window.dtpDatumBis->setDateTime(window.dtpDatumVon->dateTime());
    EXPECT_FALSE(window.dtpUhrzeitVon->isEnabled());
    EXPECT_FALSE(window.dtpUhrzeitBis->isEnabled());
    window.optZeitbedarfStamm->click();
    EXPECT_FALSE(window.txtZeitbedarf->isEnabled());
    // Text can still be set in a disabled box. The 25 is then handed over as the alternative,
    // while the main value is 0 because the master-data option is chosen.
    window.txtZeitbedarf->setText("25");
    const Zeitangabe settings = window.Zeitangaben();
    EXPECT_EQ(settings.Zeitbedarf, 0);
    EXPECT_EQ(settings.ZeitbedarfAlternativ, 25);
    // The times are still reported although their boxes are disabled by the equal dates.
    EXPECT_EQ(settings.UhrzeitersterTag, QTime(7, 30));
    EXPECT_EQ(settings.UhrzeitLetzterTag, QTime(17, 0));
    ASSERT_TRUE(window.WaehleDruckform(1));
    EXPECT_FALSE(window.frameZeitangabe->isEnabled());
}

// The toolbar's buttons name their keys; their tooltips the command.
TEST_F(PrintDialog, ButtonsNameTheirKeys) {
    frmKKDruck window;
    const struct {
        const char *key, *caption, *tip;
    } cases[] = {
        {"ESC", "Abbrechen ohne Drucken (Esc)", "Abbrechen ohne Drucken"},
        {"F1", "Hilfe (F1)", "Hilfe"},
        {"F4", "Drucken Kehrunterlagen (F4)", "Drucken Kehrunterlagen"},
        {"F5", "Selektion (F5)", "Selektion"},
        {"F11", "Speichern der Einstellungen (F11)", "Speichern der Einstellungen"},
    };
    for (const auto& c : cases) {
        QAction* button = window.button(c.key);
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
    }
}

// Opened in the main window's area, the window takes typed keys at once: a
// year typed right away replaces the proposed one, and the print form is a
// Tab away.
TEST_F(PrintDialog, ATypedYearReplacesTheProposedOneRightAfterOpening) {
    QMdiArea area;
    area.show();
    QApplication::setActiveWindow(&area);
    // Allocated on the heap because the sub-window created by the area takes ownership and deletes
    // it with the area.
    auto* window = new frmKKDruck;
    Globales::PrepareToShow(window); // as the program shows its windows
    area.addSubWindow(window)->show();
    // The keys come once the window has settled: its sub-window active and
    // the keyboard somewhere in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isAncestorOf(QApplication::focusWidget()); }));
    // The keys go to whichever widget has the focus, not to the year box by name, so this proves
    // where the focus starts. The old year must also be selected, or the digits would be added to
    // it instead of replacing it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2030"));
    EXPECT_EQ(window->txtJahr->text(), QStringLiteral("2030"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window->cmbDruckForm);
}

// F11 writes the settings, which the next window restores; the two check
// boxes that shared one key keep their own values.
TEST_F(PrintDialog, RestoresTheSettingsSavedWithF11) {
    {
        // The inner block destroys this window before the next is built, so the values found later
        // can come only from the saved settings.
        frmKKDruck window;
        ASSERT_TRUE(window.WaehleDruckform(3));
        window.txtKNRVon->setText("1000");
        window.txtNichtDrucken->setText("1010;2000-2999");
        // The two boxes get opposite values on purpose: under a shared key the later write would
        // make both come back equal.
        window.chkUnberechnet->setChecked(true);
        window.chkAlleLeistungenzaehlen->setChecked(false);
        window.dtpUhrzeit9->setTime(QTime(16, 45));
        press(&window, Qt::Key_F11);
    }
    frmKKDruck window;
    EXPECT_EQ(window.ItemData(), 3);
    EXPECT_EQ(window.txtKNRVon->text(), "1000");
    EXPECT_EQ(window.txtKNRBis->text(), "[Letzter]");
    EXPECT_EQ(window.txtNichtDrucken->text(), "1010;2000-2999");
    EXPECT_TRUE(window.chkUnberechnet->isChecked());
    EXPECT_FALSE(window.chkAlleLeistungenzaehlen->isChecked());
    EXPECT_EQ(window.dtpUhrzeit9->time(), QTime(16, 45));
}

// F4 prints the chosen form with the dialog's year, range, free lines,
// criteria and caller variables; excluded services leave the cards.
TEST_F(PrintDialog, PrintsTheCardsWithTheDialogsChoices) {
    // One card with one service must remain. Service 2500 falls in the excluded range 2000-2999,
    // customer 1001 fails the Graz criterion, and 1002 is marked as not to be printed.
    const qint64 customer = addSweepCustomer("1000", {{"Ort", "Graz"}});
    addPlan(customer, "1010", {{2, "K"}});
    addPlan(customer, "2500", {{2, "K"}});
    addPlan(addSweepCustomer("1001", {{"Ort", "Wien"}}), "1010", {{2, "K"}});
    addSweepCustomer("1002", {{"Ort", "Graz"}, {"KehrkarteiDrucken", false}});
    RecordedSweepJobs jobs;
    frmKKDruck window;
    window.txtZusatz1->setText("Zeile");
    window.txtNichtDrucken->setText("2000-2999");
    window.chkAkonto->setChecked(true);
    const QStringList sentences{"Ort ist Graz", "Name beginnt mit K", "Tour ist T1"};
    const QStringList fragments{"DS.Ort = 'Graz'", "DS.Name1 LIKE 'K%'",
                                "DS.KehrtourID = " + QString::number(tour)};
    for (int n = 0; n < 3; ++n) {
        // The condition and its readable sentence are stored under the same key, "#1" to "#3",
        // which keeps the two collections in step.
        window.ColWhere().Add(QStringLiteral("#%1").arg(n + 1), fragments[n]);
        window.ColText().Add(QStringLiteral("#%1").arg(n + 1),
                             clsTextItem{sentences[n], n + 1, std::nullopt});
    }
    // F4 prints also from the form list, where the window opens.
    window.show();
    window.cmbDruckForm->setFocus();
    // A combo box normally opens its list on F4, so the window has to take the key before the list
    // does.
    press(window.cmbDruckForm, Qt::Key_F4);
    const RecordedJob& job = jobs.only();
    ASSERT_EQ(job.cards.size(), 1) << interaction().messageTexts().join("|").toStdString();
    EXPECT_EQ(job.value(0, "Kunde.Nummer"), "1000");
    EXPECT_EQ(job.value(0, "Leistung.LNR1"), "1010");
    EXPECT_EQ(job.value(0, "Leistung.LNR2"), "");
    EXPECT_EQ(job.value(0, "Kehrkartei.Zusatzzeile1"), "Zeile ");
    EXPECT_EQ(job.value(0, "Jahr"), "2027");
    EXPECT_EQ(job.value(0, "DruckAkonto"), "T");
    EXPECT_EQ(job.value(0, "KundeVon"), "[Erster]");
    QStringList selection;
    for (int n = 1; n <= 9; ++n)
        selection << *job.value(0, QStringLiteral("Selektion%1").arg(n, 2, 10, QLatin1Char('0')));
    // All nine selection variables must be defined, the unused ones as empty text, since each
    // value is dereferenced above.
    EXPECT_EQ(selection, (QStringList{sentences[0], sentences[1], sentences[2], "", "", "", "", "", ""}));
}

// Entries the print cannot take are refused with a message; nothing prints.
TEST_F(PrintDialog, RefusesEntriesThePrintCannotTake) {
    // A printable customer exists, so an empty job list can come only from the refusal. The print
    // at the end confirms this.
    addPlan(addSweepCustomer("1000"), "1010", {{2, "K"}});
    RecordedSweepJobs jobs;
    frmKKDruck window;
    // The last case works against the default half-year: first month 9 is after last month 6.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {window.txtNichtDrucken, "1010;20x0", "\"20x0\" ist weder eine Nummer noch ein Bereich"},
        {window.txtJahr, "2027 OR 1=1", "das Jahr als ganze Zahl"},
        {window.txtMonatVon, "1.5", "den ersten Monat als ganze Zahl"},
        {window.txtMonatVon, "9", "Der erste Monat (9) liegt nach dem letzten Monat (6)."},
    };
    for (const auto& c : cases) {
        const QString before = c.box->text();
        c.box->setText(c.typed);
        // Clearing the record makes the count of one apply to this case alone. Restoring the box
        // afterwards keeps each case down to a single wrong entry.
        interaction().clear();
        window.StarteDruck(false);
        ASSERT_EQ(interaction().messageTexts().size(), 1) << c.typed;
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.message)))
            << interaction().messageTexts().first().toStdString();
        c.box->setText(before);
    }
    EXPECT_TRUE(jobs.jobs.isEmpty());
    window.StarteDruck(false);
    EXPECT_EQ(jobs.jobs.size(), 1);
}

// Shift+Ctrl+Alt arms the designer for the next print only; "Probedruck"
// prints the test card.
TEST_F(PrintDialog, OpensTheDesignerOnceAfterTheChordAndPrintsTheTestCard) {
    addSweepCustomer("1000");
    RecordedSweepJobs jobs;
    frmKKDruck window;
    const QString caption = window.windowTitle();
    // Sent to the year box rather than the window, so the chord has to work while a child widget
    // has the keyboard. The caption shows that the designer is armed, and the next print resets
    // it.
    press(window.txtJahr, Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window.windowTitle(), "FORMULARDESIGNER! " + caption);
    press(&window, Qt::Key_F4);
    EXPECT_EQ(window.windowTitle(), caption);
    press(&window, Qt::Key_F4);
    window.mnuProbe->trigger();
    // The jobs are in the order of the calls: designer, ordinary print, test card. The test card
    // is recognised by its first free line of 60 X.
    ASSERT_EQ(jobs.jobs.size(), 3);
    EXPECT_TRUE(jobs.jobs[0]->designed);
    EXPECT_EQ(jobs.jobs[0]->designed->title, "Kehrkartei");
    EXPECT_TRUE(jobs.jobs[1]->finished);
    EXPECT_EQ(jobs.jobs[1]->cards.size(), 1);
    ASSERT_EQ(jobs.jobs[2]->cards.size(), 1);
    EXPECT_EQ(jobs.jobs[2]->cards[0].value("Kehrkartei.Zusatzzeile1").content, QString(60, 'X'));
}

// The delivery note lists every planned month of the chosen months of the
// range; with "Nur unberechnete" only what the tariff has not reached.
TEST_F(PrintDialog, PrintsTheDeliveryNote) {
    ASSERT_TRUE(PdfText::available());
    userCodes({65});
    // The tariff has reached February 2026 for this customer, so March and April are still open;
    // September is open too but outside the months 3 to 4. The second customer is reached up to
    // December, so its March drops out.
    const qint64 open =
        addSweepCustomer("1000", {{"Name1", "Maier"}, {"TarifberJahr", 2026}, {"TarifberMonat", 2}});
    addPlan(open, "1010", {{3, "K"}, {4, "S"}, {9, "K"}});
    addPlan(addSweepCustomer("1001", {{"Name1", "Berechnet"}, {"TarifberJahr", 2026}, {"TarifberMonat", 12}}),
            "1020", {{3, "K"}});
    frmKKDruck window;
    ASSERT_TRUE(window.WaehleDruckform(29));
    window.txtJahr->setText("2026");
    window.optMonat->click();
    window.txtMonatVon->setText("3");
    window.txtMonatBis->setText("4");
    window.chkUnberechnet->setChecked(true);

    window.StarteDruck(false);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(interaction().messageTexts().first(),
              QString::fromUtf8("Für das Forumlar 'KKLieferschein' wurde noch keine Druckliste definiert!"));

    // Registered while the window is already open: the form is looked up at each print, so the
    // same window succeeds on the second attempt.
    registerShippedForm("KKLieferschein", "KKLieferschein.lst");
    const QString pdf = env.file("lieferschein.pdf");
    answerPrintToPdf(pdf);
    window.StarteDruck(false);
    // Collapsing the white space turns the column gaps into single blanks, which lets a whole row
    // be matched as one string.
    const QString text = PdfText::text(pdf).simplified();
    EXPECT_TRUE(text.contains("Lieferschein 2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("Maier")) << text.toStdString();
    EXPECT_TRUE(text.contains("3 1010 0 1 K")) << text.toStdString();
    EXPECT_TRUE(text.contains("4 1010 0 1 S"));
    EXPECT_FALSE(text.contains("9 1010"));
    EXPECT_FALSE(text.contains("Berechnet"));
}

} // namespace

namespace {

// The timed list takes the dialog's window; a window whose first day is
// after its last is refused before anything prints.
TEST_F(PrintDialog, RefusesAReversedWindowForTheTimedList) {
    addPlan(addSweepCustomer("1000"), "1010", {{2, "K"}});
    // The form is registered so that a missing form cannot be the cause of the refusal.
    clsFormulare().Add("Kehrliste mit Preis und Zeitangabe", "list.lst", true, "Kehrliste mit Preis und Zeitangabe");
    RecordedSweepJobs jobs;
    frmKKDruck window;
    ASSERT_TRUE(window.WaehleDruckform(30));
    window.dtpDatumVon->setDateTime(QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    window.dtpDatumBis->setDateTime(QDateTime(QDate(2026, 3, 8), QTime(23, 0)));
    window.StarteDruck(false);
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Das Datum Von liegt nach dem Datum Bis."});
    EXPECT_TRUE(jobs.jobs.isEmpty());
    // Equal days are the allowed limit: the window is refused only when the first day is later
    // than the last.
    window.dtpDatumBis->setDateTime(QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    window.StarteDruck(false);
    ASSERT_EQ(jobs.jobs.size(), 1);
    const QList<RecordedNames>& rows = jobs.only().rows;
    ASSERT_FALSE(rows.isEmpty());
    // 1E+100 is what an empty date shows as, so the first row must carry a real planned date.
    EXPECT_NE(rows.first().value("Liste.GeplantesDatum").content, "1E+100");
}

} // namespace
