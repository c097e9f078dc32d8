/*
 * Drives a rich text box the way its users do, through toolbar keys passed to press() and through
 * the text forms of SetText() and Text(), then checks the document behind rtBox(). Dialog answers
 * are handed to interaction() before the key is pressed, because the press runs the dialog to its
 * end. The same object records the questions that were asked, so a test can also prove that none
 * came up. The last test puts the box into its editor window and follows a text in, out and to the
 * print hook.
 */
#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/frmRTFForm.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFocusEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

namespace {

const QString kFormatted = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0 Gr\\'fc\\'dfe "
    "{\\b fett} {\\i kursiv} {\\ul unter} {\\cf1 blau} \\u8364?}");

// Every test starts with a fresh, empty box of its own, so no document or changed flag carries
// over.
class RichTextBox : public RuvolTest {
protected:
    MyRichTextBox box;

    // Selects the first occurrence of the word. The anchor is set at its start and the cursor then
    // moved to its end; textCursor() returns a copy, so nothing is selected until setTextCursor()
    // puts it back. A failed ASSERT leaves only this helper, not the test that called it.
    void select(const QString& word) {
        const int at = int(box.rtBox()->toPlainText().indexOf(word));
        ASSERT_GE(at, 0);
        QTextCursor cursor = box.rtBox()->textCursor();
        cursor.setPosition(at);
        cursor.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        box.rtBox()->setTextCursor(cursor);
    }
    // charFormat() describes the character before the cursor, hence the + 1: "fett" begins at
    // index 6 of the formatted text, and position 7 gives the format of its "f". The word must
    // occur in the text, as a miss would yield position 0 and the format found there.
    QTextCharFormat formatAt(const QString& word) {
        QTextCursor cursor(box.rtBox()->document());
        cursor.setPosition(int(box.rtBox()->toPlainText().indexOf(word)) + 1);
        return cursor.charFormat();
    }
};

TEST_F(RichTextBox, RtfRoundTripKeepsTextStylesColoursAndUmlauts) {
    box.SetText(MyRichTextBox::Rtf, kFormatted);
    // The text passes through the RTF writer twice and the reader three times, so a style lost in
    // either direction is missing at the end.
    MyRichTextBox copy;
    copy.SetText(MyRichTextBox::Rtf, box.Text(MyRichTextBox::Rtf));
    box.SetText(MyRichTextBox::Rtf, copy.Text(MyRichTextBox::Rtf));

    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QStringLiteral("Grüße fett kursiv unter blau €"));
    EXPECT_GE(formatAt(QStringLiteral("fett")).fontWeight(), QFont::Bold);
    // The negative checks matter as much as the positive ones: a style must end with its group and
    // not run on into the next word.
    EXPECT_LT(formatAt(QStringLiteral("Grüße")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(QStringLiteral("kursiv")).fontItalic());
    EXPECT_FALSE(formatAt(QStringLiteral("fett")).fontItalic());
    EXPECT_TRUE(formatAt(QStringLiteral("unter")).fontUnderline());
    EXPECT_EQ(formatAt(QStringLiteral("blau")).foreground().color(), QColor(0, 0, 255));
}

TEST_F(RichTextBox, TextFormsDoubleApostrophesForSql) {
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("O'Brien"));
    const QString forSql = box.Text(MyRichTextBox::RtfForSql);
    EXPECT_TRUE(forSql.contains(QStringLiteral("O''Brien")));
    EXPECT_FALSE(box.Text(MyRichTextBox::Rtf).contains(QStringLiteral("''")));
    // Emptying the box first proves that the text below comes from the SQL form and is not left
    // over.
    box.SetText(MyRichTextBox::PlainText, QString());
    box.SetText(MyRichTextBox::RtfForSql, forSql);
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QStringLiteral("O'Brien"));
    // 3 is none of the known text forms: reading it gives an empty string, and writing to it
    // leaves the document as it was.
    EXPECT_EQ(box.Text(3), QString());
    box.SetText(3, QStringLiteral("nichts"));
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QStringLiteral("O'Brien"));
}

TEST_F(RichTextBox, TextBeyondTheLimitIsRefusedAndTheLastTextKept) {
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("x"));
    // The limit counts the RTF, markup included, not the plain text. A one-letter text shows how
    // much the markup takes: its RTF length less 1. Plain letters and spaces then add one
    // character each.
    const int overhead = int(box.Text(MyRichTextBox::Rtf).size()) - 1;
    // Words, as real texts have them: one unbroken line of that length takes
    // minutes to lay out.
    const QString fits = QStringLiteral("Rauchfang ")
                             .repeated(MyRichTextBox::kMaxRtfLength / 10 + 1)
                             .left(MyRichTextBox::kMaxRtfLength - overhead);
    box.SetText(MyRichTextBox::PlainText, fits);
    EXPECT_EQ(box.Text(MyRichTextBox::Rtf).size(), MyRichTextBox::kMaxRtfLength);
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), fits);

    // One more letter makes the RTF one longer than the limit, so the whole new text is refused
    // rather than cut.
    box.SetText(MyRichTextBox::PlainText, fits + QLatin1Char('y'));
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), fits);

    // A paste that grows the document beyond the limit is undone.
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("kurz"));
    auto* data = new QMimeData;
    // "Kessel " has 7 bytes, so limit / 7 + 1 repetitions exceed the limit by their text alone,
    // whatever markup is added.
    data->setData(QStringLiteral("text/rtf"),
                  "{\\rtf1\\ansi " + QByteArray("Kessel ").repeated(MyRichTextBox::kMaxRtfLength / 7 + 1) +
                      "}");
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    box.press(QStringLiteral("PASTE"));
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QStringLiteral("kurz"));
}

TEST_F(RichTextBox, NewAsksOnlyWhenTheDocumentChanged) {
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("Text"));
    // Setting a text from code counts as a change, which is what makes NEW ask below.
    ASSERT_TRUE(box.Changed());
    interaction().answerMessage(MsgResult::No);
    box.press(QStringLiteral("NEW"));
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QStringLiteral("Text"));
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(
        interaction().requests().first().text,
        QStringLiteral("Dadurch verlieren Sie die Änderungen an diesem Dokument. Wollen Sie das wirklich?"));

    interaction().answerMessage(MsgResult::Yes);
    box.press(QStringLiteral("NEW"));
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QString());

    // Saving clears the changed flag; a new document then needs no question.
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("Text"));
    interaction().answerFile(env.file(QStringLiteral("a.rtf")));
    box.press(QStringLiteral("SAVE"));
    // Drops what was recorded so far, so the empty list below speaks for NEW alone.
    interaction().clear();
    box.press(QStringLiteral("NEW"));
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_EQ(box.Text(MyRichTextBox::PlainText), QString());
}

TEST_F(RichTextBox, FindSearchesCaseSensitivelyFromTheSelection) {
    box.SetText(MyRichTextBox::PlainText, QStringLiteral("Ofen und ofen und Ofen"));
    // The selection starts at 5. The search has to pass over the first "Ofen" at 0, which lies
    // before it, and "ofen" at 9, which differs in case, and so lands on 18.
    select(QStringLiteral("und ofen"));
    interaction().answerInput(QStringLiteral("Ofen"));
    box.press(QStringLiteral("FIND"));
    EXPECT_EQ(box.rtBox()->textCursor().selectionStart(), 18);
    EXPECT_EQ(interaction().requests().last().text, QStringLiteral("Bitte geben Sie den Suchbegriff ein:"));

    // The selection on a match finds that match again; the proposal is the selection.
    interaction().answerInput(QStringLiteral("Ofen"));
    box.press(QStringLiteral("FIND"));
    EXPECT_EQ(box.rtBox()->textCursor().selectionStart(), 18);
    EXPECT_EQ(box.rtBox()->textCursor().selectedText(), QStringLiteral("Ofen"));

    interaction().answerInput(QStringLiteral("Kessel"));
    box.press(QStringLiteral("FIND"));
    EXPECT_EQ(interaction().messageTexts().last(),
              QStringLiteral("Der Suchtext konnte in diesem Text nicht gefunden werden!"));
}

TEST_F(RichTextBox, FilesAreSavedAndOpenedAsRtfOrAnsiText) {
    box.SetText(MyRichTextBox::Rtf, kFormatted);
    const QString rtfFile = env.file(QStringLiteral("Brief.rtf"));
    const QString txtFile = env.file(QStringLiteral("Brief.txt"));
    interaction().answerFile(rtfFile);
    box.press(QStringLiteral("SAVE"));
    // The same document is saved twice and only the file name differs, so its ending decides
    // between RTF and plain text.
    interaction().answerFile(txtFile);
    box.press(QStringLiteral("SAVE"));
    EXPECT_FALSE(box.Changed());

    QFile text(txtFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // In the ANSI code page ü, ß and € are the single bytes fc, df and 80. The literal is split
    // because a hex escape takes all hex digits that follow, and the "e" would otherwise become
    // part of \xdf.
    EXPECT_EQ(text.readAll(), QByteArray("Gr\xfc\xdf"
                                         "e fett kursiv unter blau \x80"));

    MyRichTextBox opened;
    interaction().answerFile(rtfFile);
    opened.press(QStringLiteral("OPEN"));
    EXPECT_EQ(opened.Text(MyRichTextBox::PlainText), box.Text(MyRichTextBox::PlainText));
    EXPECT_FALSE(opened.Changed());
    interaction().answerFile(txtFile);
    opened.press(QStringLiteral("OPEN"));
    EXPECT_EQ(opened.Text(MyRichTextBox::PlainText), QStringLiteral("Grüße fett kursiv unter blau €"));

    // An empty file name means the dialog was cancelled, and the open document must survive that.
    interaction().answerFile(QString()); // cancelled
    opened.press(QStringLiteral("OPEN"));
    EXPECT_EQ(opened.Text(MyRichTextBox::PlainText), QStringLiteral("Grüße fett kursiv unter blau €"));
}

TEST_F(RichTextBox, ClipboardCarriesRtf) {
    box.SetText(MyRichTextBox::Rtf, kFormatted);
    select(QStringLiteral("fett"));
    box.press(QStringLiteral("CUT"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).contains("\\b"));
    EXPECT_FALSE(box.Text(MyRichTextBox::PlainText).contains(QStringLiteral("fett")));

    // A second box shares nothing with the first but the clipboard, so the bold type can only have
    // arrived through it.
    MyRichTextBox other;
    other.press(QStringLiteral("PASTE"));
    EXPECT_EQ(other.Text(MyRichTextBox::PlainText), QStringLiteral("fett"));
    QTextCursor cursor(other.rtBox()->document());
    cursor.setPosition(2);
    EXPECT_GE(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(RichTextBox, StyleButtonsSwitchTheWholeSelection) {
    box.SetText(MyRichTextBox::Rtf, kFormatted);
    select(QStringLiteral("fett kursiv"));
    // "fett" is bold and "kursiv" is not. A mixed selection shows the button as off, so the first
    // press makes all of it bold and the second takes bold from all of it, even from the word that
    // had it at the start.
    EXPECT_FALSE(box.button(QStringLiteral("BOLD"))->isChecked()); // mixed
    box.press(QStringLiteral("BOLD"));
    EXPECT_GE(formatAt(QStringLiteral("kursiv")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(box.button(QStringLiteral("BOLD"))->isChecked());
    box.press(QStringLiteral("BOLD"));
    EXPECT_LT(formatAt(QStringLiteral("fett")).fontWeight(), QFont::Bold);

    box.press(QStringLiteral("CENTER"));
    // The mask removes the vertical bits, which alignment() may return as well.
    EXPECT_EQ(box.rtBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(box.button(QStringLiteral("CENTER"))->isChecked());
    EXPECT_FALSE(box.button(QStringLiteral("LEFT"))->isChecked());

    interaction().answerDialog([](QDialog& dialog) {
        // The cast relies on COLOR opening a QColorDialog; the returned code is the result of the
        // dialog.
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(255, 0, 0));
        return int(QDialog::Accepted);
    });
    box.press(QStringLiteral("COLOR"));
    EXPECT_EQ(formatAt(QStringLiteral("kursiv")).foreground().color(), QColor(255, 0, 0));
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    box.press(QStringLiteral("FONT"));
    EXPECT_EQ(formatAt(QStringLiteral("kursiv")).foreground().color(), QColor(255, 0, 0));
}

TEST_F(RichTextBox, ToolbarGroupsAndFocus) {
    // The box is never shown here, so isVisible() would be false for the bar at any time;
    // isHidden() tells its own state. The focus events are sent directly for the same reason, and
    // sendEvent() has delivered them when it returns.
    EXPECT_TRUE(box.tbRT()->isHidden());
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box.rtBox(), &in);
    EXPECT_FALSE(box.tbRT()->isHidden());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box.rtBox(), &out);
    EXPECT_TRUE(box.tbRT()->isHidden());

    // ShowBlockAlignment is left out on purpose: a property that is not stored keeps its default,
    // true.
    box.ReadProperties({{QStringLiteral("ShowBlockFile"), false}, {QStringLiteral("ShowBlockFont"), false}});
    EXPECT_FALSE(box.ShowBlockFile());
    EXPECT_TRUE(box.ShowBlockAlignment());
    EXPECT_FALSE(box.ShowBlockFont());
    for (const char* key : {"NEW", "SAVE", "OPEN", "SEP1", "FONT", "COLOR", "SEP4"})
        EXPECT_FALSE(box.button(QLatin1String(key))->isVisible()) << key;
    // Hiding the file and font groups does not touch PRINT or BOLD, which stay usable.
    for (const char* key : {"PRINT", "CUT", "BOLD", "LEFT", "CENTER", "RIGHT"})
        EXPECT_TRUE(box.button(QLatin1String(key))->isVisible()) << key;
    const QVariantMap stored = box.WriteProperties();
    EXPECT_FALSE(stored.value(QStringLiteral("ShowBlockFile")).toBool());
    EXPECT_TRUE(stored.value(QStringLiteral("ShowBlockAlignment")).toBool());
}

TEST_F(RichTextBox, EditorWindowHandsBackBothFormsAndPrintsThroughTheHook) {
    QStringList printed;
    // The hook holds a reference to the local list and is global, so it has to be removed before
    // the list goes out of scope.
    RtfPrintHook::Install([&printed](const QString& rtf, bool design) {
        EXPECT_FALSE(design);
        printed << rtf;
    });
    frmRTFForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ruvol 7100 Editor"));
    // The window takes and returns RTF in its SQL form, with doubled apostrophes, while its plain
    // text and the print hook get single ones.
    form.SetRTFText(QStringLiteral("{\\rtf1\\ansi Rauchfang''s {\\b Kehrung}}"));
    EXPECT_EQ(form.text()->Text(MyRichTextBox::PlainText), QStringLiteral("Rauchfang's Kehrung"));
    // append() starts a new paragraph, which becomes the "\n" in the plain text.
    form.text()->rtBox()->append(QStringLiteral("neu"));
    form.text()->press(QStringLiteral("PRINT"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains(QStringLiteral("Rauchfang's")));
    form.done(QDialog::Accepted);
    EXPECT_EQ(form.PlainText(), QStringLiteral("Rauchfang's Kehrung\nneu"));
    EXPECT_TRUE(form.RTFText().contains(QStringLiteral("Rauchfang''s")));
    RtfPrintHook::Install(nullptr);
}

} // namespace
