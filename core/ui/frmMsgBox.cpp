/*
 * Builds a message window from style bits and keeps the answer pressed. setMsgButtons has
 * KeyListOf expand the bits into an ordered list of keys, which applyKey carries out one by one:
 * icon keys set shownIcon_, button keys fill placed_, and default keys pick from placed_ by
 * position. The default keys must therefore follow the button keys. An answer button goes through
 * press, which stores the result and closes the window, while printing leaves it open. The
 * installed printing function is shared by all these windows.
 */
#include "core/ui/frmMsgBox.h"

#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

constexpr int kDefault2 = 256;
constexpr int kDefault3 = 512;
constexpr int kDefaultPrint = 2048;

// The box's own words in the language spoken where it is shown, English
// for the few windows that speak it.
QString word(const char* german, const char* italian, const char* english) {
    switch (Globales::TextLanguage()) {
    case Globales::Italian:
        return QString::fromUtf8(italian);
    case Globales::English:
        return QString::fromUtf8(english);
    default:
        return QString::fromUtf8(german);
    }
}

QPushButton* makeButton(const char* german, const char* italian, const char* english, QWidget* parent) {
    auto* button = new QPushButton(word(german, italian, english), parent);
    // Push buttons in a dialog are auto-default, so the focused one would take over the Enter
    // key's default role. Switching this off leaves the role to makeDefault.
    button->setAutoDefault(false);
    // A child hidden explicitly stays hidden when its dialog is shown, so a button appears only
    // once applyKey has placed it.
    button->hide();
    return button;
}

// Keeps keys unique, so that no button is placed twice; a repeated key keeps its earlier position.
void appendKey(QStringList& keys, const QString& key) {
    if (!keys.contains(key))
        keys.append(key);
}

QStyle::StandardPixmap pixmapOf(int icon) {
    switch (icon) {
    case MsgStyle::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MsgStyle::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MsgStyle::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// The static inside the function is created at the first call, so a printer can be installed even
// while other files' globals are still being set up. It starts empty, which printMessage tests
// for.
frmMsgBox::Printer& installedPrinter() {
    static frmMsgBox::Printer printer;
    return printer;
}

void printThroughDialog(const QString& title, const QString& documentText) {
    QPrinter printer;
    // A cancelled dialog ends the request without printing.
    if (!Interaction::current().printDialog(printer, title))
        return;
    QTextDocument document;
    document.setPlainText(documentText);
    document.print(&printer);
}

} // namespace

void frmMsgBox::SetPrinter(Printer printer) {
    installedPrinter() = std::move(printer);
}

frmMsgBox::frmMsgBox(QWidget* parent)
    : QDialog(parent), txtMessage_(new QPlainTextEdit(this)), imgShown_(new QLabel(this)),
      buttonColumn_(new QVBoxLayout), okButton_(makeButton("&OK", "&ok", "&OK", this)),
      cancelButton_(makeButton("&Abbrechen", "&cancellare", "&Cancel", this)),
      yesButton_(makeButton("&Ja", "&si", "&Yes", this)), noButton_(makeButton("&Nein", "&no", "&No", this)),
      printButton_(new QPushButton(word("Meldung &drucken", "s&tampa", "&Print message"), this)) {
    setObjectName(QStringLiteral("frmMsgBox"));
    txtMessage_->setObjectName(QStringLiteral("txtMessage"));
    txtMessage_->setReadOnly(true);
    txtMessage_->setFrameShape(QFrame::NoFrame);
    txtMessage_->setMinimumSize(360, 120);
    imgShown_->setObjectName(QStringLiteral("imgShown"));
    imgShown_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgShown_->setMinimumWidth(40);
    printButton_->setObjectName(QStringLiteral("PrintButton"));
    printButton_->setAutoDefault(false);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    yesButton_->setObjectName(QStringLiteral("YESButton"));
    noButton_->setObjectName(QStringLiteral("NOButton"));

    auto* buttons = new QVBoxLayout;
    // The column is still empty here and takes its place above the stretch; setMsgButtons fills it
    // later, so the print button stays at the bottom whatever the number of answers.
    buttons->addLayout(buttonColumn_);
    buttons->addStretch();
    buttons->addWidget(printButton_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(imgShown_);
    layout->addWidget(txtMessage_, 1);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, [this] { press(MsgResult::OK); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { press(MsgResult::Cancel); });
    connect(yesButton_, &QPushButton::clicked, this, [this] { press(MsgResult::Yes); });
    connect(noButton_, &QPushButton::clicked, this, [this] { press(MsgResult::No); });
    connect(printButton_, &QPushButton::clicked, this, &frmMsgBox::printMessage);
    Globales::LocalizeControls(Globales::ControlsOf(this));
}

void frmMsgBox::setMsgText(const QString& text) {
    msgText_ = text;
    txtMessage_->setPlainText(text);
}

void frmMsgBox::setMsgTitle(const QString& title) {
    msgTitle_ = title;
    setWindowTitle(title);
}

// Starts from OK and corrects the list as bits are found. Style 1 gives OK, Cancel; style 4 gives
// Yes, No; style 3 gives Yes, No, Cancel; style 2 alone leaves just OK.
QStringList frmMsgBox::KeyListOf(int style) {
    QStringList keys;
    if (style & MsgStyle::Information)
        appendKey(keys, QStringLiteral("Information"));
    if (style & MsgStyle::Question)
        appendKey(keys, QStringLiteral("Question"));
    if (style & MsgStyle::Critical)
        appendKey(keys, QStringLiteral("Critical"));
    // The whole mask is compared, since an icon value of several bits would otherwise match on any
    // one of them. Coming last among the icons, it overrides the others in applyKey.
    if ((style & MsgStyle::Exclamation) == MsgStyle::Exclamation)
        appendKey(keys, QStringLiteral("Exclamation"));
    appendKey(keys, QStringLiteral("OK"));
    if (style & 1)
        appendKey(keys, QStringLiteral("Cancel"));
    if (style & 4) {
        keys.removeAll(QStringLiteral("OK"));
        appendKey(keys, QStringLiteral("Yes"));
        appendKey(keys, QStringLiteral("No"));
    }
    // Cancel is removed and added again to bring it last. Style 7 has reached Cancel, Yes, No at
    // this point and leaves as Yes, No, Cancel.
    if ((style & 3) == 3) {
        keys.removeAll(QStringLiteral("OK"));
        keys.removeAll(QStringLiteral("Cancel"));
        appendKey(keys, QStringLiteral("Yes"));
        appendKey(keys, QStringLiteral("No"));
        appendKey(keys, QStringLiteral("Cancel"));
    }
    // Added for every style, so the first button is the default unless a later key moves it. With
    // 256 and 512 both set, the list runs from Default1 to Default4 and the last one that fits
    // wins.
    appendKey(keys, QStringLiteral("Default1"));
    if (style & kDefault2)
        appendKey(keys, QStringLiteral("Default2"));
    if (style & kDefault3)
        appendKey(keys, QStringLiteral("Default3"));
    if ((style & (kDefault2 | kDefault3)) == (kDefault2 | kDefault3))
        appendKey(keys, QStringLiteral("Default4"));
    if (style & kDefaultPrint)
        appendKey(keys, QStringLiteral("DefaultPrint"));
    return keys;
}

void frmMsgBox::setMsgButtons(int styleBits) {
    // Taking a button out of the layout neither hides nor deletes it. The dialog still owns it, so
    // a second call can place it again.
    for (QPushButton* button : std::as_const(placed_)) {
        buttonColumn_->removeWidget(button);
        button->hide();
    }
    placed_.clear();
    default_ = nullptr;
    shownIcon_ = 0;
    keys_ = KeyListOf(styleBits);
    for (const QString& key : std::as_const(keys_))
        applyKey(key);
    imgShown_->setPixmap(shownIcon_ ? style()->standardIcon(pixmapOf(shownIcon_)).pixmap(32, 32) : QPixmap());
    if (shownIcon_)
        setWindowIcon(style()->standardIcon(pixmapOf(shownIcon_)));
}

QPushButton* frmMsgBox::buttonFor(const QString& key) const {
    if (key == u"OK")
        return okButton_;
    if (key == u"Cancel")
        return cancelButton_;
    if (key == u"Yes")
        return yesButton_;
    if (key == u"No")
        return noButton_;
    // A null result tells applyKey that the key is no answer button, so it goes on to the default
    // keys.
    return nullptr;
}

void frmMsgBox::applyKey(const QString& key) {
    if (key == u"Exclamation")
        shownIcon_ = MsgStyle::Exclamation;
    else if (key == u"Information")
        shownIcon_ = MsgStyle::Information;
    else if (key == u"Question")
        shownIcon_ = MsgStyle::Question;
    else if (key == u"Critical")
        shownIcon_ = MsgStyle::Critical;
    else if (QPushButton* button = buttonFor(key)) {
        buttonColumn_->addWidget(button);
        button->show();
        placed_.append(button);
    } else if (key.startsWith(QLatin1String("Default"))) {
        // Must be tested before the number is read: "Print" is not a number and would give index
        // -1, which is ignored.
        if (key == u"DefaultPrint") {
            makeDefault(printButton_);
        } else {
            // The digit after "Default" counts from one: "Default2" gives index 1, the second
            // button placed. An index beyond the placed buttons changes nothing, so style 4 with
            // 512 asks for a third button that is not there and keeps Yes as default.
            const int index = key.mid(7).toInt() - 1;
            if (index >= 0 && index < placed_.size())
                makeDefault(placed_[index]);
        }
    }
}

void frmMsgBox::makeDefault(QPushButton* button) {
    if (default_)
        default_->setDefault(false);
    default_ = button;
    button->setDefault(true);
    // the default button comes first in the tab order
    QWidget* previous = button;
    // Chains the remaining answers behind the default in placing order, with the print button
    // last. For Yes, No, Cancel with No as default, Tab goes No, Yes, Cancel, print. When the
    // print button itself is the default, it heads the chain.
    for (QPushButton* other : std::as_const(placed_)) {
        if (other == button)
            continue;
        setTabOrder(previous, other);
        previous = other;
    }
    if (button != printButton_)
        setTabOrder(previous, printButton_);
}

void frmMsgBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (default_)
        default_->setFocus();
    if (shownIcon_)
        QApplication::beep();
}

void frmMsgBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QDialog::mouseDoubleClickEvent(event);
    // The emergency exit when the program no longer responds otherwise.
    const int answer =
        Interaction::current().message(QStringLiteral("Wollen Sie Ruvol7100 wirklich beenden?"),
                                       MsgStyle::Critical | MsgStyle::YesNo, QStringLiteral("Ruvol 7100"));
    // std::exit runs the destructors of static objects but not those of objects on the stack, so
    // work in progress in the callers is not unwound.
    if (answer == MsgResult::Yes)
        std::exit(0);
}

void frmMsgBox::press(int result) {
    // Stored before accept, so the answer is in place when the window closes. Closing by Escape or
    // the window frame does not pass through here and leaves msgResult_ as it was.
    msgResult_ = result;
    accept();
}

// The moment is passed in rather than read here, so the same arguments give the same text. The
// title and time take a line each, followed by an empty line and the message.
QString frmMsgBox::PrintText(const QString& title, const QString& text, const QDateTime& moment) {
    return title + QStringLiteral("\r\n") + moment.toString(QStringLiteral("dd.MM.yyyy, hh:mm:ss")) +
           QStringLiteral("\r\n\r\n") + text;
}

void frmMsgBox::printMessage() {
    const QString documentText = PrintText(msgTitle_, msgText_, Clock::now());
    // An installed printer receives just the composed text, which already contains the title; the
    // print dialog is given the title separately.
    if (installedPrinter())
        installedPrinter()(documentText);
    else
        printThroughDialog(msgTitle_, documentText);
}
