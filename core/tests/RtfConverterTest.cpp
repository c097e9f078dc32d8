/*
 * Drives RtfConverter from both ends and compares the results with expected text, character
 * formats and tables. One group builds a QTextDocument, sends it through toRtf and fromRtf with
 * readBack(), and examines the second document, with formatAt() picking out the format of a word.
 * The other group starts from literal RTF or plain text and checks the string conversions. The
 * round-trip tests also compare RTF with RTF, so a loss that the single checks miss still shows
 * up. The tests share no state: each makes its own documents.
 */
#include "core/util/RtfConverter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// QTextCursor::charFormat() gives the format of the character before the cursor, so the cursor
// goes one place past the start of the match; at the start itself it would report the preceding
// run. For a match at 8 the cursor stands at 9 and reads character 8. The first match in the
// document counts, so a test word must not occur earlier. EXPECT is used because ASSERT cannot
// leave a function that returns a value.
QTextCharFormat formatAt(const QTextDocument& document, const QString& word) {
    const QTextCursor found = document.find(word);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    QTextCursor cursor(found);
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// The pointer returned is the address of the caller's own target, so nobody has to delete it.
QTextDocument* readBack(const QTextDocument& document, QTextDocument& target) {
    RtfConverter::fromRtf(RtfConverter::toRtf(document), target);
    return &target;
}

} // namespace

TEST(RtfConverterTest, FormattedParagraphsSurviveARoundTrip) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    cursor.insertText(QStringLiteral("Kehrung "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("fett"), bold);
    QTextCharFormat italicRed = plain;
    italicRed.setFontItalic(true);
    italicRed.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral(" rotkursiv"), italicRed);
    QTextBlockFormat centered;
    // The block format goes only to the second paragraph; the first keeps its default alignment,
    // so the two must be written and read separately.
    centered.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centered);
    QTextCharFormat underlinedCourier;
    underlinedCourier.setFontFamilies({QStringLiteral("Courier New")});
    underlinedCourier.setFontPointSize(14);
    underlinedCourier.setFontUnderline(true);
    // Braces and the backslash are RTF syntax and the umlauts lie outside ASCII, so this run fails
    // to come back whole if any of them is written unescaped.
    cursor.insertText(QStringLiteral("Größe {x} \\ Über"), underlinedCourier);

    QTextDocument back;
    readBack(document, back);

    EXPECT_EQ(back.toPlainText(), QStringLiteral("Kehrung fett rotkursiv\nGröße {x} \\ Über"));
    ASSERT_EQ(back.blockCount(), 2);
    // An alignment value can also carry vertical flags; the mask leaves the horizontal part for
    // the comparison.
    EXPECT_EQ(back.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(formatAt(back, QStringLiteral("fett")).fontWeight(), QFont::Bold);
    // The neighbouring run must not have become bold, which shows that the bold setting ends with
    // its own run.
    EXPECT_NE(formatAt(back, QStringLiteral("Kehrung")).fontWeight(), QFont::Bold);
    const QTextCharFormat red = formatAt(back, QStringLiteral("rotkursiv"));
    EXPECT_TRUE(red.fontItalic());
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat courier = formatAt(back, QStringLiteral("Größe"));
    EXPECT_TRUE(courier.fontUnderline());
    EXPECT_EQ(courier.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(courier.fontPointSize(), 14.0);

    // Writing what was read gives the same text again.
    EXPECT_EQ(RtfConverter::toRtf(back), RtfConverter::toRtf(document));
}

TEST(RtfConverterTest, CharactersAreEscapedAsTheProgramWritesThem) {
    const QString rtf = RtfConverter::fromPlainText(QStringLiteral("Zäh € Ω's"));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Z\\'e4h \\'80 \\u937?'s"))) << rtf.toStdString();
    EXPECT_EQ(RtfConverter::toPlainText(rtf), QStringLiteral("Zäh € Ω's"));
}

TEST(RtfConverterTest, ReadsTextWrittenByOtherEditors) {
    struct Case {
        const char* name;
        QString rtf;
        QString plain;
    };
    const Case cases[] = {
        {"word processor header and trailing paragraph mark",
         QStringLiteral(
             "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3079{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
             "{\\*\\generator Riched20 5.50.99.2070;}\\viewkind4\\uc1\\pard\\f0\\fs20 Rauchfang "
             "gekehrt\\par\r\nzweite Zeile\\par\r\n}\r\n"),
         QStringLiteral("Rauchfang gekehrt\nzweite Zeile")},
        {"unicode with two fallback bytes and a skipped picture",
         QStringLiteral("{\\rtf1\\uc2 A\\u8364\\'80\\'80 B{\\pict\\pngblip 89504e47}C\\line D}"),
         QStringLiteral("A€ BC\nD")},
        {"ignorable destination and field result",
         QStringLiteral("{\\rtf1 {\\*\\unknown hidden}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt Link}} "
                        "Text\\tab Ende}"),
         QStringLiteral("Link Text\tEnde")},
        {"symbols and quotes", QStringLiteral("{\\rtf1 a\\~b\\emdash c\\ldblquote d\\rdblquote\\{\\}\\\\}"),
         QStringLiteral("a b\u2014c\u201Cd\u201D{}\\")},
        {"unbalanced braces keep the text", QStringLiteral("{\\rtf1 {\\b halb offen\\par weiter"),
         QStringLiteral("halb offen\nweiter")},
        {"too many closing braces", QStringLiteral("{\\rtf1 eins}} zwei}"), QStringLiteral("eins zwei")},
        {"cut-off escapes", QStringLiteral("{\\rtf1 x\\'4"), QStringLiteral("x4")},
        {"a lone backslash at the end", QStringLiteral("{\\rtf1 x\\"), QStringLiteral("x")},
        {"plain text is kept as it is", QStringLiteral("kein RTF {\\b}"), QStringLiteral("kein RTF {\\b}")},
        {"empty text", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfConverter::toPlainText(c.rtf), c.plain);
    }
}

TEST(RtfConverterTest, ReadsFontsColoursAndPlainReset) {
    // The colour table starts with an empty entry, which takes index 0, so \cf1 means blue. \fs
    // counts half points, which turns 28 into 14 points. \plain drops the character settings made
    // before it, and \f0 then picks Arial for the rest.
    const QString rtf = QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\froman Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue255;}"
        "\\f1\\fs28\\cf1\\b\\i\\ul blau\\plain\\f0 normal\\strike durch\\strike0\\ulnone}");
    QTextDocument document;
    RtfConverter::fromRtf(rtf, document);
    const QTextCharFormat blue = formatAt(document, QStringLiteral("blau"));
    EXPECT_EQ(blue.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(blue.fontPointSize(), 14.0);
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(blue.fontItalic() && blue.fontUnderline() && blue.fontWeight() == QFont::Bold);
    const QTextCharFormat normal = formatAt(document, QStringLiteral("normal"));
    EXPECT_FALSE(normal.fontItalic() || normal.fontUnderline() || normal.fontWeight() == QFont::Bold);
    EXPECT_EQ(normal.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    // Asks for the property and not the colour, since an unset foreground still returns a default
    // brush whose colour would look like a set one.
    EXPECT_FALSE(normal.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(formatAt(document, QStringLiteral("durch")).fontStrikeOut());
}

TEST(RtfConverterTest, TablesOfSimpleTextSurviveARoundTrip) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Vor der Tabelle"));
    cursor.insertBlock();
    QTextTable* table = cursor.insertTable(2, 3);
    const QStringList texts = {"Art", "Menge", "Preis", "Kehrung", "2", "€ 12,50"};
    // The index runs row by row through three columns: i = 5 gives row 1, column 2, the cell with
    // the price.
    for (int i = 0; i < texts.size(); ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(texts[i]);
    // The cells were filled through cursors of their own; this one has to leave the table before
    // the closing text is inserted.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Danach"));

    QTextDocument back;
    readBack(document, back);

    QTextTable* readTable = nullptr;
    // qobject_cast gives null for a frame that is not a table, so readTable stays null unless a
    // table is found, and the assertion below stops the test before it is used.
    for (QTextFrame* frame : back.rootFrame()->childFrames())
        if ((readTable = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(readTable, nullptr);
    ASSERT_EQ(readTable->rows(), 2);
    ASSERT_EQ(readTable->columns(), 3);
    for (int i = 0; i < texts.size(); ++i) {
        const QTextTableCell cell = readTable->cellAt(i / 3, i % 3);
        QTextCursor c = cell.firstCursorPosition();
        // Selects from the first to the last position inside the cell. A second paragraph in it
        // would put a separator character into selectedText() and fail the comparison.
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        EXPECT_EQ(c.selectedText(), texts[i]);
    }
    EXPECT_TRUE(back.firstBlock().text() == QStringLiteral("Vor der Tabelle"));
    EXPECT_EQ(back.lastBlock().text(), QStringLiteral("Danach"));
    // A second round trip changes nothing more.
    QTextDocument again;
    readBack(back, again);
    // Compares the second result with the first and not with the source document, so the first
    // reading may normalise details as long as the next one leaves them alone.
    EXPECT_EQ(RtfConverter::toRtf(again), RtfConverter::toRtf(back));
}

TEST(RtfConverterTest, ApostrophesAreDoubledForStorageAndRestored) {
    const QString rtf = RtfConverter::fromPlainText(QStringLiteral("D'Angelo Übergabe"));
    const QString stored = RtfConverter::doubleApostrophes(rtf);
    // The pattern finds an apostrophe standing alone between two other characters. The RTF has two
    // sources of them: the one in the name and the one in the hex escape for Ü.
    EXPECT_FALSE(stored.contains(QRegularExpression(QStringLiteral("[^']'[^']"))));
    EXPECT_EQ(RtfConverter::singleApostrophes(stored), rtf);
    // Doubling works on each apostrophe, also on those already in pairs: two become four. Halving
    // therefore restores the exact input, which would be impossible if existing pairs were left
    // alone.
    EXPECT_EQ(RtfConverter::doubleApostrophes(QStringLiteral("a'b''c")), QStringLiteral("a''b''''c"));
    EXPECT_EQ(RtfConverter::singleApostrophes(QStringLiteral("a''b''''c")), QStringLiteral("a'b''c"));
}

TEST(RtfConverterTest, PlainTextsKeepTheirParagraphsIncludingEmptyOnes) {
    // A text ending in a line break must get its empty last paragraph back, although a final \par
    // in the text of other editors adds none.
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("a\n"), QStringLiteral("\n"),
                                QStringLiteral("a\n\nb"), QStringLiteral("Tab\there\n\n")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(RtfConverter::toPlainText(RtfConverter::fromPlainText(text)), text);
    }
    // Text without an RTF header passes through, but both CR LF and a lone CR come out as a single
    // line feed.
    EXPECT_EQ(RtfConverter::toPlainText(QStringLiteral("Zeile 1\r\nZeile 2\rZeile 3")),
              QStringLiteral("Zeile 1\nZeile 2\nZeile 3"));
}
