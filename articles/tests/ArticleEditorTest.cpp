/*
 * Tests the article editor as a user meets it: a clsAS list opens the dialog, a handler queued
 * beforehand types into its boxes and sends it keys, and the test then checks messages, grid and
 * database. The handler has to be queued before the opening call, because it does its work while
 * that call is still running. Where one dialog opens another, a second handler is queued after the
 * first and answers the inner one. Row 0 of the article grid is the search row, so articles count
 * from row 1.
 */
#include "articles/clsAS.h"
#include "articles/clsASZeilen.h"
#include "articles/frmASDetail.h"
#include "articles/frmASZeilen.h"
#include "articles/tests/ArticleFixture.h"
#include "core/binding/FilterRowGrid.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/ui/Interaction.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "testsupport/EditorKeys.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Fixture with three articles in a filled list. The grid is declared before the list object, so it
// is destroyed after it and the object does not outlive the grid it is bound to.
class ArticleEditor : public ArticleFixture {
protected:
    // The articles take grid rows 1 to 3 in this order, so ShowDetailFlex(1) opens "100" and
    // ShowDetailFlex(3) opens "102".
    ArticleEditor() {
        first = addArticle("100", {{"Kurzbezeichnung", "Kehrung"}, {"VKPreis", 12.5}});
        addArticle("101", {{"Kurzbezeichnung", "Rohr"}});
        addArticle("102", {{"Kurzbezeichnung", "Bogen"}});
        articles.Container(&grid);
        articles.FillContainer();
    }

    // Runs the editor the call opens; edit works on it while it is open.
    void withEditor(const std::function<void()>& open, const std::function<void(frmASDetail&)>& edit) {
        // Queued before open() is called, since the dialog has to find its answer waiting. A
        // dialog of another type is reported as a failure and then skipped, so edit never gets a
        // null editor.
        interaction().answerDialog([edit](QDialog& dialog) {
            auto* editor = qobject_cast<frmASDetail*>(&dialog);
            EXPECT_NE(editor, nullptr);
            if (editor)
                edit(*editor);
            return int(QDialog::Rejected);
        });
        open();
    }
    // Gives null for a name that is unknown or belongs to something other than a QLineEdit; the
    // tests use the result unchecked, so the name must fit.
    static QLineEdit* box(frmASDetail& editor, const QString& name) {
        return qobject_cast<QLineEdit*>(editor.Control(name));
    }
    // Toolbar actions are found by their object name, which is the key, such as "PGDN". The key
    // must exist, because the result of the search is used without a null check.
    static bool enabled(frmASDetail& editor, const char* key) {
        return editor.ToolBar()->findChild<QAction*>(key)->isEnabled();
    }

    // The ID of article "100", for queries on tables that refer to an article by ID.
    qint64 first = 0;
    FilterRowGrid grid;
    clsAS articles;
};

// F12 saves and leaves a new article with the number after the saved one
// (taken as a number) and every other field as it was; F11 then creates it.
TEST_F(ArticleEditor, SaveAndNewGoesOnWithTheNextNumber) {
    // "0815" is read as the number 815, so the next one is "816" without the leading zero. "ABC"
    // is no number and stays as it is.
    const struct {
        const char* typed;
        const char* next;
    } cases[] = {{"1000", "1001"}, {"0815", "816"}, {"ABC", "ABC"}};
    for (const auto& c : cases) {
        interaction().clear();
        withEditor([&] { articles.ShowNeu(); },
                   [&](frmASDetail& editor) {
                       EXPECT_EQ(editor.windowTitle(), "Neuer Artikel");
                       box(editor, "txtAS1")->setText(c.typed);
                       box(editor, "txtAS2")->setText("Aufsatz");
                       box(editor, "txtASNum1")->setText("12,50");
                       press(&editor, Qt::Key_F12);
                       EXPECT_EQ(box(editor, "txtAS1")->text(), c.next);
                       EXPECT_EQ(box(editor, "txtAS2")->text(), "Aufsatz");
                       EXPECT_TRUE(editor.Neu());
                       // Text lines need a stored article, and after F12 the editor holds one that
                       // is not stored yet.
                       EXPECT_FALSE(editor.TextLineFrame()->isEnabled());
                       press(&editor, Qt::Key_F11);
                       EXPECT_FALSE(editor.Neu());
                       EXPECT_EQ(editor.windowTitle(),
                                 QString("Artikelstammdaten Artikel Nummer '") + c.next + "'");
                   });
        // One message for the save by F12 and one for the save by F11.
        EXPECT_EQ(interaction().messageTexts(),
                  (QStringList{"Speichern erfolgreich!", "Speichern erfolgreich!"}));
        // Both stored articles carry the price typed once, which shows that F12 kept the field.
        // For "ABC" the two articles share one number, and the query still finds two rows.
        EXPECT_EQ(
            column(
                QString("SELECT VKPreis FROM [AS] WHERE Artikelnummer IN ('%1', '%2')").arg(c.typed, c.next)),
            (QStringList{"12.5", "12.5"}))
            << c.typed;
    }
    // One search row, the three articles of the fixture and two new ones from each of the three
    // cases.
    EXPECT_EQ(grid.model()->rowCount(), 1 + 3 + 6) << "the list shows the new articles";
}

// Paging stops at the ends with its button off; with Shift the shown
// article is saved first.
TEST_F(ArticleEditor, PagingStopsAtTheEnds) {
    // Starts on the last article, so the first Page Down has nowhere to go. One Page Up leads to
    // "101" and turns the "PGDN" button on again.
    withEditor([&] { articles.ShowDetailFlex(3); },
               [&](frmASDetail& editor) {
                   EXPECT_EQ(box(editor, "txtAS1")->text(), "102");
                   press(&editor, Qt::Key_PageDown);
                   EXPECT_FALSE(enabled(editor, "PGDN"));
                   EXPECT_EQ(box(editor, "txtAS1")->text(), "102");
                   press(&editor, Qt::Key_PageUp);
                   EXPECT_TRUE(enabled(editor, "PGDN"));
                   EXPECT_EQ(editor.windowTitle(), "Artikelstammdaten Artikel Nummer '101'");
                   box(editor, "txtAS2")->setText("Rohr lang");
                   // Stores "Rohr lang" in "101" before going to "100"; the query at the end finds
                   // it although F11 was never pressed.
                   press(&editor, Qt::Key_PageUp, Qt::ShiftModifier);
                   EXPECT_EQ(box(editor, "txtAS1")->text(), "100");
                   press(&editor, Qt::Key_PageUp);
                   EXPECT_FALSE(enabled(editor, "PGUP"));
               });
    EXPECT_EQ(scalar("SELECT Kurzbezeichnung FROM [AS] WHERE Artikelnummer = '101'").toString(), "Rohr lang");
}

// A save the database refuses says so and changes nothing: neither the
// stored article nor what the editor shows.
TEST_F(ArticleEditor, AFailedSaveChangesNothing) {
    // The open transaction of this second database object is what makes the save fail: the same
    // F11 succeeds once it is rolled back.
    clsDatabase other;
    ASSERT_TRUE(other.BeginTrans());
    withEditor([&] { articles.ShowDetailFlex(1); },
               [&](frmASDetail& editor) {
                   box(editor, "txtAS2")->setText("Kehrung neu");
                   press(&editor, Qt::Key_F11);
                   EXPECT_EQ(interaction().messageTexts().last(), "Speichern NICHT erfolgreich!");
                   // The typed text stays in its box, ready for another try, while the list still
                   // shows the stored name in column 4.
                   EXPECT_EQ(box(editor, "txtAS2")->text(), "Kehrung neu");
                   EXPECT_EQ(grid.model()->index(1, 4).data().toString(), "Kehrung");
                   other.RollbackTrans();
                   // Drops the failure message so that the next comparison sees just the messages
                   // of the second save.
                   interaction().clear();
                   press(&editor, Qt::Key_F11);
                   EXPECT_EQ(interaction().messageTexts(), QStringList{"Speichern erfolgreich!"});
               });
    EXPECT_EQ(scalar("SELECT Kurzbezeichnung FROM [AS] WHERE Artikelnummer = '100'").toString(),
              "Kehrung neu");
}

// Esc closes an untouched article at once; after typing it asks
// "Änderungen speichern?": Abbrechen stays, Nein closes without storing,
// Ja stores and closes.
TEST_F(ArticleEditor, EscAsksBeforeATypedValueIsLost) {
    const struct {
        const char* name;
        int answer; // 0: nothing typed, nothing asked
        bool open;
        const char* stored;
    } cases[] = {{"untouched", 0, false, "Kehrung"},
                 {"stay", MsgResult::Cancel, true, "Kehrung"},
                 {"discard", MsgResult::No, false, "Kehrung"},
                 {"save", MsgResult::Yes, false, "Fegen"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the name is set back before each; otherwise a value
        // stored by one case could decide the result of the next.
        exec("UPDATE [AS] SET Kurzbezeichnung = 'Kehrung' WHERE Artikelnummer = '100'");
        withEditor([&] { articles.ShowDetailFlex(1); },
                   [&](frmASDetail& editor) {
                       const EscOutcome esc =
                           TypeAndPressEsc(interaction(), editor, *box(editor, "txtAS2"), "Fegen", c.answer);
                       // An answer of 0 stands for the case without typing, so a question is
                       // expected exactly when the answer is not 0.
                       EXPECT_EQ(esc.asked, c.answer != 0);
                       EXPECT_EQ(esc.open, c.open);
                       // Whether the typed text was kept matters only if the window stayed open;
                       // for a closed one the check passes.
                       EXPECT_TRUE(!c.open || esc.typedKept);
                   });
        EXPECT_EQ(scalar("SELECT Kurzbezeichnung FROM [AS] WHERE Artikelnummer = '100'").toString(),
                  QString::fromUtf8(c.stored));
    }
}

// Text that is no number is refused and colours the box; a valid number clears the colour and is
// written out in full, so "1234,5" becomes "1.234,50".
TEST_F(ArticleEditor, NumberBoxesTakeOnlyDecimals) {
    withEditor([&] { articles.ShowDetailFlex(1); },
               [&](frmASDetail& editor) {
                   QLineEdit* price = box(editor, "txtASNum0");
                   price->setText("abc");
                   // Called directly, because setText() does not raise the editingFinished signal
                   // that leaving a box does.
                   EXPECT_FALSE(editor.CheckNumberBox(price));
                   EXPECT_EQ(price->palette().color(QPalette::Base), QColor(255, 128, 128));
                   price->setText("1234,5");
                   EXPECT_TRUE(editor.CheckNumberBox(price));
                   EXPECT_EQ(price->text(), "1.234,50");
                   EXPECT_EQ(price->palette().color(QPalette::Base), QColor(Qt::white));
               });
}

// A new article starts with the firm's normal VAT rate; a price or rate
// out of bounds is refused when its box is left and when it is saved.
TEST_F(ArticleEditor, NewArticlesProposeTheFirmsRateAndBoundsAreKept) {
    // Must be set before an editor opens, since the new article takes its rate from here: 20
    // appears as "20,00".
    exec("UPDATE FS SET Mehrwertsteuer = 20");
    // Each value lies outside its range: a price of 1000000,01 is one hundredth above the 1000000
    // accepted further down, and the rates lie below zero and above one hundred.
    const struct {
        const char* box;
        const char* typed;
        const char* says;
    } refused[] = {{"txtASNum0", "1000000,01", "Der Preis"},
                   {"txtASNum1", "-2000000", "Der Preis"},
                   {"txtASNum2", "-20", "Der Mehrwertsteuersatz"},
                   {"txtASNum2", "120", "Der Mehrwertsteuersatz"}};
    for (const auto& c : refused) {
        interaction().clear();
        withEditor([&] { articles.ShowNeu(); },
                   [&](frmASDetail& editor) {
                       EXPECT_EQ(box(editor, "txtASNum2")->text(), "20,00");
                       box(editor, "txtAS1")->setText("900");
                       QLineEdit* number = box(editor, c.box);
                       number->setText(c.typed);
                       EXPECT_FALSE(editor.CheckNumberBox(number)) << c.box << ' ' << c.typed;
                       // The refused value is still in the box, so the save has to turn it down a
                       // second time, now with a message that names the field.
                       press(&editor, Qt::Key_F11);
                   });
        // Ends the test here if there is no message, because last() must not be called on an empty
        // list.
        ASSERT_FALSE(interaction().messageTexts().isEmpty());
        EXPECT_TRUE(interaction().messageTexts().last().startsWith("Speichern NICHT erfolgreich!"));
        EXPECT_TRUE(interaction().messageTexts().last().contains(c.says)) << c.box << ' ' << c.typed;
        // Nothing may be stored under "900", which also lets each case use the same number again.
        EXPECT_EQ(count("[AS]", "Artikelnummer = '900'"), 0);
    }
    interaction().clear();
    withEditor([&] { articles.ShowNeu(); },
               [&](frmASDetail& editor) {
                   box(editor, "txtAS1")->setText("901");
                   // Exactly 1000000 is still accepted, so the upper bound belongs to the range.
                   // The rate is left untouched, and the proposed 20 is stored with the price.
                   box(editor, "txtASNum1")->setText("1000000");
                   press(&editor, Qt::Key_F11);
               });
    EXPECT_EQ(column("SELECT Steuersatz & '/' & VKPreis FROM [AS] WHERE Artikelnummer = '901'"),
              QStringList{"20/1000000"});
}

// The description is kept as RTF and as plain text, and prints through the
// RTF form (or its designer after the chord).
TEST_F(ArticleEditor, DescriptionIsKeptFormattedAndPrints) {
    QList<std::pair<QString, bool>> printed;
    // Records each print job with its design flag instead of printing. The hook refers to the
    // local list, so it has to be removed before the test ends.
    RtfPrintHook::Install([&printed](const QString& rtf, bool design) { printed.append({rtf, design}); });
    withEditor([&] { articles.ShowDetailFlex(1); },
               [&](frmASDetail& editor) {
                   editor.Description()->rtBox()->setHtml("<b>Fett</b> und normal");
                   press(&editor, Qt::Key_F11);
                   // The chord is sent to the text box inside the description, yet the editor
                   // takes up designer mode. It lasts for one print: the first job carries the
                   // flag, the second does not.
                   press(editor.Description()->rtBox(), Qt::Key_D,
                         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
                   EXPECT_TRUE(editor.DesignerMode());
                   editor.Description()->press("PRINT");
                   editor.Description()->press("PRINT");
               });
    RtfPrintHook::Install(nullptr);
    // The plain-text column holds the words without their formatting; the RTF column keeps the
    // bold type.
    EXPECT_EQ(scalar("SELECT Bezeichnung FROM [AS] WHERE ID = " + QString::number(first)).toString(),
              "Fett und normal");
    const QString rtf =
        scalar("SELECT BezeichnungRTF FROM [AS] WHERE ID = " + QString::number(first)).toString();
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).toStdString();
    EXPECT_TRUE(rtf.contains("\\b")) << "bold is kept";
    // Both entries are read by index below, so a wrong count must stop the test first.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed.at(0).second);
    EXPECT_FALSE(printed.at(1).second);
    EXPECT_TRUE(printed.at(1).first.contains("Fett"));
}

// The text-line window opens on the shown article (not on a new one) and
// the editor's grid shows what it stored.
TEST_F(ArticleEditor, TextLinesOpenWithF9) {
    withEditor([&] { articles.ShowNeu(); },
               [&](frmASDetail& editor) {
                   press(&editor, Qt::Key_F9); // nothing opens for an article not yet saved
               });
    // Two handlers are queued before anything opens. The first gets the editor, and its F9 opens
    // the text-line window, which the second one answers before press() returns; a dialog of
    // another type would make the cast to a reference throw.
    interaction().answerDialog([](QDialog& dialog) {
        auto& editor = dynamic_cast<frmASDetail&>(dialog);
        EXPECT_EQ(editor.TextLineGrid()->model()->rowCount(), 0);
        press(&editor, Qt::Key_F9);
        // The row appears while the editor is still open, so it was refilled after the store. This
        // grid has no search row, and its first line is row 0.
        EXPECT_EQ(editor.TextLineGrid()->model()->rowCount(), 1);
        EXPECT_EQ(editor.TextLineGrid()->model()->index(0, 2).data().toString(), "Zugang frei halten");
        return int(QDialog::Rejected);
    });
    interaction().answerDialog([](QDialog& dialog) {
        auto& window = dynamic_cast<frmASZeilen&>(dialog);
        // F3 has to come before the typing because it empties both boxes, and it makes F11 create
        // a line instead of updating one.
        window.Command("F3");
        qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile0"))->setText("1");
        qobject_cast<QLineEdit*>(window.Control("txtAS_Zeile1"))->setText("Zugang frei halten");
        window.Command("F11");
        return int(QDialog::Rejected);
    });
    articles.ShowDetailFlex(1);
    EXPECT_EQ(column("SELECT Text FROM AS_Zeilen WHERE ID_AS = " + QString::number(first)),
              QStringList{"Zugang frei halten"});
}

// The sales overview lists the lines of the article on printed invoices,
// by customer number.
TEST_F(ArticleEditor, SalesOverviewShowsPrintedInvoices) {
    // "K2" is added before "K1" and has the higher invoice number, so the order expected below
    // cannot come from the order of insertion.
    const qint64 later = addInvoice("K2", 7002);
    const qint64 earlier = addInvoice("K1", 7001);
    const qint64 draft = addInvoice("K3", 7003, false);
    addInvoiceLine(later, 1, "100", 2);
    // A line for another article on a printed invoice, which must not appear in the result.
    addInvoiceLine(later, 2, "101");
    addInvoiceLine(earlier, 1, "100", 1);
    // This line has the right article, but its invoice is not printed, so "K3" must be missing.
    addInvoiceLine(draft, 1, "100", 5);
    QStringList customers;
    // Calls the overview from inside the open editor; the handler queued next answers the result
    // window this opens.
    interaction().answerDialog([](QDialog& dialog) {
        dynamic_cast<frmASDetail&>(dialog).Verkaufsuebersicht();
        return int(QDialog::Rejected);
    });
    interaction().answerDialog([&customers](QDialog& dialog) {
        // Columns 0, 1 and 8 hold the customer number, the name and the quantity. This grid has no
        // search row either, so reading starts at row 0.
        auto& result = dynamic_cast<frmDBDirektErgebnis&>(dialog);
        QAbstractItemModel* rows = result.grid()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            customers << rows->index(row, 0).data().toString() + ' ' + rows->index(row, 1).data().toString() +
                             ' ' + rows->index(row, 8).data().toString();
        return int(QDialog::Rejected);
    });
    articles.ShowDetailFlex(1);
    EXPECT_EQ(customers, (QStringList{"K1 Huber Anna 1,00", "K2 Huber Anna 2,00"}));
}

} // namespace
