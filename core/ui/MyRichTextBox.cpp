/*
 * Edits formatted text under a toolbar that shows while the text has the focus, and exchanges the
 * content as plain text, RTF or RTF with doubled apostrophes. Each button has a key, which press()
 * turns into an action before onSelectionChanged() sets the checkable buttons from the text. Edits
 * reach onTextChanged(), which keeps their RTF in accepted_ while it is within the length limit
 * and otherwise loads accepted_ back. changed_ decides whether opening a file or starting anew
 * asks first. restoring_ silences the change handler while code loads the document.
 */
#include "core/ui/MyRichTextBox.h"

#include "core/base/AppPath.h"
#include "core/ui/Interaction.h"
#include "core/ui/RtfTextEdit.h"
#include "core/ui/ShowMessage.h"
#include "core/util/RtfConverter.h"
#include "core/util/TextHelpers.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFontDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kRichTextTitle = QStringLiteral("Ruvol 7100");
const QString kOpenFilter = QStringLiteral("RTF-Dateien (*.rtf);;Textdateien (*.txt);;Alle Dateien (*.*)");
const QString kSaveFilter = QStringLiteral("RTF-Dateien (*.rtf);;Textdateien (*.txt)");

// Keys of the toolbar entries that are shown or hidden together, separators included. PRINT is in
// none of these groups, so hiding the file buttons leaves it in place.
const QStringList kFileGroup = {QStringLiteral("NEW"), QStringLiteral("SAVE"), QStringLiteral("OPEN"),
                                QStringLiteral("SEP1")};
const QStringList kAlignmentGroup = {QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
                                     QStringLiteral("CENTER"), QStringLiteral("SEP4")};
const QStringList kFontGroup = {QStringLiteral("FONT"), QStringLiteral("COLOR"), QStringLiteral("SEP4")};

struct ButtonSpec {
    const char* key;
    const char* tooltip; // empty for a separator
    const char* icon;
};

// The order here is the order on the toolbar. A key serves as the action's object name, as its
// entry in buttons_ and as the text press() compares, so renaming one means changing the groups
// and press() too.
const ButtonSpec kButtons[] = {
    {"OPEN", "Datei öffnen...", "document-open"},
    {"NEW", "Neu (leer)", "document-new"},
    {"SAVE", "Speichern als Datei...", "document-save-as"},
    {"PRINT", "Drucken...", "document-print"},
    {"SEP1", "", ""},
    {"CUT", "Ausschneiden", "edit-cut"},
    {"COPY", "Kopieren", "edit-copy"},
    {"PASTE", "Einfügen", "edit-paste"},
    {"FIND", "Suchen...", "edit-find"},
    {"SEP2", "", ""},
    {"BOLD", "Fett", "format-text-bold"},
    {"ITALIC", "Kursiv", "format-text-italic"},
    {"UNDERLINE", "Unterstrichen", "format-text-underline"},
    {"SEP3", "", ""},
    {"LEFT", "Linksbündig", "format-justify-left"},
    {"CENTER", "Zentriert", "format-justify-center"},
    {"RIGHT", "Rechtsbündig", "format-justify-right"},
    {"SEP4", "", ""},
    {"FONT", "Schriftart...", "preferences-desktop-font"},
    {"COLOR", "Schriftfarbe...", "format-text-color"},
};

// True when every character of the selection (or the character format at the
// cursor when nothing is selected) meets the test.
template <typename Test> bool wholeSelection(const QTextCursor& cursor, Test test) {
    if (!cursor.hasSelection())
        return test(cursor.charFormat());
    // A fragment counts when it overlaps start to end, with end excluded. For a selection from 5
    // to 8, a fragment covering 0 to 5 is skipped (0 + 5 <= 5), one covering 5 to 8 is tested, and
    // one beginning at 8 is skipped. A selection without any text fragment, such as a lone
    // paragraph break, yields true.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!test(fragment.charFormat()))
                return false;
        }
    }
    return true;
}

} // namespace

MyRichTextBox::MyRichTextBox(QWidget* parent)
    : QWidget(parent), rtBox_(new RtfTextEdit(this)), tbRT_(new QToolBar(this)) {
    rtBox_->setObjectName(QStringLiteral("rtBox"));
    tbRT_->setObjectName(QStringLiteral("tbRT"));
    QFont font(QStringLiteral("Arial"), 10);
    rtBox_->document()->setDefaultFont(font);
    rtBox_->setCurrentFont(font);
    rtBox_->setAlignment(Qt::AlignLeft);
    rtBox_->setAcceptRichText(true);
    buildToolbar();
    // The text does not have the focus yet; eventFilter() shows the bar when it gets it.
    tbRT_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbRT_);
    layout->addWidget(rtBox_);

    rtBox_->installEventFilter(this);
    // Taken before the signals are connected, so that Undo() has a document to go back to even if
    // the very first change is too long.
    accepted_ = RtfConverter::toRtf(*rtBox_->document());
    connect(rtBox_, &QTextEdit::textChanged, this, &MyRichTextBox::onTextChanged);
    connect(rtBox_, &QTextEdit::cursorPositionChanged, this, &MyRichTextBox::onSelectionChanged);
    connect(rtBox_, &QTextEdit::selectionChanged, this, &MyRichTextBox::onSelectionChanged);
}

QTextEdit* MyRichTextBox::rtBox() const {
    return rtBox_;
}

void MyRichTextBox::buildToolbar() {
    for (const ButtonSpec& spec : kButtons) {
        const QString key = QLatin1String(spec.key);
        QAction* action = nullptr;
        // Separators get a key and a place in buttons_ as well, because the groups hide them by
        // key.
        if (*spec.tooltip == '\0') {
            action = tbRT_->addSeparator();
        } else {
            // The tooltips contain umlauts in UTF-8; read as Latin-1, each would become two wrong
            // characters.
            const QString tooltip = QString::fromUtf8(spec.tooltip);
            action = tbRT_->addAction(QIcon::fromTheme(QLatin1String(spec.icon)), tooltip);
            action->setToolTip(tooltip);
            connect(action, &QAction::triggered, this, [this, key] { press(key); });
        }
        action->setObjectName(key);
        buttons_.insert(key, action);
    }
    // These six show a state of the text, which onSelectionChanged() sets; the other buttons only
    // start something.
    for (const char* key : {"BOLD", "ITALIC", "UNDERLINE", "LEFT", "CENTER", "RIGHT"})
        buttons_.value(QLatin1String(key))->setCheckable(true);
}

// Only watches: the event goes on to the text box in every case. A mouse click on a tool button
// does not take the focus, so the bar stays while its buttons are used.
bool MyRichTextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rtBox_) {
        if (event->type() == QEvent::FocusIn)
            tbRT_->show();
        else if (event->type() == QEvent::FocusOut)
            tbRT_->hide();
    }
    return QWidget::eventFilter(watched, event);
}

QString MyRichTextBox::Text(int format) const {
    switch (format) {
    case PlainText:
        return rtBox_->toPlainText();
    case Rtf:
        return RtfConverter::toRtf(*rtBox_->document());
    case RtfForSql:
        // Doubled apostrophes let the text stand inside a quoted SQL literal: it's becomes it''s.
        // SetText() with the same format expects them doubled.
        return RtfConverter::doubleApostrophes(RtfConverter::toRtf(*rtBox_->document()));
    default:
        return {};
    }
}

void MyRichTextBox::SetText(int format, const QString& text) {
    // An unknown format leaves the document and changed_ as they are. The test relies on PlainText
    // being the lowest format value and RtfForSql the highest.
    if (format < PlainText || format > RtfForSql)
        return;
    // Loading fires many changes; the limit is checked once on the result.
    restoring_ = true;
    switch (format) {
    case PlainText:
        rtBox_->setPlainText(text);
        break;
    case Rtf:
        RtfConverter::fromRtf(text, *rtBox_->document());
        break;
    case RtfForSql:
        RtfConverter::fromRtf(RtfConverter::singleApostrophes(text), *rtBox_->document());
        break;
    default:
        break;
    }
    restoring_ = false;
    // Makes up for the signals ignored during loading: marks the document as changed and either
    // accepts the new text or, if it is too long, brings back the one before.
    onTextChanged();
}

void MyRichTextBox::onTextChanged() {
    if (restoring_)
        return;
    changed_ = true;
    // The limit counts the characters of the RTF, control words included, so formatting alone can
    // exceed it while the visible text stays the same. A length of exactly kMaxRtfLength is
    // accepted.
    const QString rtf = RtfConverter::toRtf(*rtBox_->document());
    if (rtf.size() <= kMaxRtfLength) {
        accepted_ = rtf;
        return;
    }
    QApplication::beep();
    Undo();
}

// Loads the last RTF that met the limit, not the previous editing step. Without restoring_,
// loading would call onTextChanged() again from within itself.
void MyRichTextBox::Undo() {
    restoring_ = true;
    RtfConverter::fromRtf(accepted_, *rtBox_->document());
    restoring_ = false;
}

// setChecked() does not emit triggered, so updating the buttons never runs press(). A style button
// is checked only when the whole selection has the style; justified text leaves all three
// alignment buttons unchecked.
void MyRichTextBox::onSelectionChanged() {
    const QTextCursor cursor = rtBox_->textCursor();
    button(QStringLiteral("BOLD"))->setChecked(wholeSelection(cursor, [](const QTextCharFormat& f) {
        return f.fontWeight() >= QFont::Bold;
    }));
    button(QStringLiteral("ITALIC"))->setChecked(wholeSelection(cursor, [](const QTextCharFormat& f) {
        return f.fontItalic();
    }));
    button(QStringLiteral("UNDERLINE"))->setChecked(wholeSelection(cursor, [](const QTextCharFormat& f) {
        return f.fontUnderline();
    }));
    const Qt::Alignment alignment = rtBox_->alignment() & Qt::AlignHorizontal_Mask;
    button(QStringLiteral("LEFT"))->setChecked(alignment == Qt::AlignLeft || alignment == Qt::AlignLeading);
    button(QStringLiteral("RIGHT"))
        ->setChecked(alignment == Qt::AlignRight || alignment == Qt::AlignTrailing);
    button(QStringLiteral("CENTER"))->setChecked(alignment == Qt::AlignHCenter);
}

// Keys must come from kButtons: an unknown one gives a null action, which is used here without a
// test.
void MyRichTextBox::setGroupVisible(const QStringList& keys, bool show) {
    for (const QString& key : keys)
        buttons_.value(key)->setVisible(show);
}

// One button answers for its group, since setGroupVisible() switches them together. An action's
// isVisible() is its own setting, so the answer holds even while the toolbar is hidden.
bool MyRichTextBox::ShowBlockFile() const {
    return buttons_.value(QStringLiteral("SAVE"))->isVisible();
}
void MyRichTextBox::SetShowBlockFile(bool show) {
    setGroupVisible(kFileGroup, show);
}
bool MyRichTextBox::ShowBlockAlignment() const {
    return buttons_.value(QStringLiteral("LEFT"))->isVisible();
}
void MyRichTextBox::SetShowBlockAlignment(bool show) {
    setGroupVisible(kAlignmentGroup, show);
}
bool MyRichTextBox::ShowBlockFont() const {
    return buttons_.value(QStringLiteral("FONT"))->isVisible();
}
void MyRichTextBox::SetShowBlockFont(bool show) {
    setGroupVisible(kFontGroup, show);
}

// Takes what WriteProperties() returns. A missing Font or Color, or a font text that cannot be
// parsed, keeps the present one, while a missing ShowBlock entry counts as true.
void MyRichTextBox::ReadProperties(const QVariantMap& bag) {
    if (bag.contains(QStringLiteral("Font"))) {
        QFont font;
        if (font.fromString(bag.value(QStringLiteral("Font")).toString()))
            rtBox_->setFont(font);
    }
    if (bag.contains(QStringLiteral("Color"))) {
        QPalette palette = rtBox_->palette();
        palette.setColor(QPalette::Text, QColor(bag.value(QStringLiteral("Color")).toString()));
        rtBox_->setPalette(palette);
    }
    SetShowBlockFile(bag.value(QStringLiteral("ShowBlockFile"), true).toBool());
    SetShowBlockAlignment(bag.value(QStringLiteral("ShowBlockAlignment"), true).toBool());
    SetShowBlockFont(bag.value(QStringLiteral("ShowBlockFont"), true).toBool());
}

QVariantMap MyRichTextBox::WriteProperties() const {
    return {{QStringLiteral("Font"), rtBox_->font().toString()},
            {QStringLiteral("Color"), rtBox_->palette().color(QPalette::Text).name()},
            {QStringLiteral("ShowBlockFile"), ShowBlockFile()},
            {QStringLiteral("ShowBlockAlignment"), ShowBlockAlignment()},
            {QStringLiteral("ShowBlockFont"), ShowBlockFont()}};
}

// PRINT prints nothing itself; it hands the RTF to whoever is connected to Drucken.
void MyRichTextBox::press(const QString& key) {
    if (key == QLatin1String("OPEN"))
        openFile();
    else if (key == QLatin1String("NEW"))
        newDocument();
    else if (key == QLatin1String("SAVE"))
        saveFile();
    else if (key == QLatin1String("PRINT"))
        Q_EMIT Drucken(Text(Rtf));
    else if (key == QLatin1String("CUT") || key == QLatin1String("COPY"))
        copySelection(key == QLatin1String("CUT"));
    else if (key == QLatin1String("PASTE"))
        paste();
    else if (key == QLatin1String("FIND"))
        find();
    else if (key == QLatin1String("BOLD") || key == QLatin1String("ITALIC") ||
             key == QLatin1String("UNDERLINE"))
        toggleStyle(key);
    else if (key == QLatin1String("LEFT"))
        rtBox_->setAlignment(Qt::AlignLeft);
    else if (key == QLatin1String("CENTER"))
        rtBox_->setAlignment(Qt::AlignHCenter);
    else if (key == QLatin1String("RIGHT"))
        rtBox_->setAlignment(Qt::AlignRight);
    else if (key == QLatin1String("FONT"))
        chooseFont();
    else if (key == QLatin1String("COLOR"))
        chooseColor();
    // A click flips a checkable button by itself: LEFT pressed on text already aligned left would
    // end up unchecked. Reading the state from the text again corrects that.
    onSelectionChanged();
}

// Asks only when there are changes, and anything but Yes, a closed message window included, keeps
// the document.
bool MyRichTextBox::mayDiscardChanges() {
    return !changed_ ||
           Globales::ShowGermanMessage(
               QStringLiteral("Dadurch verlieren Sie die Änderungen an diesem Dokument. Wollen Sie "
                              "das wirklich?"),
               MsgStyle::YesNo + MsgStyle::Question, kRichTextTitle) == MsgResult::Yes;
}

void MyRichTextBox::openFile() {
    if (!mayDiscardChanges())
        return;
    const QString path =
        Interaction::current().openFileName(QStringLiteral("Datei öffnen"), Globales::AppPath(), kOpenFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = Globales::Windows1252Text(file.readAll());
    // The ending of the name decides, not the content: whatever is not .rtf is loaded as plain
    // text.
    if (path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        SetText(Rtf, content);
    else
        SetText(PlainText, content);
    // Has to follow SetText(), which marks the document as changed.
    changed_ = false;
}

void MyRichTextBox::saveFile() {
    const QString path = Interaction::current().saveFileName(
        QStringLiteral("Speichern als Datei..."), Globales::AppPath() + QStringLiteral("/RTFDokument.rtf"),
        kSaveFilter);
    if (path.isEmpty())
        return;
    // Only .txt drops the formatting; a name with any other ending, or none, is written as RTF.
    const bool plain = path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    if (file.write(Globales::Windows1252Bytes(Text(plain ? PlainText : Rtf))) < 0)
        return;
    // Reached only after writing; a cancelled or failed save leaves changed_ set, so the question
    // still comes.
    changed_ = false;
}

void MyRichTextBox::newDocument() {
    if (!mayDiscardChanges())
        return;
    // clear() emits textChanged, so onTextChanged() makes the empty document the new accepted_.
    rtBox_->clear();
}

void MyRichTextBox::copySelection(bool cut) {
    // The text box puts the selection on the clipboard as RTF and text.
    if (cut)
        rtBox_->cut();
    else
        rtBox_->copy();
}

void MyRichTextBox::paste() {
    // A paste that takes the RTF over the limit is reversed by onTextChanged().
    rtBox_->paste();
}

void MyRichTextBox::find() {
    QTextCursor cursor = rtBox_->textCursor();
    const auto term = Interaction::current().inputText(QStringLiteral("Bitte geben Sie den Suchbegriff ein:"),
                                                       QStringLiteral("Suchen"), cursor.selectedText());
    // Cancelling and an empty entry both end here; an empty term would match at once without
    // selecting anything.
    if (!term || term->isEmpty())
        return;
    const int from = cursor.selectionStart();
    const int at = rtBox_->toPlainText().indexOf(*term, from, Qt::CaseSensitive);
    if (at < 0) {
        Globales::ShowGermanMessage(
            QStringLiteral("Der Suchtext konnte in diesem Text nicht gefunden werden!"),
            MsgStyle::Information, kRichTextTitle);
        return;
    }
    // The plain text has one character for each document position, paragraph breaks included, so
    // the index serves as a cursor position. A term of 4 characters found at 10 is selected from
    // 10 to 14.
    cursor.setPosition(at);
    cursor.setPosition(at + int(term->size()), QTextCursor::KeepAnchor);
    rtBox_->setTextCursor(cursor);
}

// Removes the style only when the whole selection has it; a mixed selection gets it throughout
// first. With one bold word among three, the first press makes all three bold and the second makes
// them normal. The tests match those in onSelectionChanged(), so a checked button means that
// pressing it takes the style away.
void MyRichTextBox::toggleStyle(const QString& key) {
    const QTextCursor cursor = rtBox_->textCursor();
    QTextCharFormat format;
    if (key == QLatin1String("BOLD")) {
        const bool all =
            wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
        format.setFontWeight(all ? QFont::Normal : QFont::Bold);
    } else if (key == QLatin1String("ITALIC")) {
        format.setFontItalic(
            !wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontItalic(); }));
    } else {
        format.setFontUnderline(
            !wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontUnderline(); }));
    }
    // The format holds just the one property set above, so merging leaves font, size, colour and
    // the other styles alone.
    rtBox_->mergeCurrentCharFormat(format);
}

void MyRichTextBox::chooseFont() {
    const QTextCursor cursor = rtBox_->textCursor();
    // The current font describes one position only, so bold, italic and underline are replaced by
    // what holds for the whole selection.
    QFont preset = rtBox_->currentFont();
    preset.setBold(
        wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }));
    preset.setItalic(wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontItalic(); }));
    preset.setUnderline(wholeSelection(cursor, [](const QTextCharFormat& f) { return f.fontUnderline(); }));
    QFontDialog dialog(preset, this);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    QTextCharFormat format;
    format.setFontFamilies({chosen.family()});
    // A font sized in pixels reports a point size of -1; the text then keeps its size.
    if (chosen.pointSizeF() > 0)
        format.setFontPointSize(chosen.pointSizeF());
    format.setFontWeight(chosen.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen.italic());
    format.setFontUnderline(chosen.underline());
    rtBox_->mergeCurrentCharFormat(format);
}

void MyRichTextBox::chooseColor() {
    QColorDialog dialog(rtBox_->textColor(), this);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    // Colours the selection or, without one, what is typed next.
    rtBox_->setTextColor(dialog.currentColor());
}
