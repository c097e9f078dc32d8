/*
 * Drives the frmDL_Ist window the way a user does and checks what it shows against what the tables
 * hold. open() takes the window from the WindowCatalog, entries go in through its grid model and
 * detail boxes, and press() sends commands by key name. Edits stay in the window's Modell() until
 * F11 or a Yes to the save question writes them. Message boxes and dialogs are answered through
 * interaction(), so an answer has to be queued before the key press that asks for it. The column
 * of a month is its number plus 10.
 */
#include "core/settings/clsFS.h"
#include "core/ui/DateInput.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "services/Install.h"
#include "services/IstLeistungenModel.h"
#include "services/clsDL_Ist.h"
#include "services/frmDL_Ist.h"
#include "services/frmDL_IstNeu.h"
#include "services/tests/support/ServicesFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kEditorYear = 2026; // the test clock's year

// Two customers: 100, invoiced and tariff-calculated up to March, with a
// sweep line (January invoiced, February not done) and 200 with one line.
class PerformedServicesEditor : public ServicesFixture {
protected:
    // The hooks are static and shared by the tests of a process. They are emptied before the two
    // modules install themselves, and again in the destructor, so that no test inherits another's
    // registrations.
    PerformedServicesEditor() {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        customers::install();
        services::install();
        exec("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (1, 'Hans');");
        hans = scalar("SELECT ID FROM GS").toLongLong();
        exec("INSERT INTO BA (BANummer, BAKurzText, BAText) VALUES ('10', 'KAM', 'Kamin');");
        // With billing kind 0 the grid is closed up to March, the last invoiced month. Tests that
        // need other limits update this DS row and open another window.
        first = addCustomer("100", {{"FaktJahr", kEditorYear},
                                    {"FaktMonat", 3},
                                    {"TarifberJahr", kEditorYear},
                                    {"TarifberMonat", 3},
                                    {"AbrechArt", 0},
                                    {"Stammgeselle", hans}});
        second = addCustomer("200");
        sweep = addPerformed(first, "1010", {{"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 2}});
        addPerformedMonth(sweep, kEditorYear, 1, "K", {{"Durchgefuehrt", true}, {"Fakturiert", true}});
        addPerformedMonth(sweep, kEditorYear, 2, "k");
        const qint64 other = addPerformed(second, "2020", {{"Gruppe", 1}, {"lfdNr", 0}, {"Z1", 1}});
        addPerformedMonth(other, kEditorYear, 6, "P", {{"Durchgefuehrt", true}});
    }
    ~PerformedServicesEditor() override {
        // The loop runs after each test although just one registers frmSchnellFaktur, so
        // unregister has to accept a name the catalog does not hold.
        for (const char* target : {"frmSchnellFaktur", "frmDL_Ist"})
            WindowCatalog::unregister(target);
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    // The catalog entry carries a factory that returns a bare pointer, and the unique_ptr takes
    // over ownership. The customer is passed as a property before show(), so that the window comes
    // up on the right one.
    std::unique_ptr<frmDL_Ist> open(qint64 customer) {
        const WindowCatalog::Target* target = WindowCatalog::find("frmDL_Ist");
        EXPECT_TRUE(target && target->window && target->presentation == WindowPresentation::Modal);
        std::unique_ptr<frmDL_Ist> window(qobject_cast<frmDL_Ist*>(target->window()));
        window->setProperty("KundenID", customer);
        window->show();
        return window;
    }

    // Selecting first makes the keystrokes replace the old text. Real key events also emit
    // textEdited, which setText does not.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Looks at row 0 only, which is the sweep line when customer 100 is open.
    static bool editable(frmDL_Ist& window, int monat) {
        return window.vsFlexDLIst->model()->flags(window.vsFlexDLIst->model()->index(0, monat + 10)) &
               Qt::ItemIsEditable;
    }
    // Reads the database and not the window, so it tells what has been saved. A missing row and a
    // Null both come back as an empty text, and column may be an SQL expression such as
    // Format(Datum, 'dd.mm').
    QString month(int monat, const QString& column = "IstVorgabe") {
        return scalar(QString("SELECT %1 FROM DLIstDetail WHERE ID_DLIst = %2 AND Jahr = %3 AND Monat = %4")
                          .arg(column)
                          .arg(sweep)
                          .arg(kEditorYear)
                          .arg(monat))
            .toString();
    }

    qint64 hans = 0, first = 0, second = 0, sweep = 0;
};

TEST_F(PerformedServicesEditor, EditsReachTheTablesOnlyBySavingAndSurvivePagingAndReopening) {
    auto window = open(first);
    // The two dates in the title are the last invoiced and the last tariff-calculated month, both
    // March here.
    EXPECT_TRUE(
        window->windowTitle().startsWith("IST-Leistungen von 100 Kunde 100  VKZ: (F/T) 3/2026 - 3/2026"));
    // The pointer is used again after paging to the other customer and back, so the test relies on
    // the window keeping the same grid model.
    QAbstractItemModel* grid = window->vsFlexDLIst->model();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(window->cmbGeselle->currentData().toLongLong(), hans); // the regular journeyman

    ASSERT_TRUE(grid->setData(grid->index(0, 17), "K")); // July: a new code is done with the line's units
    // The detail boxes edit the selected cell, so July has to be chosen before anything is typed
    // into them.
    window->ZelleWaehlen(0, 17);
    EXPECT_EQ(window->txtZaehler->text(), "2");
    type(window->txtZaehler, "3");
    type(window->txtDetPreis, "12,50");
    // The amount follows from quantity and price: 3 times 12,50 is 37,50.
    EXPECT_EQ(window->txtDetBetrag->text(), "37,50");
    window->DTPicker1->setText("15.07.2026");
    // setText does not finish an edit, so the signal that makes the window take over the date is
    // emitted by hand.
    emit window->DTPicker1->editingFinished();
    EXPECT_EQ(grid->headerData(17, Qt::Horizontal).toString().section('\n', 2), "15.07");
    EXPECT_EQ(grid->index(0, 42).data().toString(), "37,50"); // overall amount of the line
    EXPECT_TRUE(month(7).isEmpty());                          // nothing written yet

    window->press("F11");
    // The stored amount is a number and turns into text with a point and no trailing zero, unlike
    // the 37,50 on the screen.
    EXPECT_EQ(QStringList({month(7), month(7, "Z1"), month(7, "Betrag"), month(7, "Format(Datum, 'dd.mm')")}),
              QStringList({"K", "3", "37.5", "15.07"}));

    // F11 has just saved everything, so paging asks nothing here and no answer is queued.
    window->press("PGDN");
    EXPECT_EQ(window->Modell().KundeID(), second);
    EXPECT_TRUE(window->windowTitle().contains("200"));
    EXPECT_EQ(window->vsFlexDLIst->model()->rowCount(), 1);
    window->press("PGDN"); // at the last customer: stays, the direction closes
    EXPECT_EQ(window->Modell().KundeID(), second);
    EXPECT_FALSE(window->button("PGDN")->isEnabled());
    EXPECT_FALSE(window->button("SHIFTPGDN")->isEnabled());
    window->press("PGUP");
    EXPECT_EQ(window->Modell().KundeID(), first);
    EXPECT_TRUE(window->button("PGDN")->isEnabled());

    // Unsaved edits are dropped by closing, once the user says so.
    ASSERT_TRUE(grid->setData(grid->index(0, 18), "K"));
    interaction().answerMessage(MsgResult::No);
    window->press("ESC");
    EXPECT_EQ(interaction().messageTexts().last(), "Änderungen speichern?");
    EXPECT_TRUE(month(8).isEmpty());

    // Only a window opened afresh shows that July came from the tables and not from the model that
    // was edited.
    auto reopened = open(first);
    EXPECT_EQ(reopened->Modell().Leistung_Zaehler(sweep, 7), 3);
    EXPECT_EQ(reopened->Modell().Leistung_DetBetrag(sweep, 7).cents(), 3750);
}

// Leaving unsaved work asks "Änderungen speichern?": Ja stores it, Nein
// drops it, Abbrechen keeps the window and the work.
TEST_F(PerformedServicesEditor, LeavingUnsavedWorkAsksAndEachAnswerDoesWhatItSays) {
    // Each case is one way of leaving combined with one answer. ESC closes the window and PGDN
    // moves on to the next customer.
    struct Case {
        const char* leave; // the key that leaves the customer-year
        int answer;
        const char* stored; // July's date as stored afterwards
        bool stays;
    };
    const Case cases[] = {
        {"ESC", MsgResult::Yes, "12.07", false},   {"ESC", MsgResult::No, "", false},
        {"ESC", MsgResult::Cancel, "", true},      {"PGDN", MsgResult::Yes, "12.07", false},
        {"PGDN", MsgResult::No, "", false},        {"PGDN", MsgResult::Cancel, "", true},
    };
    // Gives July a done entry without date or journeyman, so that assigning has something to fill
    // in and the stored date tells whether the save took place.
    addPerformedMonth(sweep, kEditorYear, 7, "K", {{"Durchgefuehrt", true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leave) + " " + std::to_string(c.answer));
        // The Yes cases store a date and a journeyman. Clearing both puts July back to its
        // starting state for the next case.
        exec("UPDATE DLIstDetail SET Datum = Null, Geselle = Null");
        auto window = open(first);
        window->MonatWaehlen(7);
        window->dtpDatum->setText("12.7.26"); // typed, then assigned with the journeyman
        // The button assigns the date from dtpDatum and the selected journeyman to the chosen
        // month, in the model alone.
        window->findChild<QPushButton*>("cmdZuweisen")->click();
        EXPECT_EQ(window->Modell().Leistung_Datum(sweep, 7), QDate(kEditorYear, 7, 12));
        // Drops the messages recorded so far, so that the comparison below sees exactly the one
        // question.
        interaction().clear();
        interaction().answerMessage(c.answer);
        window->press(c.leave);
        EXPECT_EQ(interaction().messageTexts(), QStringList{"Änderungen speichern?"});
        EXPECT_EQ(month(7, "Format(Datum, 'dd.mm')"), c.stored);
        // Staying means both that the window is visible and that it shows the same customer: ESC
        // would break the first condition, PGDN the second.
        EXPECT_EQ(window->isVisible() && window->Modell().KundeID() == first, c.stays);
        if (c.stays) {
            EXPECT_EQ(window->Modell().Leistung_Datum(sweep, 7), QDate(kEditorYear, 7, 12)); // the work is kept
        }
    }
    // Nothing changed: leaving asks nothing.
    auto window = open(first);
    interaction().clear();
    window->press("ESC");
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(PerformedServicesEditor, TypingAndTheDoneBoxFollowTheCodeRules) {
    auto window = open(first);
    QAbstractItemModel* grid = window->vsFlexDLIst->model();
    struct Case {
        int monat;
        const char* typed;
        const char* code;
        bool done;
    };
    // The order matters, as the four cases act on the same month and each starts from the code the
    // one before left. The same "w" is done on the empty month and not done over "W".
    const Case cases[] = {
        {9, "w", "w", true}, // typed into an empty month: done although lower case
        {9, "W", "W", true},
        {9, "w", "w", false}, // over "W": not done
        {9, "", "", false},   // cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.monat) + c.typed);
        ASSERT_TRUE(grid->setData(grid->index(0, c.monat + 10), QString(c.typed)));
        EXPECT_EQ(grid->index(0, c.monat + 10).data().toString(), c.code);
        EXPECT_EQ(window->Modell().Leistung_Durchgefuehrt(sweep, c.monat), c.done);
    }
    window->ZelleWaehlen(0, 20); // October, empty
    window->chkDurchgefuehrtDetail->click();
    EXPECT_EQ(window->Modell().Leistung_Vorgabe(sweep, 10), "X");
    EXPECT_EQ(window->Modell().Leistung_Zaehler(sweep, 10), 2);
    // Unticking keeps the entry and turns its code to lower case, so X becomes x instead of the
    // month being emptied.
    window->chkDurchgefuehrtDetail->click();
    EXPECT_EQ(window->Modell().Leistung_Vorgabe(sweep, 10), "x");
    EXPECT_FALSE(window->Modell().Leistung_Durchgefuehrt(sweep, 10));
}

TEST_F(PerformedServicesEditor, TheBilledPeriodAndInvoicedMonthsRefuseEdits) {
    auto window = open(first);
    EXPECT_FALSE(editable(*window, 1));
    EXPECT_FALSE(editable(*window, 3)); // billed period, billing kind 0
    EXPECT_TRUE(editable(*window, 4));
    // Column 12 is February. It carries no invoice mark of its own but lies in the billed period,
    // which is enough to close the customer frame and the detail boxes.
    window->ZelleWaehlen(0, 12);
    EXPECT_FALSE(window->frameKunde->isEnabled());
    EXPECT_FALSE(window->txtDetPreis->isEnabled());
    window->ZelleWaehlen(0, 14);
    EXPECT_TRUE(window->frameKunde->isEnabled());
    EXPECT_TRUE(window->txtDetPreis->isEnabled());
    EXPECT_FALSE(window->chkFakturiertDetail->isEnabled()); // never by hand

    // With billing kind 2 the period no longer closes the grid and just the month's own invoice
    // mark does. The row is changed directly, so another window is opened to take it up.
    exec(QString("UPDATE DS SET AbrechArt = 2 WHERE ID = %1").arg(first));
    auto settled = open(first);
    EXPECT_FALSE(editable(*settled, 1)); // invoiced stays locked
    EXPECT_TRUE(editable(*settled, 2));
    // In the invoiced January the customer frame stays usable while the month's own boxes are
    // closed, so the two follow different conditions.
    settled->ZelleWaehlen(0, 11);
    EXPECT_TRUE(settled->frameKunde->isEnabled());
    EXPECT_FALSE(settled->txtDetPreis->isEnabled());
    EXPECT_FALSE(settled->chkDurchgefuehrtDetail->isEnabled());
    settled->MonatWaehlen(1);
    settled->press("F6"); // leaves the invoiced January alone
    EXPECT_EQ(settled->Modell().Leistung_Vorgabe(sweep, 1), "K");
    EXPECT_TRUE(settled->Modell().Leistung_Durchgefuehrt(sweep, 1));
}

TEST_F(PerformedServicesEditor, QuickInvoicesThatBookNothingGiveTheirJournalNumberBack) {
    // JournalSeite holds the last number drawn, so the next quick invoice gets 8.
    exec("UPDATE FS SET JournalSeite = 7");
    auto window = open(first);
    window->MonatWaehlen(4);
    // No window is registered under frmSchnellFaktur yet, so F4 ends in a message and draws no
    // number.
    window->press("F4");
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("noch nicht verfügbar"));
    interaction().clear();

    // A plain QDialog is enough because data passes through properties: Journalnummer and Monat go
    // in, and JournalnummerVerwendet comes back.
    WindowCatalog::registerWindow("frmSchnellFaktur", WindowPresentation::Modal, [] { return new QDialog; });
    QList<int> numbers;
    // Notes the number it was offered and rejects without setting JournalnummerVerwendet, which
    // tells the window that the number was not used.
    auto bookNothing = [&numbers](QDialog& dialog) {
        numbers << dialog.property("Journalnummer").toInt();
        EXPECT_EQ(dialog.property("Monat").toInt(), 4);
        return int(QDialog::Rejected);
    };
    interaction().answerDialog(bookNothing);
    interaction().answerDialog(bookNothing);
    window->press("F4");
    window->press("F4");
    // The first press draws 8 and puts the counter back to 7, so the second press draws 8 again.
    EXPECT_EQ(numbers, QList<int>({8, 8}));
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_FALSE(window->HaeltJournalnummer());

    // Another workstation draws meanwhile: the gap stays.
    interaction().answerDialog([](QDialog&) {
        // The window holds 8 while 9 is drawn elsewhere. Setting the counter back to 7 now would
        // hand out 9 a second time, so it has to stay at 9.
        EXPECT_EQ(clsFS().IncrementJournalNummer(), 9);
        return int(QDialog::Rejected);
    });
    window->press("F4");
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 9);

    // A booked number stays with the window for its next quick invoices.
    interaction().answerDialog([](QDialog& dialog) {
        dialog.setProperty("JournalnummerVerwendet", true);
        return int(QDialog::Accepted);
    });
    interaction().answerDialog(bookNothing);
    window->press("F4");
    window->press("F4");
    // The first dialog used number 10, and the second is offered the same one. Its rejection must
    // not return the number, as an invoice already carries it.
    EXPECT_EQ(numbers.last(), 10);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 10);

    // Before the last tariff-calculated month nothing opens.
    window->MonatWaehlen(2);
    window->press("F4");
    // The entries are 8, 8 and 10, since two of the dialogs recorded nothing. An unchanged size
    // shows that this F4 opened none.
    EXPECT_EQ(numbers.size(), 3);
}

TEST_F(PerformedServicesEditor, ANewServiceChecksItsNumberOnEveryConfirmation) {
    // The price list entry is in group 2, so the group expected in the form below can be told from
    // a default of 1.
    const qint64 entry = addEntry("1010", {{"Gruppe", 2}, {"Bezeichnung", "Kehrung"}});
    auto window = open(first);
    window->MonatWaehlen(2); // invoiced up to March: April is proposed
    interaction().answerDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<frmDL_IstNeu&>(dialog);
        form.show();
        // txtMonat counts from 0, so index 3 is April, the first month after the invoiced ones.
        EXPECT_EQ(form.txtMonat[3]->text(), "o");
        // Each failed confirmation leaves the form open with a status text and boolOK false: first
        // for a number missing from the price list, then for one that is too short.
        form.cmbLNR->setEditText("9999");
        form.button("ENTER")->trigger();
        EXPECT_EQ(form.StatusText(), "Diese Leistungsnummer kann nicht zugeordnet werden!");
        form.cmbLNR->setEditText("10");
        form.button("ENTER")->trigger();
        EXPECT_TRUE(form.StatusText().startsWith("Bitte geben Sie hier die 4-stellige"));
        EXPECT_FALSE(form.boolOK());
        form.cmbLNR->setEditText("1010");
        EXPECT_TRUE(form.CheckLNR()); // leaving the box proposes the entry's group
        form.txtAnzahl->setText("2");
        form.txtPreis->setText("10,00");
        form.txtZuschlag->setText("10,0");
        form.txtMonat[3]->setText("K");
        form.button("ENTER")->trigger();
        EXPECT_TRUE(form.boolOK());
        EXPECT_EQ(form.cmbGruppe->currentText(), "2");
        // 2 units at 10,00 make 20,00. The surcharge is entered as a percentage, so 10,0 adds 2,00
        // and the amount becomes 22,00.
        EXPECT_EQ(form.Werte().Betrag.cents(), 2200);
        EXPECT_EQ(form.Werte().Zuschlag.cents(), 200);
        // The confirmed form has already set its result, and returning it lets the window go on as
        // if the user had pressed ENTER.
        return form.result();
    });
    window->press("F3");
    EXPECT_EQ(scalar(QString("SELECT PL_ID & '/' & Gruppe & '/' & Betrag & '/' & Zuschlag FROM DLIst "
                             "WHERE KundenNr = %1 AND ID <> %2")
                         .arg(first)
                         .arg(sweep))
                  .toString(),
              QString("%1/2/22/2").arg(entry));
    // The open window shows the new line without being opened again.
    EXPECT_EQ(window->vsFlexDLIst->model()->rowCount(), 2);

    window->MonatWaehlen(12);
    // With the year invoiced up to December no month is left that a new service could be proposed
    // for.
    exec(QString("UPDATE DS SET FaktMonat = 12 WHERE ID = %1").arg(first));
    auto billedYear = open(first);
    billedYear->press("F3"); // only beeps: no dialog is asked for
}

TEST_F(PerformedServicesEditor, TheCustomerBoxWritesTheCustomerRowAndGeheZuKundeMoves) {
    setRegion(0, 4); // Oberösterreich shows the object-fee divisor
    auto window = open(first);
    EXPECT_FALSE(window->txtTeiler->isHidden());
    // The customer boxes write to the DS row as soon as they change; the query below finds the
    // values although F11 was never pressed.
    window->chkNichtAbrechnen->click();
    window->chkBarzahler->click();
    window->txtTeiler->setText("150");
    // The divisor is checked when the box loses focus. Sending the event directly triggers that
    // without depending on which widget really has the focus.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window->txtTeiler, &tab);
    EXPECT_EQ(window->txtTeiler->text(), "99,00"); // the bound
    EXPECT_EQ(
        scalar(QString("SELECT NichtAbrechnen & '/' & Barzahler & '/' & TE FROM DS WHERE ID = %1").arg(first))
            .toString(),
        "-1/-1/99");

    window->GeheZuKunde(second);
    EXPECT_EQ(window->Modell().KundeID(), second);
    EXPECT_EQ(window->txtKNRVon->text(), "200");
    // The box was ticked for the first customer, so it has to be clear after moving: the setting
    // belongs to the customer and not to the window.
    EXPECT_FALSE(window->chkNichtAbrechnen->isChecked());

    setRegion(0, 1);
    auto vienna = open(first);
    EXPECT_TRUE(vienna->txtTeiler->isHidden());
}

TEST_F(PerformedServicesEditor, ANewServiceNeedsConstructionTypesAndAPriceList) {
    auto window = open(first);
    window->MonatWaehlen(5);
    const qint64 lines = count("DLIst");
    // The order counts: BA still has its row in the first pass, whereas both tables are empty in
    // the second. Expecting the BA message then means that construction types are checked before
    // the price list.
    for (const char* missing : {"PL", "BA"}) {
        exec(QString("DELETE FROM %1").arg(missing));
        interaction().clear();
        // Returns the dialog's own result right after showing it, so that a form which gives up on
        // opening ends the command and adds no line.
        interaction().answerDialog([](QDialog& dialog) {
            dialog.show();
            return dialog.result();
        });
        window->press("F3");
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().startsWith(QString::fromUtf8(
            QLatin1String(missing) == "BA" ? "Sie haben keine Bauarten angelegt."
                                           : "Sie haben keine Leistungen in der Preisliste")));
        EXPECT_EQ(count("DLIst"), lines);
    }
}

TEST_F(PerformedServicesEditor, TheCustomerEditorOpensItOnItsCustomer) {
    auto editor = std::make_unique<frmDSDetail>();
    clsDS customers;
    editor->BaseObject(&customers);
    // The editor works on this clsDS through the pointer it was given, so the key has to be set
    // before Load.
    customers.KundeID(long(second));
    editor->Load();
    qint64 shown = 0;
    interaction().answerDialog([&shown](QDialog& dialog) {
        // A different dialog gives a null pointer, which fails the check and returns early instead
        // of being dereferenced.
        auto* window = qobject_cast<frmDL_Ist*>(&dialog);
        EXPECT_TRUE(window);
        if (!window)
            return 0;
        window->show();
        shown = window->Modell().KundeID();
        EXPECT_EQ(window->vsFlexDLIst->model()->rowCount(), 1);
        return 0;
    });
    // The queued answer runs while the command is being carried out, so shown is filled by the
    // time it returns.
    editor->Command("SHIFTF7");
    EXPECT_EQ(shown, second);
}

} // namespace

// A firm without journeymen is told so and the window closes; what its
// never-shown date picker held must not become the next start's date.
TEST_F(PerformedServicesEditor, AWindowClosedForLackOfJourneymenKeepsTheRememberedDate) {
    {
        auto window = open(first);
        // Closing this window is what stores 7 April as the date to start with next time.
        window->dtpDatum->setDate(QDate(kEditorYear, 4, 7));
        window->close();
    }
    // Customer 100 still names Hans as regular journeyman, so that reference is removed before his
    // row is deleted.
    exec("UPDATE DS SET Stammgeselle = NULL");
    exec("DELETE FROM GS");
    interaction().clear();
    {
        auto turnedAway = open(first);
        // Runs the event loop once, so that work queued while opening, such as closing the window,
        // is done before the checks.
        QTest::qWait(0);
        EXPECT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_FALSE(turnedAway->isVisible());
    }
    // A journeyman has to exist again, or this window would be turned away as well.
    exec("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (2, 'Sepp');");
    auto window = open(first);
    EXPECT_EQ(window->dtpDatum->date(), QDate(kEditorYear, 4, 7));
}
