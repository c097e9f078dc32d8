/*
 * Drives the planned-services window, the month shift behind it and the customer editor's way into
 * it, as a user would by keys and typed fields. The fixture installs the customer and service
 * modules and fills in two customers with plans; a test then opens the window through the catalog,
 * acts on it and reads the outcome back from the tables by SQL. Message boxes and nested dialogs
 * are answered from a queue, so an answer has to be queued before the action that raises the
 * question. What was asked is recorded and checked afterwards by text and by count.
 */
#include "core/base/Clock.h"
#include "core/settings/clsOption.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/frmInfo.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "services/Install.h"
#include "services/clsDL_Soll.h"
#include "services/frmDL_Soll.h"
#include "services/frmMonatVerschieben.h"
#include "services/tests/support/ServicesFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>

namespace {

// The plans are laid out for the month shift from 3 to 5: 1010 has March but not May, 2020 has
// both, and 3030 has neither. The second customer also has a 1010 in March, so a change that leaks
// across customers shows up.
class PlanEditor : public ServicesFixture {
protected:
    PlanEditor() {
        // The hooks are reset before the modules install themselves and again in the destructor,
        // so what one test registers does not carry over into the next.
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        customers::install();
        services::install();
        addEntry("1010", {{"Gruppe", 1}});
        addEntry("2020", {{"Gruppe", 1}});
        exec("INSERT INTO BA (BANummer, BAKurzText, BAText) VALUES ('10', 'KAM', 'Kamin');");
        customer = addCustomer("100", {{"AbrechArt", 0}});
        other = addCustomer("200", {{"AbrechArt", 0}});
        sweep = addPlan(customer, "1010", {{3, "K"}, {6, "K"}});
        occupied = addPlan(customer, "2020", {{3, "P"}, {5, "P"}});
        untouched = addPlan(customer, "3030", {{4, "K"}});
        addPlan(other, "1010", {{3, "K"}});
        // Switches off the information window that otherwise comes up when the editor opens; the
        // test that wants to see it turns the option on again.
        clsOption().LetShowNextTime("Leistungen", false);
    }
    ~PlanEditor() override {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    // Gets the window from the catalog and checks that it is registered as modal. The customer
    // goes in as a property before show(), and id 0 opens the window stand-alone. The caller owns
    // the result, so the window dies with the test's variable.
    std::unique_ptr<frmDL_Soll> open(qint64 id) {
        const WindowCatalog::Target* target = WindowCatalog::find("frmDL_Soll");
        EXPECT_TRUE(target && target->window && target->presentation == WindowPresentation::Modal);
        std::unique_ptr<frmDL_Soll> window(qobject_cast<frmDL_Soll*>(target->window()));
        window->setProperty("KundenID", id);
        window->show();
        return window;
    }
    // Reads the plan back from the table as "month:code" items in month order, such as "3:K 6:K".
    // Months 0 to 12 are asked for one by one; a month without a row gives a null value and is
    // left out.
    QString months(qint64 sollId) {
        QStringList items;
        for (int m = 0; m <= 12; ++m) {
            const QVariant code =
                scalar(QString("SELECT SollVorgabe FROM DLSollDetail WHERE ID_DLSOLL = %1 AND Monat = %2")
                           .arg(sollId)
                           .arg(m));
            if (!code.isNull())
                items << QString("%1:%2").arg(m).arg(code.toString());
        }
        return items.join(' ');
    }

    // These are database ids, not customer or service numbers: the customer numbered 100 is
    // reached through the id in customer.
    qint64 customer = 0, other = 0, sweep = 0, occupied = 0, untouched = 0;
};

TEST_F(PlanEditor, TheMonthShiftMovesEveryFreeServiceInOneGo) {
    struct Case {
        int von, bis;
        bool result;
        const char* sweepMonths;
        const char* occupiedMonths;
        const char* numbers;
    };
    // The cases run in this order on the same data, each starting from what the one before left.
    // The shift from 3 to 5 leaves 1010 with 5 and 6, which is why the shift from 5 to 7 can then
    // move the May of both 1010 and 2020.
    const Case cases[] = {
        {3, 3, false, "3:K 6:K", "3:P 5:P", ""},
        {0, 5, false, "3:K 6:K", "3:P 5:P", ""},    // month 0 neither source nor target
        {3, 5, true, "5:K 6:K", "3:P 5:P", "1010"}, // 2020 keeps its March: May is taken
        {5, 7, true, "6:K 7:K", "3:P 7:P", "1010 2020"},
    };
    clsDL_Soll plan;
    plan.InitializeForDS(customer);
    // Shared by all calls on purpose: the last case expects "1010 2020" and not "1010 1010 2020",
    // so a call has to start the list afresh.
    QStringList numbers;
    bool changed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 -> %2").arg(c.von).arg(c.bis).toStdString());
        EXPECT_EQ(plan.Monatverschieben(c.von, c.bis, numbers, changed), c.result);
        EXPECT_EQ(months(sweep), c.sweepMonths);
        EXPECT_EQ(months(occupied), c.occupiedMonths);
        EXPECT_EQ(numbers.join(' '), c.numbers);
        EXPECT_EQ(changed, !numbers.isEmpty());
    }
    EXPECT_EQ(months(untouched), "4:K");
    EXPECT_EQ(count("DLSollDetail", "Monat = 3"), 2); // 2020 and the other customer's

    // The dialog: presets (0 is the current month), confirmation, cancel.
    for (const bool confirm : {true, false}) {
        frmMonatVerschieben dialog;
        // Only the source month is preset, so the target falls back to the current month.
        dialog.MonatVon(3);
        dialog.show();
        EXPECT_EQ(dialog.dtpMonatVon->date(), QDate(Clock::today().year(), 3, 1));
        EXPECT_EQ(dialog.dtpMonatBis->date().month(), Clock::today().month());
        dialog.dtpMonatBis->setDate(QDate(Clock::today().year(), 8, 1));
        dialog.press(confirm ? "ENTER" : "ESC");
        EXPECT_EQ(dialog.OK(), confirm);
        if (confirm) {
            EXPECT_EQ(std::pair(dialog.MonatVon(), dialog.MonatBis()), std::pair(3, 8));
        }
    }
}

TEST_F(PlanEditor, OpenedForACustomerItSavesAndAsksForTheRegenerationOnceWhenLeaving) {
    // The plan's group now differs from the 1 in its price list entry, so the save below shows
    // whether the stored group survives or is overwritten from the list.
    exec(QString("UPDATE DLSoll SET Gruppe = 3 WHERE ID = %1").arg(sweep));
    clsOption().LetShowNextTime("Leistungen", true);
    QString information;
    // Has to be in place before open(), since the information window appears while the editor is
    // opening. The callback stands in for the user: it keeps the text and closes the dialog with
    // 0.
    interaction().answerDialog([&information](QDialog& dialog) {
        if (auto* info = dynamic_cast<frmInfo*>(&dialog))
            information = info->TextToShow();
        return 0;
    });
    auto window = open(customer);
    EXPECT_TRUE(information.startsWith("Im Fenster 'Soll-Leistungen'"));
    // Drops the recorded information window, so the message count further down starts at zero.
    interaction().clear();
    EXPECT_FALSE(window->frameKunde->isVisible());
    EXPECT_EQ(window->VSFlexDLSoll->model()->rowCount(), 3);
    QAbstractItemModel* list = window->VSFlexDLSoll->model();
    // Looks the service up by its number in column 1, so the test does not depend on the sort
    // order of the list.
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->index(row, 1).data().toString() == "1010")
            window->ZeileWaehlen(row);
    EXPECT_EQ(window->cmbLNR->currentText(), "1010");
    EXPECT_EQ(window->cmbGruppe->currentText(), "3");
    window->txtMonat[9]->setText("K");
    window->press("F11");
    EXPECT_EQ(months(sweep), "3:K 6:K 9:K");
    EXPECT_EQ(scalar(QString("SELECT Gruppe FROM DLSoll WHERE ID = %1").arg(sweep)).toInt(), 3); // kept
    // Still true right after a successful save: it stands for changes whose regeneration question
    // is due, not for unsaved fields.
    EXPECT_TRUE(window->Geaendert());

    // Paging away from the changed customer raises the question. No declines the regeneration but
    // does not hold the window back, so the next customer is shown.
    interaction().answerMessage(MsgResult::No);
    window->press("PGDN");
    EXPECT_EQ(window->KundeID(), other);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Die Soll-Leistungen dieses Kunden wurden verändert."));
    window->press("PGUP");
    window->press("ESC");
    EXPECT_EQ(interaction().messageTexts().size(), 1); // not asked again
}

TEST_F(PlanEditor, ANewServiceWithATakenRunningNumberGetsTheNextFreeOne) {
    auto window = open(customer);
    window->press("F3");
    // Id 0 marks a service that has no row yet.
    EXPECT_EQ(window->txtID->text(), "0");
    EXPECT_EQ(window->cmbGruppe->currentText(), "1");
    window->cmbLNR->setEditText("1010");
    window->txtMonat[2]->setText("K");
    interaction().answerMessage(MsgResult::OK);
    // The customer already has a 1010 under the running number in the form. The save is refused,
    // writes nothing and puts the next free number, 1, into the field, so the F12 below succeeds
    // without further typing.
    EXPECT_FALSE(window->SollLeistungSpeichern());
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith("Es gibt bereits eine Leistung"));
    EXPECT_EQ(window->txtLfNr->text(), "1");
    EXPECT_EQ(count("DLSoll", QString("KundenNr = %1").arg(customer)), 3);
    window->press("F12");
    EXPECT_EQ(count("DLSoll", QString("KundenNr = %1 AND LNR = '1010' AND lfdNr = 1").arg(customer)), 1);
    EXPECT_EQ(window->txtID->text(), "0"); // ready for the next one

    // F6 on the fields of a new service deletes nothing.
    const qint64 before = count("DLSoll");
    window->press("F6");
    EXPECT_EQ(count("DLSoll"), before);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Bitte wählen Sie zuerst"));

    window->cmbLNR->setEditText("99");
    EXPECT_FALSE(window->SollLeistungSpeichern());
    EXPECT_TRUE(window->StatusText().startsWith("Bitte geben Sie hier die 4-stellige"));
    // Answers are used up in the order they are queued. ESC first asks about the fields still
    // holding the refused "99", then about the regeneration, which is due because F12 stored a new
    // service.
    interaction().answerMessage(MsgResult::No); // the typed fields are not kept
    interaction().answerMessage(MsgResult::No); // the re-generation question on closing
    window->press("ESC");
    EXPECT_TRUE(interaction().messageTexts().contains("Änderungen speichern?"));
}

// Typed fields of a planned service are never dropped without a word:
// Abbrechen stays on the service, Ja stores it before the next row shows.
TEST_F(PlanEditor, LeavingTypedFieldsAsksFirst) {
    auto window = open(customer);
    ASSERT_GE(window->VSFlexDLSoll->model()->rowCount(), 2);
    window->txtMonat[5]->setText("K");
    interaction().answerMessage(MsgResult::Cancel);
    // Moving the current row acts like a click on another service. Cancel has to put the selection
    // back on row 0 with the typed code intact.
    window->VSFlexDLSoll->setCurrentIndex(window->VSFlexDLSoll->model()->index(1, 0));
    EXPECT_EQ(window->VSFlexDLSoll->currentIndex().row(), 0);
    EXPECT_EQ(window->txtMonat[5]->text(), "K");

    interaction().answerMessage(MsgResult::Yes);
    window->VSFlexDLSoll->setCurrentIndex(window->VSFlexDLSoll->model()->index(1, 0));
    EXPECT_EQ(interaction().messageTexts().count("Änderungen speichern?"), 2);
    // The seeded May code of 2020 is a P, so the one K in May can only be the code typed here,
    // whichever service row 0 holds.
    EXPECT_EQ(count("DLSollDetail", "Monat = 5 AND SollVorgabe = 'K'"), 1);

    interaction().answerMessage(MsgResult::No); // the re-generation question on closing
    window->press("ESC"); // nothing typed since: no question about changes
    EXPECT_EQ(interaction().messageTexts().count("Änderungen speichern?"), 2);
}

TEST_F(PlanEditor, StandAloneItStartsOnTheFirstCustomerAndPagesToTheLast) {
    auto window = open(0);
    EXPECT_TRUE(window->frameKunde->isVisible());
    EXPECT_EQ(window->KundeID(), customer);
    EXPECT_TRUE(window->windowTitle().startsWith("SOLL-Leistungen von 100 Kunde 100  VKZ: (F/T)"));
    window->press("PGDN");
    EXPECT_EQ(window->KundeID(), other);
    EXPECT_EQ(window->txtKNR->text(), "200");
    // Already on the last customer: the window stays there and its button is disabled.
    window->press("PGDN");
    EXPECT_EQ(window->KundeID(), other);
    EXPECT_FALSE(window->button("PGDN")->isEnabled());
    window->txtKNR->setText("100");
    // Setting the text alone loads nothing. The focus event is sent directly, so the test does not
    // depend on the window having real keyboard focus.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason); // leaving the box loads the customer typed
    QApplication::sendEvent(window->txtKNR, &tab);
    EXPECT_EQ(window->KundeID(), customer);
}

TEST_F(PlanEditor, TheCustomerEditorOpensItOnItsCustomer) {
    auto editor = std::make_unique<frmDSDetail>();
    clsDS customers;
    editor->BaseObject(&customers);
    customers.KundeID(long(other));
    editor->Load();
    QString caption;
    // Runs while Command("F7") is still waiting for the dialog, so the window is checked in here
    // and only its caption is carried out.
    interaction().answerDialog([&caption](QDialog& dialog) {
        auto* window = qobject_cast<frmDL_Soll*>(&dialog);
        EXPECT_TRUE(window);
        // EXPECT_TRUE does not stop the callback, so a dialog of another type has to be turned
        // away before it is used.
        if (!window)
            return 0;
        window->show();
        caption = window->windowTitle();
        EXPECT_EQ(window->KundeID(), window->property("KundenID").toLongLong());
        EXPECT_EQ(window->VSFlexDLSoll->model()->rowCount(), 1);
        return 0;
    });
    editor->Command("F7");
    EXPECT_TRUE(caption.startsWith("Soll-Leistungen von '200"));
}

} // namespace
