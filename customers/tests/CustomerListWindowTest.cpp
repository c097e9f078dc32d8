/*
 * Drives the customer list window as a user would, with keys, commands and dialogs, and checks the
 * record count, the caption and the messages that follow. Answers to dialogs are queued
 * beforehand, because the call that opens a dialog does not return until it has been answered. A
 * selection shows in two places, the count and the caption prefix, so the tests compare both.
 * Messages collect in interaction() until they are cleared, which decides the index at which a
 * test has to look.
 */
#include "core/base/ProcessValues.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "customers/frmDSLeistungVorgabe.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>

namespace {

class CustomerListWindow : public CustomerFixture {
protected:
    CustomerListWindow() {
        maier = addCustomer("100", "Maier", {{"PLZ", "8010"}});
        addCustomer("101", "Huber");
        addCustomer("99", "Berger");
        // Opened after the customers are stored, so that its first reading of the list already
        // finds all three.
        window = new frmDS;
    }
    // Some tests close the window themselves. The QPointer is null once the window is deleted, so
    // it is closed here just when it still exists.
    ~CustomerListWindow() override {
        if (window)
            window->close();
    }

    // Answers the criteria dialog with the given fragment (none: cleared).
    void answerCriteria(const QString& fragment, const QString& sentence) {
        interaction().answerDialog([fragment, sentence](QDialog& dialog) {
            // A dialog of another type is rejected, and the test then fails on its expectations.
            auto* criteria = dynamic_cast<frmKriterienauswahl*>(&dialog);
            if (!criteria)
                return int(QDialog::Rejected);
            WhereCollection where;
            TextItemCollection texts;
            // Condition and sentence are entered under the same key "#1", which ties them
            // together. With an empty fragment both collections stay empty, and the dialog is
            // still accepted: that is how a selection is removed.
            if (!fragment.isEmpty()) {
                where.Add("#1", fragment);
                texts.Add("#1", clsTextItem{sentence, 1, std::nullopt});
            }
            criteria->SetColWhere(where);
            criteria->SetColText(texts);
            // No button is pressed here, so the handler has to call Apply itself before it reports
            // the dialog as accepted.
            criteria->Apply();
            return int(QDialog::Accepted);
        });
    }

    // sendEvent delivers the key at once and straight to the window, whichever widget has the
    // focus. Whatever the key sets off, dialogs included, is finished when press() returns.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(window, &event);
    }

    long maier = 0;
    QPointer<frmDS> window;
};

TEST_F(CustomerListWindow, CriteriaSelectionSetsAndRemovesTheCaptionPrefix) {
    EXPECT_EQ(window->RecordCountText(), "   3 Datensätze ");
    const QString caption = window->windowTitle();

    // Compared as text, '101' and '99' are both >= '101', so two of the three customers remain.
    answerCriteria("DS.KNR >= '101'", "Kundennummer ab 101");
    window->SelectByCriteria();
    EXPECT_EQ(window->RecordCountText(), "   2 Datensätze ");
    EXPECT_EQ(window->windowTitle(), "SELEKTION AKTIV! " + caption);
    EXPECT_EQ(window->ColText().Count(), 1); // kept for the next dialog and the prints

    // No customer has the number 'x'. An empty result must leave the earlier selection of two rows
    // standing, together with its caption.
    answerCriteria("DS.KNR = 'x'", "nichts");
    window->SelectByCriteria();
    EXPECT_EQ(interaction().messageTexts().value(0), "Die Abfrage lieferte KEIN Ergebnis!!");
    EXPECT_EQ(window->RecordCountText(), "   2 Datensätze "); // previous selection kept
    EXPECT_EQ(window->windowTitle(), "SELEKTION AKTIV! " + caption);

    answerCriteria(QString(), QString());
    window->SelectByCriteria();
    EXPECT_EQ(window->RecordCountText(), "   3 Datensätze ");
    EXPECT_EQ(window->windowTitle(), caption);
}

TEST_F(CustomerListWindow, EmptyServiceSelectionResetsToAllInNumberOrder) {
    const QString caption = window->windowTitle();
    // Puts a selection in force first, so that there is something for the reset to undo.
    window->ApplySelection("WHERE DS.KNR = '101'", true);
    EXPECT_EQ(window->customers().Count(), 1);
    EXPECT_TRUE(window->windowTitle().startsWith("SELEKTION AKTIV! "));
    // The services dialog is left through Abbrechen with no service chosen. The window then goes
    // back to all customers instead of keeping the selection on 101.
    interaction().answerDialog([](QDialog& dialog) {
        auto* services = dynamic_cast<frmDSLeistungVorgabe*>(&dialog);
        if (services)
            services->Abbrechen();
        return int(QDialog::Rejected);
    });
    window->SelectByServices();
    EXPECT_EQ(window->customers().Count(), 3);
    EXPECT_EQ(window->customers().Sortierung(), "ORDER BY DS.KNR ASC");
    EXPECT_EQ(window->windowTitle(), caption);
}

// A selection whose statement fails is told as it failed, not as one that
// found nobody; the list keeps what it showed.
TEST_F(CustomerListWindow, AFailingSelectionShowsItsFailure) {
    // The division by zero fails when the database evaluates the condition. Exactly one message is
    // expected, so the text for an empty result must not follow the error.
    window->ApplySelection("WHERE (DS.ID Mod 0) = 0", true);
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(messages[0].contains("Division durch Null")) << qPrintable(messages[0]);
    EXPECT_EQ(window->customers().Count(), 3);
    EXPECT_FALSE(window->windowTitle().startsWith("SELEKTION AKTIV! "));
}

TEST_F(CustomerListWindow, EscClearsTheFilterBeforeItCloses) {
    // Set directly on the recordset, so the first Esc finds a filter to clear and leaves the
    // window open; the second finds none and closes it.
    ASSERT_TRUE(window->customers().Filter("DS.KNR = '100'"));
    press(Qt::Key_Escape);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->RecordCountText(), "   3 Datensätze ");
    press(Qt::Key_Escape);
    // The closed window is deleted by a deferred event. No event loop is running in the test, so
    // the event is carried out here; otherwise the QPointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(CustomerListWindow, DesignerModeSwitchesTheTextExportToTheMergeFile) {
    const QString caption = window->windowTitle();
    // The mode is on after two presses and the prefix stands once in the caption, so the shortcut
    // is not a plain on/off toggle.
    press(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(window->DesignerMode());
    EXPECT_EQ(window->windowTitle(), "FORMULARDESIGNER! " + caption);

    const QString path = env.file("Kunden.txt");
    interaction().answerFile(path);
    press(Qt::Key_F8);
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Der Export der Kundendateien nach '" + path + "' ist vollständig!");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These two bytes are the byte order mark of UTF-16 in little-endian order.
    EXPECT_TRUE(file.readAll().startsWith("\xFF\xFE")); // the print-merge file
    EXPECT_TRUE(window->DesignerMode());                // the export leaves it on

    interaction().clear();
    interaction().answerFile(QString()); // cancelled: nothing happens
    window->TextExport();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(CustomerListWindow, CountFollowsANewCustomerSavedFromTheEditor) {
    // Stands in for the detail editor that F3 opens. It offers two input fields whose tags name
    // the table and column, and CreateFromForm takes the new record from them.
    CustomerHooks::SetDetailEditorHook([](clsDS& customers, bool isNew) {
        ASSERT_TRUE(isNew);
        QWidget form;
        auto* knr = new QLineEdit("102", &form);
        knr->setObjectName("txtKNR");
        knr->setProperty("tag", "DB;DS;KNR;A");
        auto* name = new QLineEdit("Neumann", &form);
        name->setProperty("tag", "DB;DS;NAME1;A");
        customers.FormControls({knr, name});
        EXPECT_TRUE(customers.CreateFromForm());
        // The line edits are destroyed with the form when the hook ends, so they have to be taken
        // back from the recordset before that.
        customers.FormControls({});
    });
    press(Qt::Key_F3);
    EXPECT_EQ(window->RecordCountText(), "   4 Datensätze ");
    // The hook is global and would otherwise still be called in later tests.
    CustomerHooks::Reset();
}

TEST_F(CustomerListWindow, DeleteAsksAndNeedsAMarkedCustomer) {
    interaction().answerMessage(MsgResult::No);
    press(Qt::Key_F6);
    EXPECT_EQ(window->customers().Count(), 3);

    // Clearing the selection alone can leave a current row behind, so the current index is removed
    // as well.
    window->grid()->clearSelection();
    window->grid()->setCurrentIndex(QModelIndex());
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    press(Qt::Key_F6);
    // Index 0 holds the question answered with Yes. The hint follows at index 1, so the window
    // asks first and looks for a marked customer afterwards.
    EXPECT_EQ(interaction().messageTexts().value(1),
              "Sie müssen vorher einen Kunden markieren, den Sie löschen möchten!");
}

// Without a current customer F9 must open nothing at all, neither a dialog nor a message.
TEST_F(CustomerListWindow, InfoLinesNeedASelectedCustomer) {
    window->grid()->clearSelection();
    window->grid()->setCurrentIndex(QModelIndex());
    press(Qt::Key_F9);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(CustomerListWindow, ContactExportWritesACardPerListedCustomer) {
    Globales::AktuelleSprache = 0;
    EXPECT_TRUE(window->ContactExport());
    EXPECT_EQ(interaction().messageTexts().last(), "Der Export nach Outlook war erfolgreich!");
    // Each card is named after the customer number and lies in the folder Kontakte.
    for (const char* knr : {"100", "101", "99"})
        EXPECT_TRUE(QFile::exists(env.file(QStringLiteral("Kontakte/%1.vcf").arg(QLatin1String(knr)))))
            << knr;
}

TEST_F(CustomerListWindow, UnbuiltPrintWindowsSayTheyAreNotAvailable) {
    window->Command("F4PRPR");
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("noch nicht verfügbar"));
    // findChild looks for the object name, so the menu action has to carry the command's name
    // F4EIL.
    EXPECT_NE(window->printMenu()->findChild<QAction*>("F4EIL"), nullptr);
}

TEST_F(CustomerListWindow, ColumnWidthsComeBackWhenTheWindowReopens) {
    window->grid()->setColumnWidth(3, 210);
    window->grid()->setColumnWidth(8, 75);
    window->close();
    // The first window must be gone before the second is created, so that the widths can come just
    // from what was kept when it closed. Two different values would also reveal mixed-up columns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    window = new frmDS;
    EXPECT_EQ(window->grid()->columnWidth(3), 210);
    EXPECT_EQ(window->grid()->columnWidth(8), 75);
}

} // namespace
