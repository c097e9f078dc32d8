/*
 * Tests the message box from its style number to the result, then the calls that lead to it. Most
 * tests drive frmMsgBox directly with clicks and key presses. Where a request would go to the
 * user, the fixture's interaction() records it and gives the answers queued beforehand. Two tests
 * use the real GuiInteraction, whose calls block in a modal dialog, so they set a timer first that
 * acts on the dialog from inside its event loop. Language, printer and environment variables are
 * shared by the process, and the tests that change them set them again afterwards.
 */
#include "core/ui/GuiInteraction.h"

#include "core/base/LangText.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/frmMsgBox.h"
#include "core/base/AppPath.h"
#include "RuvolVersion.h"
#include "core/base/ProcessValues.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Keeps the order of placedButtons(), so a comparison checks the buttons' order as well as their
// choice.
QStringList buttonNames(const frmMsgBox& box) {
    QStringList names;
    for (const QPushButton* button : box.placedButtons())
        names.append(button->objectName());
    return names;
}

// sendEvent delivers the press at once and straight to the widget, whatever has the focus, so the
// caller can read the result on the next line.
void pressKey(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// A log file that is missing or cannot be opened reads as empty, the same as one without entries.
QString logText() {
    QFile file(Globales::AppFile(QStringLiteral("Logfile.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// enterResult is what Enter must give through the default button; None means that the box stays
// open without an answer.
struct StyleCase {
    int style;
    QStringList keys;
    QStringList buttons;
    int icon;
    int enterResult;
};

// A style is a sum: 292 is 256 + 32 + 4, the second button as default, the question icon and
// Yes/No. The keys follow the single bits, so 48 = 32 + 16 also lists Question and Critical, while
// the icon is Exclamation alone. With 768 the fourth button would be the default; as there are
// two, Enter gives No. With 2048 the print button is the default, so Enter prints and gives no
// result.
const StyleCase kStyles[] = {
    {0, {"OK", "Default1"}, {"OKButton"}, 0, MsgResult::OK},
    {1, {"OK", "Cancel", "Default1"}, {"OKButton", "CancelButton"}, 0, MsgResult::OK},
    {4, {"Yes", "No", "Default1"}, {"YESButton", "NOButton"}, 0, MsgResult::Yes},
    {3, {"Yes", "No", "Cancel", "Default1"}, {"YESButton", "NOButton", "CancelButton"}, 0, MsgResult::Yes},
    {292,
     {"Question", "Yes", "No", "Default1", "Default2"},
     {"YESButton", "NOButton"},
     MsgStyle::Question,
     MsgResult::No},
    {16, {"Critical", "OK", "Default1"}, {"OKButton"}, MsgStyle::Critical, MsgResult::OK},
    {48,
     {"Question", "Critical", "Exclamation", "OK", "Default1"},
     {"OKButton"},
     MsgStyle::Exclamation,
     MsgResult::OK},
    {64 + 1 + 256,
     {"Information", "OK", "Cancel", "Default1", "Default2"},
     {"OKButton", "CancelButton"},
     MsgStyle::Information,
     MsgResult::Cancel},
    {3 + 512,
     {"Yes", "No", "Cancel", "Default1", "Default3"},
     {"YESButton", "NOButton", "CancelButton"},
     0,
     MsgResult::Cancel},
    {4 + 768,
     {"Yes", "No", "Default1", "Default2", "Default3", "Default4"},
     {"YESButton", "NOButton"},
     0,
     MsgResult::No},
    {4 + 2048, {"Yes", "No", "Default1", "DefaultPrint"}, {"YESButton", "NOButton"}, 0, MsgResult::None},
};

} // namespace

class MessageBoxTest : public RuvolTest {};

TEST_F(MessageBoxTest, StyleGivesKeysButtonsIconAndDefault) {
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(frmMsgBox::KeyListOf(c.style), c.keys);
        frmMsgBox box;
        box.setMsgTitle(QStringLiteral("Titel"));
        box.setMsgText(QStringLiteral("Text"));
        box.setMsgButtons(c.style);
        EXPECT_EQ(buttonNames(box), c.buttons);
        EXPECT_EQ(box.shownIcon(), c.icon);
        box.show();
        interaction().answerPrint(false); // the print button may be the default
        pressKey(box, Qt::Key_Return);
        EXPECT_EQ(box.msgResult(), c.enterResult);
        // An answer closes the box; only the row whose default is the print button leaves it open.
        EXPECT_EQ(box.isVisible(), c.enterResult == MsgResult::None);
    }
}

// One box is shown three times, so each click must replace the result of the round before. The
// list of results has the order in which the buttons are placed.
TEST_F(MessageBoxTest, EachButtonGivesItsResultAndClosingGivesNone) {
    frmMsgBox box;
    box.setMsgButtons(MsgStyle::YesNoCancel);
    const QList<int> results = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    for (int i = 0; i < results.size(); ++i) {
        box.show();
        box.placedButtons()[i]->click();
        EXPECT_EQ(box.msgResult(), results[i]);
        EXPECT_FALSE(box.isVisible());
    }
    // A new box, since the first one still holds its last answer. Escape gives None even though
    // this style has a Cancel button.
    frmMsgBox closed;
    closed.setMsgButtons(MsgStyle::OKCancel);
    closed.show();
    pressKey(closed, Qt::Key_Escape);
    EXPECT_FALSE(closed.isVisible());
    EXPECT_EQ(closed.msgResult(), MsgResult::None);
}

TEST_F(MessageBoxTest, CaptionsFollowTheLanguage) {
    // The language counts when the box is built: it is back at 0 before the buttons are set, and
    // the captions must still be Italian.
    Globales::AktuelleSprache = 1;
    frmMsgBox italian;
    Globales::AktuelleSprache = 0;
    italian.setMsgButtons(MsgStyle::YesNoCancel);
    EXPECT_EQ(italian.placedButtons()[0]->text(), QStringLiteral("&si"));
    EXPECT_EQ(italian.placedButtons()[1]->text(), QStringLiteral("&no"));
    EXPECT_EQ(italian.placedButtons()[2]->text(), QStringLiteral("&cancellare"));
    EXPECT_EQ(italian.printButton()->text(), QStringLiteral("s&tampa"));
    frmMsgBox german;
    german.setMsgButtons(MsgStyle::OKOnly);
    EXPECT_EQ(german.placedButtons()[0]->text(), QStringLiteral("&OK"));
    EXPECT_EQ(german.printButton()->text(), QStringLiteral("Meldung &drucken"));
    // The few windows that exist in English alone.
    const Globales::TextLanguageScope spoken(Globales::English);
    // AktuelleSprache is still 0 here, so the English captions can come only from the scope.
    frmMsgBox english;
    english.setMsgButtons(MsgStyle::OKCancel);
    EXPECT_EQ(english.placedButtons()[1]->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(english.printButton()->text(), QStringLiteral("&Print message"));
}

// A window that speaks German only shows its texts and its message box in
// German for an Italian firm, also when the firm settings are read meanwhile
// and set the firm's language again; the firm keeps its language.
TEST_F(MessageBoxTest, AScopedTextLanguageHoldsAgainstTheFirmsLanguage) {
    // Language 1 picks the second text of a LangText, here "file", and 0 the first.
    Globales::AktuelleSprache = 1;
    {
        const Globales::TextLanguageScope german(0);
        Globales::AktuelleSprache = 1; // as reading the firm settings does
        frmMsgBox box;
        box.setMsgButtons(MsgStyle::YesNo);
        EXPECT_EQ(box.placedButtons()[0]->text(), QStringLiteral("&Ja"));
        EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("Datei"));
        {
            // A scope of -1 lifts the outer one for its lifetime and lets the firm's language
            // through again; at its end the outer scope must hold once more, as the check after
            // the block shows.
            const Globales::TextLanguageScope firm(-1);
            EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("file"));
        }
        EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("Datei"));
        // The scope lies over the firm's language and does not change the value itself.
        EXPECT_EQ(Globales::AktuelleSprache, 1);
    }
    EXPECT_EQ(LangText({"Datei", "file"}).text(), QStringLiteral("file"));
    // The scopes leave this value alone, so the test has to set it back itself.
    Globales::AktuelleSprache = 0;
}

TEST_F(MessageBoxTest, PrintButtonPrintsAndLeavesTheWindowOpen) {
    // The expected print is the title, the time on a line of its own, an empty line and then the
    // text. Single digits are padded with zeros, so 7:08:09 on 5 March reads "05.03.2024,
    // 07:08:09".
    EXPECT_EQ(frmMsgBox::PrintText(QStringLiteral("T"), QStringLiteral("X"),
                                   QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              QStringLiteral("T\r\n05.03.2024, 07:08:09\r\n\r\nX"));
    frmMsgBox box;
    box.setMsgTitle(QStringLiteral("Meldung"));
    box.setMsgButtons(MsgStyle::OKOnly);
    box.show();
    // No printer is installed yet, so the click asks through interaction(), and the queued false
    // declines the print. The request must be recorded, and the box must stay open without a
    // result.
    interaction().answerPrint(false);
    box.printButton()->click();
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("print"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.msgResult(), MsgResult::None);

    QString printed;
    // From here the box hands its text to this function instead of asking. The function holds a
    // reference to the local variable printed, so it has to be taken out again before the test
    // ends.
    frmMsgBox::SetPrinter([&printed](const QString& text) { printed = text; });
    box.setMsgText(QStringLiteral("Nachricht"));
    box.printButton()->click();
    frmMsgBox::SetPrinter(nullptr);
    // The expected time is fixed to the second, so this relies on the box taking its time from a
    // clock that stands still during the test.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("Meldung\r\n13.12.2026, 10:00:00\r\n\r\nNachricht")));
    EXPECT_EQ(interaction().requests().size(), 1) << "an installed printer needs no print dialog";
}

TEST_F(MessageBoxTest, GuiSideShowsTheWindowModallyAndReturnsItsResult) {
    // message() returns only when the window has closed, so the key press is queued before the
    // call and runs inside the window's own event loop.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            pressKey(*modal, Qt::Key_Return);
    });
    QTimer::singleShot(2000, [] { // never hang, even if the key went astray
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // 292 contains 256, which makes the second button the default; Enter therefore answers No.
    EXPECT_EQ(GuiInteraction().message(QStringLiteral("Wirklich?"), 292, QStringLiteral("T")), MsgResult::No);
}

TEST_F(MessageBoxTest, ShowMessageAddsTheCaptionAndLogsCriticalOnes) {
    // The answers are used in the order they are queued: No for the first question, Yes for the
    // second. The two messages after them find none left and return OK.
    interaction().answerMessage(MsgResult::No);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(Globales::AskYesNoDefaultNo(QStringLiteral("Löschen?")), MsgResult::No);
    EXPECT_EQ(Globales::AskYesNo(QStringLiteral("Weiter?")), MsgResult::Yes);
    EXPECT_EQ(Globales::ShowMessage(QStringLiteral("Hinweis"), 64, QStringLiteral("Info")), MsgResult::OK);
    // Neither the two questions nor the message of style 64 may write to the log. Style 48
    // contains the 16 of Critical, and its message is logged.
    EXPECT_TRUE(logText().isEmpty());
    EXPECT_EQ(Globales::ShowMessage(QStringLiteral("Achtung"), 48, QStringLiteral("Warnung")), MsgResult::OK);

    const auto& requests = interaction().requests();
    ASSERT_EQ(requests.size(), 4);
    // The two questions differ only in the 256 for the second button as default: 292 against 36 =
    // 32 + 4.
    EXPECT_EQ(requests[0].style, 292);
    EXPECT_EQ(requests[1].style, 36);
    EXPECT_EQ(requests[0].title, Globales::MessageCaption(QStringLiteral("Ruvol 7100")));
    // A caption has the version in brackets and then " - " with the title; without a title it ends
    // at the bracket.
    EXPECT_TRUE(Globales::MessageCaption(QStringLiteral("Info")).endsWith(QStringLiteral(") - Info")));
    EXPECT_TRUE(
        Globales::MessageCaption(QStringLiteral("Info")).contains(QStringLiteral(" (" RUVOL_VERSION ") - ")));
    EXPECT_TRUE(Globales::MessageCaption(QString()).endsWith(QStringLiteral(" (" RUVOL_VERSION ")")));
    // The entry starts on a new line with the text, the style and the title as the caller gave it,
    // without the version that the caption adds.
    EXPECT_TRUE(logText().contains(QStringLiteral("\r\nAchtung 48 Warnung 1"))) << logText().toStdString();
}

// The exports propose their files in the documents folder; on an account
// that has none yet the dialog opened the program folder instead.
TEST_F(MessageBoxTest, SaveDialogOpensTheDocumentsFolderAlsoWhenItIsMissing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Kept so that both variables can be put back after the dialog; they hold for the whole
    // process, not just for this test.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    // Asked only after HOME and XDG_CONFIG_HOME point into the empty temporary folder, because the
    // location is worked out from them. A check below makes sure that it lies in there.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString shown;
    // Runs inside the dialog's event loop: it notes the folder on show and then rejects the
    // dialog, which lets saveFileName return an empty name. If the modal window is no QFileDialog,
    // shown stays empty and the last check fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    // Looked up before the dialog opens, since the folder may exist afterwards; without this the
    // test could pass on a folder that was there all along.
    const bool missing = !QFileInfo::exists(documents);
    const QString chosen = GuiInteraction().saveFileName(QStringLiteral("Export"), QDir(documents).filePath("Termine.txt"),
                                                         QStringLiteral("Textdateien (*.txt)"));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    EXPECT_TRUE(missing);
    EXPECT_EQ(chosen, QString());
    EXPECT_EQ(shown.toStdString(), QDir(documents).absolutePath().toStdString());
}

