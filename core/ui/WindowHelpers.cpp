/*
 * Helpers for the program's windows: they store and restore places, lay out and focus controls,
 * handle access keys, write status texts and open help pages. Places travel from frameOf through
 * savePlace into the registry in twips, and come back through storedNumber, toPixels and
 * FitIntoArea, which keeps them on the present screen. The main window's child area, set once
 * through SetMainArea, is the shared state that status texts and help use to find the active
 * window. The helpers that search a window for controls reach only those that exist at the call,
 * so they run after the window is built.
 */
#include "core/ui/WindowHelpers.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Names in this section are FormName plus a suffix such as "_WINDOW_L", so renaming a window's
// object or class loses its stored place.
const QString kWindowSection = QStringLiteral("Fenster");
// These numbers are written to the registry; changing them would misread the states already
// stored.
enum WindowState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

// A QPointer turns null by itself when the area is destroyed, so the tests for null below also
// cover the time after the main window is gone.
QPointer<QMdiArea> mainArea;

// The widget that carries the place of a window: its MDI frame when it lives
// in the main window's child area, else the window itself.
QWidget* frameOf(QWidget* form) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

int stateOf(const QWidget* frame) {
    // Minimised is tested first because a window minimised from the maximised state can carry both
    // flags; it is then stored as minimised.
    if (frame->isMinimized())
        return StateMinimised;
    if (frame->isMaximized())
        return StateMaximised;
    return StateNormal;
}

void applyState(QWidget* frame, int state) {
    if (state == StateMaximised)
        frame->showMaximized();
    else if (frame->isMaximized() || frame->isMinimized())
        frame->showNormal();
}

std::optional<double> storedNumber(const QString& name) {
    bool ok = false;
    const double number = Registry::value(kWindowSection, name).toDouble(&ok);
    // A missing or unreadable value gives nullopt, which keeps it apart from a stored zero, a
    // valid position.
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Left and top were kept as 16-bit whole numbers of twips; a stored value
// outside that range is treated as missing, so a damaged setting cannot throw
// a window far off the screen.
int storedTwips16(const QString& name, int current) {
    const auto number = storedNumber(name);
    if (!number || *number < -32768.0 || *number > 32767.0)
        return current;
    return qRound(*number);
}

int toPixels(double twips) {
    return qRound(twips / Globales::TwipsPerPixel());
}

// Keeps a picker button at the right end of its text box whenever the box
// changes size; it lives as long as the button.
class ButtonInTextBox : public QObject {
public:
    // As a child of the button, this object is deleted with it, and Qt then drops the event filter
    // from the box. The first place() gives the button its position without waiting for a resize.
    ButtonInTextBox(QAbstractButton* button, QLineEdit* box) : QObject(button), button_(button), box_(box) {
        box->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place() {
        // The measures are twips. At 15 twips a pixel, 245 gives a width of 16 and 275 gives 18,
        // so the inset is 2; in a box of 100 by 22 pixels the button gets x 82, y 1, width 16 and
        // height 20. The height never falls below 4.
        const int width = toPixels(245);
        const int inset = toPixels(275) - width;
        button_->setGeometry(box_->width() - width - inset, toPixels(35) - 1, width,
                             qMax(4, box_->height() - toPixels(65) + 2));
    }

    QAbstractButton* button_;
    QLineEdit* box_;
};

double toTwips(int pixels) {
    return pixels * Globales::TwipsPerPixel();
}

void saveRect(const QString& prefix, const QRect& rect) {
    const auto write = [&](const char* suffix, int pixels) {
        // At 96 dpi a width of 1280 pixels is stored as 19200. Twips do not depend on the screen's
        // resolution, so the size keeps its measure when the dpi changes.
        Registry::setValue(kWindowSection, prefix + QLatin1String(suffix),
                           QString::number(float(toTwips(pixels)), 'g', 7));
    };
    write("_WINDOW_L", rect.x());
    write("_WINDOW_T", rect.y());
    write("_WINDOW_W", rect.width());
    write("_WINDOW_H", rect.height());
}

void savePlace(const QString& name, QWidget* frame) {
    const int state = stateOf(frame);
    Registry::setValue(kWindowSection, name + QStringLiteral("_WINDOW_STATE"), QString::number(state));
    // A maximised or minimised window keeps its last normal rectangle.
    if (state != StateNormal)
        return;
    saveRect(name, frame->geometry());
}

// QMainWindow::statusBar() creates a bar when there is none, so a main window always yields one;
// any other window must already contain a bar, or the result is null.
QStatusBar* statusBarOf(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window))
        return main->statusBar();
    return window->findChild<QStatusBar*>();
}

// The active child window comes first; without one, the first visible top-level window with a
// status bar is taken. The main window itself is left out, so its bar is never the answer.
QWidget* statusWindow() {
    if (mainArea) {
        if (QMdiSubWindow* active = mainArea->activeSubWindow())
            return active->widget();
    }
    const QWidget* main = mainArea ? mainArea->window() : nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != main && top->isVisible() && statusBarOf(top))
            return top;
    }
    return nullptr;
}

class SelectAllFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                // After the focus change the click would place the cursor and
                // undo the selection; select once the event has settled.
                QTimer::singleShot(0, edit, [edit] { Globales::SelectAllText(edit); });
            }
        }
        // The event is only watched: returning false lets the box take the focus as usual.
        return false;
    }
};

// Turns a plain Enter into a move to the next field. True from eventFilter swallows the key, so
// neither the field nor a dialog's default button sees it.
class EnterAsTabFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Shift, Ctrl or Alt with Enter is left to the widget; the keypad flag is ignored because
        // the keypad's Enter carries it.
        if (!widget || keyEvent->modifiers() & ~Qt::KeypadModifier)
            return false;
        int keyCode = (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) ? 13 : 0;
        return keyCode != 0 && Globales::EnterToTab(keyCode, widget);
    }
};

// In text editors Enter must start a new line, and buttons handle the key themselves, so
// EnterAsTab leaves both out.
bool takesEnterItself(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget);
}

} // namespace

namespace Globales {

double TwipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // An inch has 1440 twips: 96 dpi gives 15 a pixel, 120 dpi gives 12. Without a screen 96 dpi
    // is assumed, so callers can always divide by the result.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// The name under which a window's place is stored. Windows of one class without object names share
// it, and so share one place.
QString FormName(const QWidget* form) {
    if (!form->objectName().isEmpty())
        return form->objectName();
    return QString::fromLatin1(form->metaObject()->className());
}

bool IsSizable(const QWidget* form) {
    // A fixed size in Qt is an equal minimum and maximum.
    return form->minimumSize() != form->maximumSize();
}

QRect FitIntoArea(const QRect& place, const QRect& area) {
    if (!area.isValid())
        return place;
    // The size is cut first, then the right and bottom edges are moved in, then the left and top.
    // In an area of 1920 by 1080 at 0,0, a place at 1800,100 of 400 by 300 has its right edge at
    // 2199; moved to 1919, its left edge becomes 1520.
    QRect fitted(place.topLeft(), place.size().boundedTo(area.size()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

QMargins WindowFrameMargins(const QWidget* window) {
    const auto marginsOf = [](const QWidget* shown) {
        const QRect outer = shown->frameGeometry();
        const QRect inner = shown->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    // A child widget has no frame of its own, and a window not yet shown reports zero margins;
    // both go on to the search below.
    if (window && window->isWindow() && !marginsOf(window).isNull())
        return marginsOf(window);
    // Before its first showing a window knows no frame yet: the window
    // system gives it the frame the windows already open have.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && !marginsOf(top).isNull())
            return marginsOf(top);
    return {};
}

QRect AvailableArea(const QWidget* form, const QRect& place) {
    // An MDI frame is positioned inside its parent, so its area starts at 0,0 and no screen is
    // asked.
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(form->parentWidget());
        sub && sub->parentWidget())
        return QRect(QPoint(0, 0), sub->parentWidget()->size());
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    // The centre of a stored place may lie on a screen that is no longer attached; the window's
    // own screen is used then, or the primary one.
    if (!screen)
        screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // A place is the window's inner rectangle: its frame must fit around it.
    return screen ? screen->availableGeometry().marginsRemoved(WindowFrameMargins(form->window())) : QRect();
}

void SaveWindowPos(QWidget* form) {
    if (!form)
        return;
    // The name comes from the form but the rectangle from its frame, since an MDI frame is what
    // moves and carries no name of its own here.
    savePlace(FormName(form), frameOf(form));
}

void RestoreWindowPos(QWidget* form) {
    if (!form)
        return;
    QWidget* frame = frameOf(form);
    const QString name = FormName(form);
    const QRect current = frame->geometry();
    // The present place, turned into twips, stands in for each missing value, so a partly stored
    // place is still usable.
    const int left = storedTwips16(name + QStringLiteral("_WINDOW_L"), qRound(toTwips(current.x())));
    const int top = storedTwips16(name + QStringLiteral("_WINDOW_T"), qRound(toTwips(current.y())));
    QSize size = current.size();
    int state = StateNormal;
    // A fixed-size window keeps the size it was built with and is never maximised, whatever the
    // registry holds.
    if (IsSizable(form)) {
        size.setWidth(
            toPixels(storedTwips16(name + QStringLiteral("_WINDOW_W"), qRound(toTwips(size.width())))));
        size.setHeight(
            toPixels(storedTwips16(name + QStringLiteral("_WINDOW_H"), qRound(toTwips(size.height())))));
        state = storedNumber(name + QStringLiteral("_WINDOW_STATE")).value_or(StateNormal);
    }
    // Setting a geometry would work against the maximised state, so such a window is left as it
    // is.
    if (frame->isMaximized())
        return;
    // A window never placed before keeps the place the window system gives
    // it (a dialog centred over its owner), not the corner a window has
    // before it is first shown.
    if (HasStoredPlace(form)) {
        const QRect place(QPoint(toPixels(left), toPixels(top)), size);
        frame->setGeometry(FitIntoArea(place, AvailableArea(form, place)));
    }
    // The state comes after the geometry, so that the restored rectangle is the one a maximised
    // window returns to. A window stored as minimised opens in its normal state, where the user
    // can see it.
    applyState(frame, state == StateMinimised ? StateNormal : state);
}

void SaveMDIWindowPos(QMainWindow* mainWindow) {
    if (mainWindow)
        savePlace(FormName(mainWindow), mainWindow);
}

void RestoreMDIWindowPos(QMainWindow* mainWindow) {
    if (!mainWindow)
        return;
    const QString name = FormName(mainWindow);
    const QRect current = mainWindow->geometry();
    const auto read = [&](const char* suffix, int pixels) {
        return toPixels(storedNumber(name + QLatin1String(suffix)).value_or(toTwips(pixels)));
    };
    // Unlike RestoreWindowPos, this applies no 16-bit limit and needs no stored place: missing
    // values become the present geometry, which is then fitted to the screen.
    const QRect place(read("_WINDOW_L", current.x()), read("_WINDOW_T", current.y()),
                      read("_WINDOW_W", current.width()), read("_WINDOW_H", current.height()));
    mainWindow->setGeometry(FitIntoArea(place, AvailableArea(mainWindow, place)));
    if (mainWindow->isMaximized())
        return;
    const int state = storedNumber(name + QStringLiteral("_WINDOW_STATE")).value_or(StateNormal);
    // setWindowState marks the window as maximised without showing it, so the caller decides when
    // it appears; showMaximized would show it at once.
    if (state == StateMaximised)
        mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMaximized);
}

void CenterOnScreen(QWidget* form) {
    QWidget* frame = frameOf(form);
    const QRect area = AvailableArea(frame, frame->geometry());
    if (!area.isValid())
        return;
    const QRect centred(QPoint(area.x() + (area.width() - frame->width()) / 2,
                               area.y() + (area.height() - frame->height()) / 2),
                        frame->size());
    // A window larger than the screen is made smaller where it can be.
    const QRect fitted = FitIntoArea(centred, area);
    // A fixed-size window only takes the fitted corner: when it is larger than the area, its top
    // left corner stays inside and the rest runs over the right or bottom edge.
    if (IsSizable(form))
        frame->setGeometry(fitted);
    else
        frame->move(fitted.topLeft());
}

void CenterInMainWindow(QWidget* form, QMainWindow* mainWindow) {
    if (!form || !mainWindow)
        return;
    QWidget* frame = frameOf(form);
    if (frame != form) {
        // An MDI frame is placed in its parent's coordinates, so no offset is added; the window
        // further down is placed in screen coordinates and needs the main window's origin.
        const QSize inner = frame->parentWidget()->size();
        frame->move((inner.width() - frame->width()) / 2, (inner.height() - frame->height()) / 2);
        return;
    }
    const QRect main = mainWindow->geometry();
    const QSize inner = mainWindow->centralWidget() ? mainWindow->centralWidget()->size() : main.size();
    frame->move(main.x() + (inner.width() - frame->width()) / 2,
                main.y() + (inner.height() - frame->height()) / 2);
}

// The scroll area takes ownership of the page, and the tab widget that of the scroll area. The
// caller may pass a scroll area of its own; the result is the index of the new tab.
int AddScrollingTab(QTabWidget* tabs, QWidget* page, const QString& caption, QScrollArea* scroller) {
    if (!scroller)
        scroller = new QScrollArea(tabs);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(page);
    // The viewport paints the page's background already, in the same
    // colour; the page filling its own, often taller than the viewport,
    // would paint it twice.
    page->setAutoFillBackground(false);
    return tabs->addTab(scroller, caption);
}

// Whether the user can enter or choose something here. Disabled controls, those the Tab key skips,
// read-only text fields and push buttons do not count, so FocusFirstInput passes over them.
bool IsInputControl(const QWidget* control) {
    if (!control || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return !edit->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return !plain->isReadOnly();
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QAbstractItemView*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QRadioButton*>(control);
}

void PrepareToShow(QWidget* window) {
    GiveLabelsTheirFields(window);
    FocusFirstInput(window);
}

void GiveLabelsTheirFields(QWidget* window) {
    if (!window)
        return;
    for (QFormLayout* form : window->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            // QFormLayout makes a buddy itself when the field is a single widget. Rows whose field
            // is a layout get none, so only those are handled, and a buddy already set is kept.
            if (!label || label->buddy() || !fieldItem || !fieldItem->layout())
                continue;
            QLayout* fields = fieldItem->layout();
            for (int i = 0; i < fields->count(); ++i) {
                QWidget* field = fields->itemAt(i)->widget();
                // The first widget that Tab reaches becomes the target of the label's access key.
                // Layouts nested inside the field give no widget here and are passed over.
                if (field && (field->focusPolicy() & Qt::TabFocus)) {
                    label->setBuddy(field);
                    break;
                }
            }
        }
    }
}

void FocusFirstInput(QWidget* window) {
    // A focus the window has already given to an input control is respected; a button holding it
    // does not count.
    if (!window || IsInputControl(window->focusWidget()))
        return;
    for (QWidget* control = window->nextInFocusChain(); control && control != window;
         control = control->nextInFocusChain()) {
        // isVisibleTo also answers true before the window is shown, when isVisible would be false
        // for every control. It leaves out hidden controls, such as those on tab pages that are
        // not in front.
        if (control->window() == window && control->isVisibleTo(window) && IsInputControl(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// One readable value of the four is enough. The state does not count: a window only ever closed
// maximised has a state but no rectangle, so RestoreWindowPos maximises it without setting a
// geometry.
bool HasStoredPlace(const QWidget* form) {
    const QString name = FormName(form);
    return std::ranges::any_of(
        std::array{"_WINDOW_L", "_WINDOW_T", "_WINDOW_W", "_WINDOW_H"},
        [&](const char* suffix) { return storedNumber(name + QLatin1String(suffix)).has_value(); });
}

void GrowForFirstOpening(QWidget* form, QSize wanted) {
    if (!form || HasStoredPlace(form) || !IsSizable(form))
        return;
    // Room for the window frame and title, which the size does not count.
    const QSize frameRoom(16, 48);
    const QRect area = AvailableArea(form, QRect(form->pos(), wanted));
    const QSize most = area.size() - frameRoom;
    // The window grows but does not shrink, except to fit the screen. With an area of 1920 by 1040
    // the most is 1904 by 992; a window of 900 by 700 that wants 800 by 1200 becomes 900 by 992.
    form->resize(wanted.expandedTo(form->size()).boundedTo(most));
}

void ResizeToUnscrolled(QWidget* form) {
    if (!form)
        return;
    // What the pages need beyond what their scroll areas ask for now.
    QSize extra(0, 0);
    for (const QScrollArea* area : form->findChildren<QScrollArea*>()) {
        if (!area->widget())
            continue;
        const int frame = 2 * area->frameWidth();
        // A QScrollArea limits its own size hint, so the page is asked directly. A page of 900 by
        // 1000 with a frame of 1 needs 902 by 1002; if the area asks for 500 by 400, extra becomes
        // 402 by 602. Several areas give the largest need in each direction, not the sum.
        const QSize needed = area->widget()->sizeHint() + QSize(frame, frame);
        extra = extra.expandedTo(needed - area->sizeHint());
    }
    // ... and the tab row with every tab readable.
    for (const QTabWidget* tabs : form->findChildren<QTabWidget*>())
        extra.setWidth(
            qMax(extra.width(), tabs->tabBar()->sizeHint().width() + 8 - tabs->sizeHint().width()));
    // The growing is left to GrowForFirstOpening, so a window with a stored place keeps the size
    // the user gave it.
    GrowForFirstOpening(form, form->sizeHint() + extra);
}

// The letter after the first single ampersand, in lower case so that keys compare regardless of
// case: "Sal&va" gives "v", "A && &B" gives "b", "A&&B" gives nothing. An ampersand at the very
// end is no key.
QString AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.mid(i + 1, 1).toLower();
        ++i; // "&&" shows one ampersand
    }
    return QString();
}

namespace {

// The caption without the access key it has; "&&" stays.
QString withoutAccessKey(const QString& caption) {
    // "A && &B" becomes "A && B": the pair is skipped as a whole, or its second ampersand would be
    // taken for the mark of a key.
    QString plain = caption;
    for (qsizetype i = 0; i + 1 < plain.size(); ++i) {
        if (plain.at(i) != QLatin1Char('&'))
            continue;
        if (plain.at(i + 1) != QLatin1Char('&'))
            return plain.remove(i, 1);
        ++i;
    }
    return plain;
}

} // namespace

// Rich text in a QLabel has no access keys of its own, so the letter is underlined by hand and a
// shortcut stands in for it. For "K&unde && Co" plain becomes "Kunde & Co" and keyAt 1, which
// gives an underlined "u" and Alt+U. The function passed as activated must not be empty, since a
// click on the link calls it.
QLabel* NewLinkLabel(const QString& caption, QWidget* field, QWidget* parent,
                     std::function<void()> activated) {
    // The caption as it shows, and where its access key's letter stands.
    QString plain;
    qsizetype keyAt = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            if (caption.at(i) != QLatin1Char('&') && keyAt < 0)
                keyAt = plain.size();
        }
        plain += caption.at(i);
    }
    // The parts are escaped one by one after the split: escaping the whole text first would
    // lengthen it and move the letter away from keyAt, and would turn the underline tags into
    // visible text.
    const QString shown = keyAt < 0 ? plain.toHtmlEscaped()
                                    : plain.left(keyAt).toHtmlEscaped() + QStringLiteral("<u>") +
                                          plain.mid(keyAt, 1).toHtmlEscaped() + QStringLiteral("</u>") +
                                          plain.mid(keyAt + 1).toHtmlEscaped();
    // Only the key's letter is underlined, or the link's own line would hide it.
    const QString link = keyAt < 0 ? QStringLiteral("<a href=\"#\">")
                                   : QStringLiteral("<a href=\"#\" style=\"text-decoration:none\">");
    auto* label = new QLabel(link + shown + QStringLiteral("</a>"), parent);
    label->setTextFormat(Qt::RichText);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [activated = std::move(activated)] { activated(); });
    if (keyAt >= 0 && field) {
        auto* shortcut =
            new QShortcut(QKeySequence(QStringLiteral("Alt+") + plain.at(keyAt).toUpper()), label);
        const auto focusField = [field] { field->setFocus(Qt::ShortcutFocusReason); };
        // The field is the context of both connections, so Qt drops them when the field is
        // destroyed and the captured pointer is not used afterwards.
        QObject::connect(shortcut, &QShortcut::activated, field, focusField);
        // two labels with the same key take turns, as access keys of labels do
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, field, focusField);
    }
    return label;
}

// A letter used by a tab is taken from the labels, buttons and group boxes of the window, because
// Qt treats a key claimed twice as ambiguous and activates neither directly. The captions must be
// final by then; one set later keeps its key.
void TabAccessKeysWin(QWidget* window) {
    if (!window)
        return;
    QSet<QString> tabKeys;
    for (const QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (const QString key = AccessKeyOf(tabs->tabText(i)); !key.isEmpty())
                tabKeys.insert(key);
    if (tabKeys.isEmpty())
        return;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (tabKeys.contains(AccessKeyOf(label->text())))
            label->setText(withoutAccessKey(label->text()));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (tabKeys.contains(AccessKeyOf(button->text())))
            button->setText(withoutAccessKey(button->text()));
    for (QGroupBox* frame : window->findChildren<QGroupBox*>())
        if (tabKeys.contains(AccessKeyOf(frame->title())))
            frame->setTitle(withoutAccessKey(frame->title()));
}

void PlaceButtonInTextBox(QAbstractButton* button, QLineEdit* textBox) {
    if (!button || !textBox)
        return;
    // The new parent comes first, because the button's geometry is reckoned inside the box.
    // Changing the parent hides a widget, which is why show() is needed at the end.
    button->setParent(textBox);
    button->setCursor(Qt::ArrowCursor);
    // Typed text must not run under the button.
    textBox->setTextMargins(0, 0, toPixels(275), 0);
    // Layouts size the box after the window is built: the button follows it.
    new ButtonInTextBox(button, textBox);
    button->raise();
    button->show();
}

void FlatToolbar(QToolBar* toolbar) {
    if (!toolbar)
        return;
    for (QToolButton* button : toolbar->findChildren<QToolButton*>())
        button->setAutoRaise(true);
}

void SetMainArea(QMdiArea* area) {
    // Null is allowed and makes the helpers work without a main window.
    mainArea = area;
}

void SetStatusText(const QString& text, int panel) {
    // Without a window that has a status bar the text is dropped silently.
    QStatusBar* bar = statusBarOf(statusWindow());
    if (!bar || panel < 1)
        return;
    const QString shown =
        text.compare(QLatin1String("RESET"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Status") : text;
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Panels count from 1 in the order the labels were added: with three labels, panel 2 writes to
    // index 1. A bar without labels shows panel 1 as a message, and a text for any other missing
    // panel is dropped.
    if (panel <= panels.size())
        panels.at(panel - 1)->setText(shown);
    else if (panel == 1)
        bar->showMessage(shown);
}

void SelectAllText(QLineEdit* textBox) {
    if (textBox)
        textBox->setSelection(0, textBox->text().length());
}

void SelectAllOnFocus(QWidget* root) {
    // One filter serves all the boxes and is deleted with root.
    auto* filter = new SelectAllFilter(root);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->installEventFilter(filter);
}

// The key code is passed by reference and set to 0 once handled, so a caller that goes on looking
// at it sees no Enter any more. Any other key leaves both code and focus as they are.
bool EnterToTab(int& keyCode, QWidget* from) {
    if (keyCode != 13 || !from)
        return false;
    QWidget* next = from->nextInFocusChain();
    // The focus chain is a ring, so the search ends at the starting widget at the latest; it then
    // keeps the focus, and Enter still counts as handled.
    while (next && next != from &&
           !(next->isVisible() && next->isEnabled() && next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    if (next)
        next->setFocus(Qt::TabFocusReason);
    keyCode = 0;
    return true;
}

void EnterAsTab(QWidget* root) {
    auto* filter = new EnterAsTabFilter(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus && !takesEnterItself(child))
            child->installEventFilter(filter);
    }
}

void SetHelpTopic(QWidget* form, int topic) {
    // Stored as a dynamic property, which ShowHelp reads back by the same name; the two must stay
    // equal.
    if (form)
        form->setProperty("HelpContextID", topic);
}

QString HelpFolder() {
    return AppFile(QStringLiteral("Hilfe"));
}

bool ShowHelpTopic(int topic) {
    const QDir folder(HelpFolder());
    QString page = folder.filePath(QString::number(topic) + QStringLiteral(".html"));
    // A topic of 0 or below, or one without a page of its own, opens the index page. Topic 12
    // looks for "12.html" first.
    if (topic <= 0 || !QFileInfo::exists(page))
        page = folder.filePath(QStringLiteral("index.html"));
    // The message below appears both when no page exists and when opening it failed; false tells
    // the caller that no help was opened.
    if (QFileInfo::exists(page) && Interaction::current().openDocument(page))
        return true;
    ShowMessage(QString::fromUtf8(Lang("Die Hilfe ist nicht installiert. Sie wird im Ordner \"%1\" erwartet.",
                                       "La guida non è installata. Viene cercata nella cartella \"%1\"."))
                    .arg(QDir::toNativeSeparators(folder.path())),
                64, QStringLiteral("Ruvol 7100"));
    return false;
}

bool ShowHelp() {
    int topic = 0;
    // The nearest topic wins: the search climbs from the focused control through its parents and
    // stops at the first positive number. A widget without the property reads as 0.
    for (QWidget* widget = QApplication::focusWidget(); widget && topic <= 0; widget = widget->parentWidget())
        topic = widget->property("HelpContextID").toInt();
    // With no topic around the focus, the active child window is asked, then the main window; if
    // neither has one, topic 0 leads to the index page.
    if (topic <= 0 && mainArea) {
        if (QMdiSubWindow* active = mainArea->activeSubWindow())
            topic = active->widget()->property("HelpContextID").toInt();
        if (topic <= 0)
            topic = mainArea->window()->property("HelpContextID").toInt();
    }
    return ShowHelpTopic(topic);
}

} // namespace Globales
