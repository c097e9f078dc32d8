/*
 * Converts between QTextDocument and RTF text. RtfWriter walks the document's frames and collects
 * fonts and colours while it writes the body, so the header is put together last. RtfReader scans
 * the text once, keeps the formatting of the current group in a state that braces save and
 * restore, and gathers characters until a change of state flushes them into the document or the
 * current table cell. The plain-text functions run through the same two classes with a temporary
 * document, and input that does not start as RTF is taken as plain text.
 */
#include "core/util/RtfConverter.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <array>

namespace {

// The characters of Windows-1252 at 0x80..0x9F (0 where the code is unused);
// every other byte above 0x7F is the Latin-1 character of the same code.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Expects 0 to 255. 0x80 gives the euro sign and 0xE9 gives "é", while an unused code such as 0x81
// gives the replacement character, so the damage stays visible in the text.
QChar cp1252ToChar(int byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t c = kCp1252High[byte - 0x80];
        return c ? QChar(c) : QChar(QChar::ReplacementCharacter);
    }
    return QChar(static_cast<char16_t>(byte));
}

// The Windows-1252 byte of a character, or -1 when it has none.
int charToCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && kCp1252High[i] == u)
            return 0x80 + i;
    return -1;
}

// The result is plain ASCII: "é" becomes \'e9, the euro sign \'80. Line breaks and tabs must be
// tested before the branch that drops control characters, or they would vanish. Object replacement
// characters stand for embedded objects such as images, which are not written.
QString escapedTextOf(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            // The blank ends the control word and is swallowed by the reader; without it a
            // following letter would be read as part of the word.
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else if (const int byte = charToCp1252(c); byte >= 0) {
            out += QStringLiteral("\\'%1").arg(byte, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return out;
}

// A twip is 1/1440 inch, so a column is about 1.67 inches wide. The widths of the document's own
// table are not carried over.
constexpr int kDefaultCellWidthTwips = 2400;

// ---------------------------------------------------------------- writing

class RtfWriter {
public:
    // Keeps a reference, so the document must outlive the writer. An instance serves one write,
    // because the body and the tables are added to and not reset.
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    QString write() {
        // Registers the default font first so that it gets index 0, the one \deff0 names.
        fontIndex(document_.defaultFont().family().isEmpty() ? QStringLiteral("Arial")
                                                             : document_.defaultFont().family());
        // Must run before the header is built: writing the runs is what fills the font and colour
        // lists.
        writeFrame(document_.rootFrame());
        QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (int i = 0; i < fonts_.size(); ++i)
            head += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escapedTextOf(fonts_[i]));
        head += QStringLiteral("}\r\n");
        if (!colors_.isEmpty()) {
            // The lone ";" is entry 0, the automatic colour. The collected colours therefore start
            // at 1, matching what colorIndex returns.
            head += QStringLiteral("{\\colortbl ;");
            for (const QColor& c : colors_)
                head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
            head += QStringLiteral("}\r\n");
        }
        head += QStringLiteral("\\viewkind4\\uc1");
        return head + body_ + QStringLiteral("\r\n}");
    }

private:
    // Frames that are not tables leave no trace of their own; the recursion writes their
    // paragraphs in sequence with the surrounding text.
    void writeFrame(const QTextFrame* frame) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(child))
                    writeTable(table);
                else
                    writeFrame(child);
            } else {
                writeParagraph(it.currentBlock());
            }
        }
    }

    // Every paragraph ends with \par, the last one too, as word processors
    // write it; the reader takes a final \par as the end of the last paragraph.
    void writeParagraph(const QTextBlock& block) {
        body_ += QStringLiteral("\\pard") + alignmentWord(block.blockFormat().alignment());
        writeRuns(block);
        body_ += QStringLiteral("\\par\r\n");
    }

    // Each fragment gets its own group, as in {\f0\fs20\b text}, so its formatting ends at the
    // brace and needs no switching off. The blank after the words is a delimiter and not part of
    // the text.
    void writeRuns(const QTextBlock& block) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                body_ += QLatin1Char('{') + charFormatWords(fragment.charFormat()) + QLatin1Char(' ') +
                         escapedTextOf(fragment.text()) + QLatin1Char('}');
        }
    }

    // \cellx gives the right edge of a cell measured from the left, so three columns have 2400,
    // 4800 and 7200. The row definition has to precede the cells it describes.
    void writeTable(const QTextTable* table) {
        for (int row = 0; row < table->rows(); ++row) {
            body_ += QStringLiteral("\\trowd\\trgaph108");
            for (int col = 1; col <= table->columns(); ++col)
                body_ += QStringLiteral("\\cellx%1").arg(col * kDefaultCellWidthTwips);
            body_ += QStringLiteral("\r\n");
            for (int col = 0; col < table->columns(); ++col) {
                const QTextTableCell cell = table->cellAt(row, col);
                body_ += QStringLiteral("\\pard\\intbl");
                bool firstInCell = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (it.currentFrame())
                        continue; // nested tables are not kept
                    // \par separates the paragraphs inside a cell; the last one is closed by
                    // \cell, so a \par there would add an empty line.
                    if (!firstInCell)
                        body_ += QStringLiteral("\\par ");
                    firstInCell = false;
                    body_ += alignmentWord(it.currentBlock().blockFormat().alignment());
                    writeRuns(it.currentBlock());
                }
                body_ += QStringLiteral("\\cell ");
            }
            body_ += QStringLiteral("\\row\r\n");
        }
    }

    // Alignment flags can be combined, so single bits are tested in this order. Vertical flags and
    // an unset alignment end as left.
    static QString alignmentWord(Qt::Alignment alignment) {
        if (alignment & Qt::AlignHCenter)
            return QStringLiteral("\\qc");
        if (alignment & Qt::AlignJustify)
            return QStringLiteral("\\qj");
        if (alignment & Qt::AlignRight)
            return QStringLiteral("\\qr");
        return QStringLiteral("\\ql");
    }

    QString charFormatWords(const QTextCharFormat& format) {
        const QStringList families = format.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? document_.defaultFont().family() : families.first();
        double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                       : document_.defaultFont().pointSizeF();
        // A font set in pixels reports a point size of -1, which would give an unusable \fs.
        if (points <= 0)
            points = 10;
        // \fs counts half points: 10.5 points become \fs21. The call may also add the family to
        // the font list.
        QString words = QStringLiteral("\\f%1\\fs%2").arg(fontIndex(family)).arg(qRound(points * 2));
        // RTF knows just bold or not, so heavier and semi-bold weights come back from the reader
        // as plain bold.
        if (format.fontWeight() >= QFont::DemiBold)
            words += QStringLiteral("\\b");
        if (format.fontItalic())
            words += QStringLiteral("\\i");
        if (format.fontUnderline())
            words += QStringLiteral("\\ul");
        if (format.fontStrikeOut())
            words += QStringLiteral("\\strike");
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            words += QStringLiteral("\\cf%1").arg(colorIndex(format.foreground().color()));
        return words;
    }

    // Returns the number for \f and adds the family on first use. Entries must not be removed or
    // reordered, since the body already refers to their positions.
    int fontIndex(const QString& family) {
        const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
        int index = fonts_.indexOf(name);
        if (index < 0) {
            fonts_.append(name);
            index = int(fonts_.size()) - 1;
        }
        return index;
    }

    // Returns the one-based position: the first colour gives 1, because 0 means automatic.
    // Transparency is left out of the comparison, so colours that differ in it alone share an
    // entry.
    int colorIndex(const QColor& color) {
        const QColor rgb = color.toRgb();
        for (int i = 0; i < colors_.size(); ++i)
            if (colors_[i].rgb() == rgb.rgb())
                return i + 1;
        colors_.append(rgb);
        return int(colors_.size());
    }

    const QTextDocument& document_;
    QStringList fonts_;
    QList<QColor> colors_;
    QString body_;
};

// ---------------------------------------------------------------- reading

enum class Destination { Text, FontTable, ColorTable, Skip };

// Everything a closing brace has to undo. The reader saves a copy at "{" and takes it back at "}",
// so a setting made inside a group ends with it, and a nested group starts with the values around
// it, the destination included.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // -1 means no font was chosen; the text then carries no family and shows in the document's
    // default font.
    int font = -1;
    int halfPoints = 0; // 0: not given
    int color = 0;      // 0: automatic
    int unicodeSkip = 1;
    bool inTable = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Run {
    QString text;
    QTextCharFormat format;
};

// Collected before the table exists, since the number of columns is known only at the end of the
// row. There is one alignment for the whole cell, and the last text flushed into it decides.
struct Cell {
    QList<Run> runs;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Serves one read and holds references to both the text and the document, which must outlive it.
// Every path that places text goes through flushText, paragraph or endRow, which together keep the
// cursor and the open table in step.
class RtfReader {
public:
    RtfReader(const QString& rtf, QTextDocument& document)
        : rtf_(rtf), document_(document), cursor_(&document) {}

    void read() {
        document_.clear();
        cursor_ = QTextCursor(&document_);
        while (pos_ < rtf_.size()) {
            const QChar c = rtf_[pos_];
            if (c == u'{') {
                ++pos_;
                // The text so far belongs to the outer group, so it is placed before the state is
                // saved.
                flushText();
                stack_.append(state_);
                // Holds for the next token alone, because a destination word counts only directly
                // after the brace. The continue keeps the reset at the end of the loop from
                // clearing it at once.
                groupStart_ = true;
                continue;
            }
            if (c == u'}') {
                ++pos_;
                endGroup();
                continue;
            }
            if (c == u'\\') {
                readControl();
            } else {
                ++pos_;
                // Raw line breaks in RTF merely wrap the source; paragraphs come from \par.
                if (c != u'\r' && c != u'\n')
                    character(c);
            }
            groupStart_ = false;
        }
        // Input that breaks off without \cell or \row still keeps its text: the unfinished cell
        // and row are placed as if they had been closed.
        flushText();
        if (!row_.isEmpty() || !cell_.runs.isEmpty())
            endRow();
        closeTable();
    }

private:
    void endGroup() {
        // Text and font name must be stored while the group's own state is in force; after the
        // restore the destination would be the outer one. A surplus "}" finds an empty stack and
        // leaves the state as it is.
        flushText();
        if (state_.destination == Destination::FontTable)
            commitFont();
        if (!stack_.isEmpty())
            state_ = stack_.takeLast();
        groupStart_ = false;
    }

    void readControl() {
        ++pos_; // the backslash
        if (pos_ >= rtf_.size())
            return;
        const QChar c = rtf_[pos_];
        // A backslash before anything but an ASCII letter is a one-character symbol such as \~ or
        // \{, with no number and no delimiter blank.
        if (!c.isLetter() || c.unicode() > 0x7F) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < rtf_.size() && pos_ - start < 32 && rtf_[pos_].unicode() < 0x80 &&
               rtf_[pos_].isLetter())
            ++pos_;
        const QString word = rtf_.mid(start, pos_ - start);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (pos_ < rtf_.size() && rtf_[pos_] == u'-') {
            negative = true;
            ++pos_;
        }
        while (pos_ < rtf_.size() && rtf_[pos_].isDigit() && rtf_[pos_].unicode() < 0x80) {
            hasParam = true;
            // Stops growing at nine digits, which fits an int: 12345678901 is read as 123456789.
            // The remaining digits are still consumed, so they do not turn up as text.
            if (param < 100000000)
                param = param * 10 + rtf_[pos_].digitValue();
            ++pos_;
        }
        // One blank belongs to the control word; a second one is text.
        if (pos_ < rtf_.size() && rtf_[pos_] == u' ')
            ++pos_;
        controlWord(word, hasParam, static_cast<int>(negative ? -param : param));
    }

    void controlSymbol(QChar c) {
        if (c == u'\'') {
            const int byte = rtf_.mid(pos_, 2).toInt(nullptr, 16);
            // Both digits are checked by hand because toInt would also accept a sign, as in "+5".
            // After an invalid pair the position stays, so its characters are read as ordinary
            // text.
            const bool valid = pos_ + 2 <= rtf_.size() && isHex(rtf_[pos_]) && isHex(rtf_[pos_ + 1]);
            pos_ += valid ? 2 : 0;
            if (valid)
                character(cp1252ToChar(byte));
            return;
        }
        if (c == u'*') {
            // \* marks a group that a reader may ignore when it does not know it. The skip lasts
            // until the closing brace restores the outer state.
            state_.destination = Destination::Skip;
            return;
        }
        // A backslash before a line break means the same as \par.
        if (c == u'\r' || c == u'\n') {
            flushText();
            paragraph();
            return;
        }
        switch (c.unicode()) {
        case u'~':
            character(QChar(QChar::Nbsp));
            break;
        case u'_':
            character(QChar(0x2011));
            break;
        // An optional hyphen shows just where a word is broken at a line end, so it is dropped.
        case u'-':
            break;
        default:
            character(c); // \\ \{ \} and any other escaped character
        }
    }

    static bool isHex(QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    void controlWord(const QString& word, bool hasParam, int param) {
        if (pendingSkip_ > 0 && state_.destination == Destination::Text) {
            // a control word may stand for the skipped fallback of \u
            --pendingSkip_;
            return;
        }
        if (groupStart_ && isSkippedDestination(word)) {
            state_.destination = Destination::Skip;
            return;
        }
        if (word == u"fonttbl") {
            state_.destination = Destination::FontTable;
            return;
        }
        if (word == u"colortbl") {
            state_.destination = Destination::ColorTable;
            // -1 marks a component not given, which tells the automatic entry ";" from a black one
            // with three zeros.
            colorParts_ = {-1, -1, -1};
            return;
        }
        if (state_.destination == Destination::Skip)
            return;
        if (state_.destination == Destination::FontTable) {
            if (word == u"f") {
                // A new number starts the next font, so a name that lacked its ";" is stored under
                // the old number first. Other words here, such as \fnil, are ignored.
                commitFont();
                currentFont_ = param;
            }
            return;
        }
        if (state_.destination == Destination::ColorTable) {
            if (word == u"red")
                colorParts_[0] = std::clamp(param, 0, 255);
            else if (word == u"green")
                colorParts_[1] = std::clamp(param, 0, 255);
            else if (word == u"blue")
                colorParts_[2] = std::clamp(param, 0, 255);
            return;
        }
        textControlWord(word, hasParam, param);
    }

    static bool isSkippedDestination(const QString& word) {
        static const QStringList skipped = {
            QStringLiteral("stylesheet"),
            QStringLiteral("info"),
            QStringLiteral("pict"),
            QStringLiteral("object"),
            QStringLiteral("header"),
            QStringLiteral("footer"),
            QStringLiteral("headerl"),
            QStringLiteral("headerr"),
            QStringLiteral("headerf"),
            QStringLiteral("footerl"),
            QStringLiteral("footerr"),
            QStringLiteral("footerf"),
            QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"),
            QStringLiteral("revtbl"),
            QStringLiteral("rsidtbl"),
            QStringLiteral("fldinst"),
            QStringLiteral("xmlnstbl"),
            QStringLiteral("footnote"),
            QStringLiteral("annotation"),
            QStringLiteral("nonshppict"),
            QStringLiteral("themedata"),
            QStringLiteral("colorschememapping"),
            QStringLiteral("latentstyles"),
            QStringLiteral("datastore"),
            QStringLiteral("generator"),
            QStringLiteral("filetbl"),
        };
        return skipped.contains(word);
    }

    void textControlWord(const QString& word, bool hasParam, int param) {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        // The collected text was typed under the old state and must be placed before the word
        // changes anything.
        flushText();
        if (word == u"par") {
            paragraph();
        } else if (word == u"line") {
            character(QChar(QChar::LineSeparator));
        } else if (word == u"tab") {
            character(QLatin1Char('\t'));
        } else if (word == u"pard") {
            // Leaves the table as well, which is why \intbl has to follow \pard in each cell, as
            // the writer does it.
            state_.inTable = false;
            state_.alignment = Qt::AlignLeft;
        } else if (word == u"plain") {
            // Resets the characters only; alignment and table membership stay.
            state_.bold = state_.italic = state_.underline = state_.strike = false;
            state_.font = -1;
            state_.halfPoints = 0;
            state_.color = 0;
        } else if (word == u"b") {
            state_.bold = on;
        } else if (word == u"i") {
            state_.italic = on;
        } else if (word == u"ul") {
            state_.underline = on;
        } else if (word == u"ulnone") {
            state_.underline = false;
        } else if (word == u"strike") {
            state_.strike = on;
        } else if (word == u"f") {
            state_.font = param;
        } else if (word == u"fs") {
            // Sizes outside 1 to 3199 half points count as not given, so the default size applies.
            state_.halfPoints = hasParam && param > 0 && param < 3200 ? param : 0;
        } else if (word == u"cf") {
            state_.color = param;
        } else if (word == u"ql") {
            state_.alignment = Qt::AlignLeft;
        } else if (word == u"qc") {
            state_.alignment = Qt::AlignHCenter;
        } else if (word == u"qr") {
            state_.alignment = Qt::AlignRight;
        } else if (word == u"qj") {
            state_.alignment = Qt::AlignJustify;
        } else if (word == u"intbl") {
            state_.inTable = true;
        } else if (word == u"cell") {
            endCell();
        } else if (word == u"row") {
            endRow();
        } else if (word == u"uc") {
            state_.unicodeSkip = std::clamp(param, 0, 10);
        } else if (word == u"u" && hasParam) {
            // Negative numbers stand for the upper half of the 16-bit range: -3 gives 65533. The
            // skip count is set after the call, because character would otherwise drop the very
            // character just decoded.
            character(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            pendingSkip_ = state_.unicodeSkip;
        } else if (word == u"emdash") {
            character(QChar(0x2014));
        } else if (word == u"endash") {
            character(QChar(0x2013));
        } else if (word == u"bullet") {
            character(QChar(0x2022));
        } else if (word == u"lquote") {
            character(QChar(0x2018));
        } else if (word == u"rquote") {
            character(QChar(0x2019));
        } else if (word == u"ldblquote") {
            character(QChar(0x201C));
        } else if (word == u"rdblquote") {
            character(QChar(0x201D));
        } else if (word == u"bin") {
            pos_ = std::min<qsizetype>(rtf_.size(), pos_ + std::max(0, param));
        }
    }

    void character(QChar c) {
        switch (state_.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == u';')
                commitFont();
            else
                fontName_ += c;
            return;
        case Destination::ColorTable:
            // "\red255;" gives (255, 0, 0), as missing components count as 0. An automatic entry
            // is stored as an invalid colour so that later entries keep their numbers.
            if (c == u';') {
                const bool automatic = colorParts_[0] < 0 && colorParts_[1] < 0 && colorParts_[2] < 0;
                colors_.append(automatic ? QColor()
                                         : QColor(std::max(0, colorParts_[0]), std::max(0, colorParts_[1]),
                                                  std::max(0, colorParts_[2])));
                colorParts_ = {-1, -1, -1};
            }
            return;
        case Destination::Text:
            break;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (c.unicode() < 0x20 && c != u'\t')
            return; // control characters are no text
        // The format is fixed at the first character and holds for the whole run, because control
        // words flush before they change the state.
        if (pendingText_.isEmpty())
            pendingFormat_ = currentCharFormat();
        pendingText_ += c;
    }

    // Can be reached twice for one font, by ";" and again by the closing brace. The second call
    // finds an empty name and does not overwrite the first.
    void commitFont() {
        const QString name = fontName_.trimmed();
        if (currentFont_ >= 0 && !name.isEmpty())
            fonts_.insert(currentFont_, name);
        fontName_.clear();
    }

    // A font or colour number without a usable table entry leaves the property unset, so the
    // document's default shows.
    QTextCharFormat currentCharFormat() const {
        QTextCharFormat format;
        if (state_.font >= 0 && fonts_.contains(state_.font))
            format.setFontFamilies({fonts_.value(state_.font)});
        if (state_.halfPoints > 0)
            format.setFontPointSize(state_.halfPoints / 2.0);
        format.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state_.italic);
        format.setFontUnderline(state_.underline);
        format.setFontStrikeOut(state_.strike);
        // entry 0 of the colour table is the automatic colour
        if (state_.color > 0 && state_.color < colors_.size() && colors_[state_.color].isValid())
            format.setForeground(colors_[state_.color]);
        return format;
    }

    // Puts the collected text where it belongs: into the table cell being read
    // or at the end of the document.
    void flushText() {
        // A fallback does not reach past a brace or a control word that formats text.
        pendingSkip_ = 0;
        if (pendingText_.isEmpty())
            return;
        if (state_.inTable) {
            cell_.runs.append({pendingText_, pendingFormat_});
            cell_.alignment = state_.alignment;
        } else {
            // The order matters: leaving the table moves the cursor behind it, the pending \par
            // then opens its block there, and the alignment goes to that new block before the
            // text.
            closeTable();
            openPendingParagraph();
            applyAlignment();
            cursor_.insertText(pendingText_, pendingFormat_);
        }
        pendingText_.clear();
    }

    // Marks the break instead of inserting it. In "a\par b\par" the first mark becomes a block
    // when "b" arrives and the second stays unused, so two paragraphs result. Two \par in a row do
    // give an empty paragraph, since the second call opens the block of the first.
    void paragraph() {
        if (state_.inTable) {
            // In a cell the break travels as a run of its own; insertText turns the newline into a
            // new block when the row is built.
            cell_.runs.append({QStringLiteral("\n"), currentCharFormat()});
            return;
        }
        closeTable();
        openPendingParagraph();
        applyAlignment();
        paragraphPending_ = true;
    }

    // A \par opens the next paragraph only when something follows it: a
    // final \par adds no empty paragraph, and a table follows the paragraph
    // before it directly.
    void openPendingParagraph() {
        if (paragraphPending_)
            cursor_.insertBlock();
        paragraphPending_ = false;
    }

    void applyAlignment() {
        QTextBlockFormat format = cursor_.blockFormat();
        format.setAlignment(state_.alignment);
        cursor_.setBlockFormat(format);
    }

    void endCell() {
        // An empty cell is added too, so that the cells after it stay in their columns.
        row_.append(cell_);
        cell_ = Cell();
    }

    void endRow() {
        // Text before \row without its \cell still counts as the last cell.
        if (!cell_.runs.isEmpty())
            endCell();
        if (row_.isEmpty())
            return;
        const int columns = int(row_.size());
        // A table has one column count, so a row of three cells after rows of two starts a new
        // table.
        if (table_ && table_->columns() != columns)
            closeTable();
        int rowIndex = 0;
        if (!table_) {
            // The table takes the place of the awaited paragraph; opening it would leave an empty
            // line above.
            paragraphPending_ = false;
            QTextTableFormat format;
            format.setBorder(1);
            format.setCellPadding(2);
            format.setCellSpacing(0);
            table_ = cursor_.insertTable(1, columns, format);
        } else {
            // The old row count is the index of the row about to be added: with two rows present
            // the new one is row 2.
            rowIndex = table_->rows();
            table_->appendRows(1);
        }
        for (int col = 0; col < columns; ++col) {
            QTextCursor cellCursor = table_->cellAt(rowIndex, col).firstCursorPosition();
            QTextBlockFormat blockFormat = cellCursor.blockFormat();
            // Set before the text goes in, so that blocks created by newlines inside the cell
            // inherit it.
            blockFormat.setAlignment(row_[col].alignment);
            cellCursor.setBlockFormat(blockFormat);
            for (const Run& run : row_[col].runs)
                cellCursor.insertText(run.text, run.format);
        }
        row_.clear();
    }

    void closeTable() {
        if (!table_)
            return;
        // One past the last position inside the table is the start of the block behind it, where
        // the text continues.
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
    }

    const QString& rtf_;
    QTextDocument& document_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    GroupState state_;
    QList<GroupState> stack_;
    bool groupStart_ = false;
    int pendingSkip_ = 0;
    QString pendingText_;
    QTextCharFormat pendingFormat_;
    QHash<int, QString> fonts_;
    int currentFont_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    std::array<int, 3> colorParts_{-1, -1, -1};
    Cell cell_;
    QList<Cell> row_;
    // The table that further rows are added to, null when none is open. The document owns it.
    QTextTable* table_ = nullptr;
    bool paragraphPending_ = false;
};

} // namespace

namespace RtfConverter {

QString toRtf(const QTextDocument& document) {
    return RtfWriter(document).write();
}

void fromRtf(const QString& rtf, QTextDocument& document) {
    // Pairs of carriage return and line feed are replaced before single returns; the other way
    // round each pair would become two line breaks.
    if (!isRtf(rtf)) {
        QString text = rtf;
        document.setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return;
    }
    RtfReader(rtf, document).read();
}

// QTextDocument gives back line separators as newlines and no-break spaces as ordinary blanks, so
// those differences are lost here.
QString toPlainText(const QString& rtf) {
    QTextDocument document;
    fromRtf(rtf, document);
    return document.toPlainText();
}

QString fromPlainText(const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    return toRtf(document);
}

QString escapedText(const QString& text) {
    return escapedTextOf(text);
}

bool isRtf(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Doubles the apostrophe of each \'e9 as well, so the result must pass through singleApostrophes
// before fromRtf can read it.
QString doubleApostrophes(const QString& rtf) {
    QString out = rtf;
    return out.replace(QLatin1Char('\''), QLatin1String("''"));
}

// Undoes one doubling: four apostrophes become two. Text that was not doubled must not come here,
// because a genuine pair would lose one.
QString singleApostrophes(const QString& stored) {
    QString out = stored;
    return out.replace(QLatin1String("''"), QLatin1String("'"));
}

} // namespace RtfConverter
