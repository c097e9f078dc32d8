/*
 * Drives the price list window and its entry editor as a user would, by keys, commands and typed
 * text. Dialogs and messages are answered through interaction(), and the answer has to be queued
 * before the action, because the dialog opens and closes inside the triggering call. The outcome
 * is then checked in the widgets, in the collected message texts and in the PL table. Message
 * texts pile up until interaction().clear(), so the index of an expected text depends on what was
 * said before it.
 */
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "pricelist/Install.h"
#include "pricelist/clsPL.h"
#include "pricelist/frmPRL.h"
#include "pricelist/frmPRLDetail.h"
#include "pricelist/tests/support/PriceListFixture.h"
#include "reports/clsFormulare.h"
#include "testsupport/EditorKeys.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QToolBar>

namespace {

// The cheapest entry is 1100, not 1000, so that browsing in price order can be told from browsing
// in number order.
class PriceListWindow : public PriceListFixture {
protected:
    PriceListWindow() {
        setRegion(0, 1);
        addEntry("1000", {{"Gruppe", 1}, {"Bezeichnung", "Kehrung"}, {"Preis1", 12.5}, {"Einheit", "Stk."}});
        addEntry("1100", {{"Gruppe", 1}, {"Bezeichnung", "Kehrung halb"}, {"Preis1", 8.0}});
        addEntry("2000", {{"Gruppe", 2}, {"Bezeichnung", "Überprüfung"}, {"Preis1", 20.0}});
    }

    void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // sendEvent delivers the key directly and returns after it was handled. Whatever the key
        // opens has therefore already been answered when press returns.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &event);
    }

    // Registers the shipped price-list forms.
    void registerForms() {
        // Resolved from the path of this source file at compile time, so the forms are found
        // whatever the working directory is, as long as the source tree stays in place.
        const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
        clsFormulare registry;
        registry.Add("Preisliste einzeilig", forms.filePath("PreislisteEinzeilig.lst"));
        registry.Add("Preisliste mehrzeilig", forms.filePath("PreislisteMehrzeilig.lst"));
        registry.Add("Preisliste Etiketten", forms.filePath("PreislisteEtiketten.lbl"));
    }

    // Runs the editor that the call opens; edit works on it while it is open.
    void withEditor(const std::function<void()>& open, const std::function<void(frmPRLDetail&)>& edit) {
        // The handler is queued first and runs once the dialog is open. After edit returns, the
        // editor is closed with Rejected, so what a test expects in the table has to be saved
        // inside edit.
        interaction().answerDialog([edit](QDialog& dialog) {
            auto* editor = qobject_cast<frmPRLDetail*>(&dialog);
            EXPECT_NE(editor, nullptr);
            // EXPECT_NE records a failure but carries on, so the pointer is tested again before it
            // is used.
            if (editor)
                edit(*editor);
            return int(QDialog::Rejected);
        });
        open();
    }

    static QLineEdit* box(frmPRLDetail& editor, const QString& name) {
        // The cast gives null for a control of another kind; combo boxes, check boxes and the date
        // are fetched through Control() with their own casts.
        return qobject_cast<QLineEdit*>(editor.Control(name));
    }
};

TEST_F(PriceListWindow, OpensFromItsCommandTarget) {
    pricelist::install();
    const WindowCatalog::Target* target = WindowCatalog::find("frmPRL");
    ASSERT_NE(target, nullptr);
    // The target hands over a plain pointer; the unique_ptr deletes the window at the end of the
    // test.
    std::unique_ptr<QWidget> window(target->window());
    auto* list = qobject_cast<frmPRL*>(window.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Preisliste");
    EXPECT_EQ(list->RecordCountText(), QString::fromUtf8("   3 Datensätze "));
    EXPECT_EQ(list->grid()->model()->rowCount(), 4); // with the search row
    for (const char* name :
         {"frmPreislisteNeuBerechnen", "frmSollPreiseNeuBerechnen", "frmPauschalNeuBerechnen",
          "Globales.LeistungsverweiseAktualisieren.SOLL", "Globales.LeistungsverweiseAktualisieren.IST"}) {
        EXPECT_NE(WindowCatalog::find(name), nullptr) << name;
        // The catalog is shared by the whole process, so each registered name is taken out again
        // and cannot reach later tests.
        WindowCatalog::unregister(name);
    }
    WindowCatalog::unregister("frmPRL");
}

TEST_F(PriceListWindow, EscRemovesTheFilterBeforeItCloses) {
    // Created with new because the second Esc makes the window delete itself; the QPointer turns
    // null when that happens. The first Esc only removes the filter, and the count goes back from
    // 2 to 3.
    QPointer<frmPRL> window = new frmPRL;
    window->grid()->listModel()->setData(window->grid()->listModel()->index(0, 3), "1");
    EXPECT_EQ(window->RecordCountText(), QString::fromUtf8("   2 Datensätze "));
    press(window, Qt::Key_Escape);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->RecordCountText(), QString::fromUtf8("   3 Datensätze "));
    press(window, Qt::Key_Escape);
    // The deletion is a posted event and no event loop is running here, so it has to be delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(PriceListWindow, DeleteAsksAndSaysWhyNot) {
    const qint64 customer = addCustomer("100");
    addPlanned(customer, "1100", {{"PL_ID", scalar("SELECT ID FROM PL WHERE LNR = '1100'")}});
    frmPRL window;
    // Rows count from the search row, so row 1 is entry 1000. The returned texts start with the
    // question; a reason for refusal follows as the second one.
    const auto deleteRow = [&](int row) {
        window.grid()->setCurrentIndex(window.grid()->model()->index(row, 3));
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        press(&window, Qt::Key_F6);
        return interaction().messageTexts();
    };
    // value(1) yields an empty string if there was no second message, so the check fails instead
    // of reading past the end of the list.
    EXPECT_EQ(deleteRow(0).value(1), QString::fromUtf8("Sie müssen vorher eine Leistung auswählen!"));
    EXPECT_TRUE(deleteRow(2).value(1).startsWith("Es sind SOLL/IST-Leistungen vorhanden"));
    // Comes after the refused rows, since deleting row 1 moves the entries below it up.
    EXPECT_EQ(deleteRow(1).size(), 1); // only the question
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 2);
    EXPECT_EQ(window.RecordCountText(), QString::fromUtf8("   2 Datensätze "));
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    press(&window, Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 2);
}

TEST_F(PriceListWindow, NewPricesWithoutPendingOnesChangeNothing) {
    frmPRL window;
    // F9 asks before it takes prices over. Even after Yes, the result names 0 entries and the
    // price stays at 12.5.
    interaction().answerMessage(MsgResult::Yes);
    press(&window, Qt::Key_F9);
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Es wurden 0 Preislisten-Elemente geändert!"));
    EXPECT_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '1000'").toDouble(), 12.5);
}

TEST_F(PriceListWindow, PrintsTheListAndOpensTheDesignerOnce) {
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerForms();
    // The pending price gives the multi-line form a text of its own to look for: "13,75" is not a
    // current price of any entry.
    exec("UPDATE PL SET Preis1Neu = 13.75, GueltigAb = #04/01/2027# WHERE LNR = '1000'");
    frmPRL window;
    const struct {
        const char* key;
        const char* expected;
    } prints[] = {{"F4Ein", "12,50"}, {"F4Mehr", "13,75"}, {"F4ETIK", "Kehrung"}};
    for (const auto& p : prints) {
        const QString pdf = env.file(QStringLiteral("%1.pdf").arg(p.key));
        // The print dialog opens within Command, so its answer is queued first; each form writes
        // to its own PDF.
        answerPrintToPdf(pdf);
        window.Command(p.key);
        const QString text = PdfText::text(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(p.expected))) << p.key << ": " << qPrintable(text);
        EXPECT_TRUE(text.contains("1000")) << p.key;
    }

    const QString caption = window.windowTitle();
    // The key combination only arms the designer, and the caption shows it. The next F4 opens the
    // designer instead of printing and restores the caption, so the F4 after that prints again.
    press(window.grid(), Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window.windowTitle(), "FORMULARDESIGNER! " + caption);
    interaction().clear();
    int designers = 0;
    interaction().answerDialog([&designers](QDialog&) {
        ++designers;
        return int(QDialog::Rejected);
    });
    window.Command("F4");
    EXPECT_EQ(designers, 1);
    EXPECT_EQ(window.windowTitle(), caption);
    const QString pdf = env.file("danach.pdf");
    answerPrintToPdf(pdf);
    window.Command("F4");
    EXPECT_TRUE(PdfText::text(pdf).contains("Kehrung"));
}

TEST_F(PriceListWindow, ImportCancelledIsSaid) {
    frmPRL window;
    // An empty file name is what a cancelled file dialog returns.
    interaction().answerFile(QString());
    window.Command("IMP");
    EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8("Abbrechen wurde ausgewählt.")});
}

TEST_F(PriceListWindow, NewEntryIsCheckedFormattedAndSaved) {
    clsPL pl;
    withEditor([&] { pl.ShowNeu(); },
               [this](frmPRLDetail& editor) {
                   EXPECT_EQ(editor.windowTitle(), "Neuer Preislisteneintrag");
                   // The layout's minimum size has to fit the free area of the screen, or parts of
                   // the editor could not be reached.
                   const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                   EXPECT_LE(editor.minimumSizeHint().height(), screen.height());
                   EXPECT_LE(editor.minimumSizeHint().width(), screen.width());
                   EXPECT_EQ(qobject_cast<QComboBox*>(editor.Control("cmbGruppe"))->currentText(), "1");
                   EXPECT_FALSE(editor.ToolBar()->findChild<QAction*>("PGDN")->isEnabled());
                   // The field for a new price is open only while a valid-from date is set: it is
                   // enabled once the date is entered and locked again when the date is cleared.
                   EXPECT_FALSE(box(editor, "txtPRLZahl8")->isEnabled());
                   box(editor, "txtPRLAlpha0")->setText("7");
                   // Called directly because setText does not trigger the signals of a finished
                   // input; "7" is padded to "0007".
                   editor.FormatServiceNumber();
                   EXPECT_EQ(box(editor, "txtPRLAlpha0")->text(), "0007");
                   box(editor, "txtPRLAlpha1")->setText("Sonderreinigung");
                   box(editor, "txtPRLZahl0")->setText("12,00");
                   auto* date = qobject_cast<DateInput*>(editor.Control("DTPicker1"));
                   date->setDate(QDate(2027, 1, 1));
                   EXPECT_TRUE(box(editor, "txtPRLZahl8")->isEnabled());
                   // The refusal leaves the editor open with its input, so clearing the date is
                   // enough for the next attempt to succeed.
                   EXPECT_FALSE(editor.Speichern()); // a date without new prices
                   EXPECT_EQ(
                       interaction().messageTexts().value(0),
                       QString::fromUtf8(
                           "Sie haben bei 'Neue Preise gültig ab' ein Datum eingegeben, aber keine neuen "
                           "Preise eingegeben!"));
                   date->clear();
                   EXPECT_FALSE(box(editor, "txtPRLZahl8")->isEnabled());
                   EXPECT_TRUE(editor.Speichern());
                   // Index 1, because the refusal above is still in the list as the first message.
                   EXPECT_EQ(interaction().messageTexts().value(1), "Speichern erfolgreich!");
                   // Saving turns the new entry into an existing one: the title names it, its
                   // number is locked and browsing becomes possible.
                   EXPECT_EQ(editor.windowTitle(), "Preisliste Eintrag Leistungsnummer '0007'");
                   EXPECT_TRUE(box(editor, "txtPRLAlpha0")->isReadOnly());
                   EXPECT_TRUE(editor.ToolBar()->findChild<QAction*>("PGDN")->isEnabled());
               });
    EXPECT_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '0007'").toDouble(), 12.0);
    EXPECT_EQ(scalar("SELECT Gruppe FROM PL WHERE LNR = '0007'").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT GueltigAb FROM PL WHERE LNR = '0007'").isNull());
    // The clsPL that opened the editor finds the new number without being refilled.
    EXPECT_NE(pl.LeistungsnummerToID("0007"), 0);
}

// A new firm's first entry, made through the window, is counted with the
// rows the window lists, also while the editor is still open above it.
TEST_F(PriceListWindow, TheCountFollowsTheRowsTheWindowLists) {
    exec("DELETE FROM PL");
    frmPRL window;
    const QLabel* count = window.findChild<QLabel*>("P2");
    EXPECT_EQ(count->text(), QString::fromUtf8("   0 Datensätze "));
    withEditor([&] { press(&window, Qt::Key_F3); },
               [&](frmPRLDetail& editor) {
                   box(editor, "txtPRLAlpha0")->setText("0100");
                   box(editor, "txtPRLAlpha1")->setText("Kehrung");
                   box(editor, "txtPRLZahl0")->setText("12,00");
                   EXPECT_TRUE(editor.Speichern());
                   // Checked while the editor is still open, so the list has to follow the save
                   // itself and not the closing of the editor.
                   EXPECT_EQ(window.grid()->model()->rowCount(), 2); // with the search row
                   EXPECT_EQ(count->text(), QString::fromUtf8("   1 Datensätze "));
               });
    EXPECT_EQ(scalar("SELECT Count(*) FROM PL").toInt(), 1);
    EXPECT_EQ(count->text(), QString::fromUtf8("   1 Datensätze "));
}

TEST_F(PriceListWindow, SaveAndNewKeepsTheTextsAndClearsTheNumbers) {
    clsPL pl;
    withEditor([&] { pl.ShowNeu(); },
               [this](frmPRLDetail& editor) {
                   // Group 3 differs from the 1 that a new entry starts with, so the check after
                   // saving shows that the choice was kept and not reset.
                   qobject_cast<QComboBox*>(editor.Control("cmbGruppe"))->setCurrentIndex(3);
                   box(editor, "txtPRLAlpha0")->setText("3000");
                   box(editor, "txtPRLAlpha1")->setText("Messung");
                   box(editor, "txtPRLAlpha4")->setText("misurazione");
                   box(editor, "txtPRLAlpha2")->setText("Std.");
                   box(editor, "txtPRLZahl16")->setText("45");
                   // Stores the entry and then empties the form for the next one. Group,
                   // description and the text in txtPRLAlpha4 stay, while number, unit and figures
                   // are cleared. The number can be typed again, although saving alone would lock
                   // it.
                   EXPECT_TRUE(editor.SpeichernUndNeu());
                   EXPECT_EQ(editor.windowTitle(), "Neuer Preislisteneintrag");
                   EXPECT_EQ(qobject_cast<QComboBox*>(editor.Control("cmbGruppe"))->currentText(), "3");
                   EXPECT_EQ(box(editor, "txtPRLAlpha1")->text(), "Messung");
                   EXPECT_EQ(box(editor, "txtPRLAlpha4")->text(), "misurazione");
                   EXPECT_EQ(box(editor, "txtPRLAlpha0")->text(), "");
                   EXPECT_EQ(box(editor, "txtPRLAlpha2")->text(), "");
                   EXPECT_EQ(box(editor, "txtPRLZahl16")->text(), "0");
                   EXPECT_FALSE(box(editor, "txtPRLAlpha0")->isReadOnly());
               });
    // Read from the table, because the editor's fields were already cleared when it closed.
    EXPECT_EQ(scalar("SELECT Zeit1 FROM PL WHERE LNR = '3000'").toDouble(), 45.0);
    EXPECT_EQ(scalar("SELECT Gruppe FROM PL WHERE LNR = '3000'").toInt(), 3);
}

TEST_F(PriceListWindow, EditorBrowsesTheGridsOrderAndSavesChanges) {
    clsPL pl;
    FilterRowGrid grid;
    pl.Container(&grid);
    pl.FillContainer();
    pl.SortByTitle(8); // by Preis A: 1100, 1000, 2000
    // The row counts from the search row and follows the order shown: row 2 is the second cheapest
    // entry, 1000.
    withEditor([&] { pl.ShowDetailFlex(2); },
               [this](frmPRLDetail& editor) {
                   EXPECT_EQ(editor.windowTitle(), "Preisliste Eintrag Leistungsnummer '1000'");
                   EXPECT_TRUE(box(editor, "txtPRLAlpha0")->isReadOnly());
                   EXPECT_EQ(box(editor, "txtPRLZahl0")->text(), "12,50");
                   // 13.10 still lies between 8 and 20, so the entry keeps its place and the next
                   // one remains 2000.
                   box(editor, "txtPRLZahl0")->setText("13,10");
                   EXPECT_TRUE(editor.Speichern());
                   editor.Naechster();
                   EXPECT_EQ(editor.windowTitle(), "Preisliste Eintrag Leistungsnummer '2000'");
                   // At the last entry the step has no effect, and the PGDN button is disabled
                   // while PGUP stays usable.
                   editor.Naechster();
                   EXPECT_EQ(editor.windowTitle(), "Preisliste Eintrag Leistungsnummer '2000'");
                   EXPECT_FALSE(editor.ToolBar()->findChild<QAction*>("PGDN")->isEnabled());
                   EXPECT_TRUE(editor.ToolBar()->findChild<QAction*>("PGUP")->isEnabled());
                   // Two steps back from 2000 lead over 1000 to 1100, the price order and not the
                   // number order.
                   editor.Vorheriger();
                   editor.Vorheriger();
                   EXPECT_EQ(editor.windowTitle(), "Preisliste Eintrag Leistungsnummer '1100'");
               });
    EXPECT_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '1000'").toDouble(), 13.1);
    // The saved price also reaches lookups of the same clsPL: 13.10 gives 1310 cents.
    ASSERT_TRUE(pl.GotoID(pl.LeistungsnummerToID("1000")));
    EXPECT_EQ(pl.Preis().cents(), 1310);
}

// Esc closes an untouched entry at once; after typing it asks "Änderungen
// speichern?": Abbrechen stays, Nein closes without storing, Ja stores.
TEST_F(PriceListWindow, EditorEscAsksBeforeATypedPriceIsLost) {
    const struct {
        const char* name;
        int answer; // 0: nothing typed, nothing asked
        bool open;
        double stored;
    } cases[] = {{"untouched", 0, false, 12.5},
                 {"stay", MsgResult::Cancel, true, 12.5},
                 {"discard", MsgResult::No, false, 12.5},
                 {"save", MsgResult::Yes, false, 13.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same database, so the price is put back first; otherwise a stored 13.1
        // would carry over into a later case.
        exec("UPDATE PL SET Preis1 = 12.5 WHERE LNR = '1000'");
        clsPL pl;
        FilterRowGrid grid;
        pl.Container(&grid);
        pl.FillContainer();
        // Without a sort by title the rows run by group and number, so row 1 is entry 1000.
        withEditor([&] { pl.ShowDetailFlex(1); },
                   [&](frmPRLDetail& editor) {
                       QLineEdit* price = box(editor, "txtPRLZahl0");
                       ASSERT_EQ(price->text(), "12,50");
                       const EscOutcome esc =
                           TypeAndPressEsc(interaction(), editor, *price, "13,10", c.answer);
                       EXPECT_EQ(esc.asked, c.answer != 0);
                       EXPECT_EQ(esc.open, c.open);
                       // Whether the typed text was kept matters only while the editor is open;
                       // for a closed one the check passes.
                       EXPECT_TRUE(!c.open || esc.typedKept);
                   });
        // In the "stay" case the helper closes the editor afterwards with Rejected, and that must
        // not store the typed price either.
        EXPECT_DOUBLE_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '1000'").toDouble(), c.stored);
    }
}

// Another workstation changes the entry while the editor shows it.
TEST_F(PriceListWindow, EditorSaveAsksBeforeOverwritingAnotherWorkstationsChange) {
    struct Case {
        int answer;
        bool saved;
        double stored;
        const char* showing;
    };
    const Case cases[] = {
        {MsgResult::Yes, true, 13.1, "13,10"},    // overwrite with the editor's price
        {MsgResult::No, false, 14.0, "14,00"},    // reload: the stored price shown
        {MsgResult::Cancel, false, 14.0, "13,10"}, // cancel: the input stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        exec("UPDATE PL SET Preis1 = 12.5 WHERE LNR = '1000'");
        clsPL pl;
        FilterRowGrid grid;
        pl.Container(&grid);
        pl.FillContainer();
        withEditor([&] { pl.ShowDetailFlex(1); },
                   [&](frmPRLDetail& editor) {
                       box(editor, "txtPRLZahl0")->setText("13,10");
                       // Written straight to the table after the editor has loaded 12.5. On
                       // saving, the stored 14 no longer matches what was loaded, and this
                       // triggers the question.
                       exec("UPDATE PL SET Preis1 = 14 WHERE LNR = '1000'");
                       interaction().clear();
                       interaction().answerMessage(c.answer);
                       // Only overwriting counts as saved. Reloading and cancelling both return
                       // false and leave 14 in the table; they differ in what the price field
                       // shows afterwards.
                       EXPECT_EQ(editor.Speichern(), c.saved);
                       // Only the part before the first carriage return is compared; it names the
                       // field that was changed elsewhere.
                       EXPECT_EQ(interaction().messageTexts().value(0).section(u'\r', 0, 0),
                                 "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert (Preis Ortsklasse A).");
                       EXPECT_EQ(box(editor, "txtPRLZahl0")->text(), c.showing);
                   });
        EXPECT_EQ(scalar("SELECT Preis1 FROM PL WHERE LNR = '1000'").toDouble(), c.stored);
    }
}

TEST_F(PriceListWindow, CheckBoxesFollowTheStateAndTheSpecialService) {
    const struct {
        int state;
        bool mainInspection;
        bool divisor;
    } states[] = {{6, true, false}, {3, false, true}, {4, false, true}, {5, false, true}, {1, false, false}};
    for (const auto& s : states) {
        // Set before the clsPL and the editor are created, so each round builds its editor for its
        // own state: 6 shows chkPRL4, while 3, 4 and 5 show chkPRL1, and 1 shows neither.
        setRegion(0, s.state);
        clsPL pl;
        withEditor([&] { pl.ShowDetail(); },
                   [&s](frmPRLDetail& editor) {
                       // isHidden() looks at the control's own setting, whereas isVisible() would
                       // also depend on its parents being shown.
                       EXPECT_EQ(!editor.Control("chkPRL4")->isHidden(), s.mainInspection) << s.state;
                       EXPECT_EQ(!editor.Control("chkPRL1")->isHidden(), s.divisor) << s.state;
                       auto* special = qobject_cast<QCheckBox*>(editor.Control("chkPRL3"));
                       // Unchecked explicitly before it is checked, so both directions of the
                       // switch are tested whatever state the editor opens with.
                       special->setChecked(false);
                       EXPECT_FALSE(editor.Control("txtPRLAlpha3")->isEnabled());
                       EXPECT_FALSE(editor.Control("cmbBauart")->isEnabled());
                       special->setChecked(true);
                       EXPECT_TRUE(editor.Control("chkPRL5")->isEnabled());
                       EXPECT_TRUE(editor.Control("cmbBauart")->isEnabled());
                   });
    }
}

} // namespace
