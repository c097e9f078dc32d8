/*
 * Checks that lists of keys and texts become QActions on a QToolBar, and that ToolbarRows shows
 * these actions as buttons wrapped into rows. The action is what the parts share: text, shortcut,
 * visibility, menu and handler belong to it, and the buttons follow it. Callers reach an action
 * through the returned hash or through its object name, both of which use the key, such as "F11".
 * Captions add the key's name as printed on the keyboard, in the language that the global
 * AktuelleSprache selects.
 */
#include "core/ui/ToolbarButtons.h"

#include "core/base/ProcessValues.h"
#include "core/ui/ToolbarRows.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ToolbarButtons = RuvolTest;

TEST_F(ToolbarButtons, ButtonsCarryKeyTextShortcutAndAction) {
    QWidget window;
    auto* toolbar = new QToolBar(&window);
    QStringList ran;
    const QHash<QString, QAction*> actions =
        Globales::AddToolbarButtons(toolbar, &window,
                                    {{"F11", "Speichern", Qt::Key_F11, [&ran] { ran << "F11"; }},
                                     KeyButton("ESC", "Abbrechen", [&ran] { ran << "ESC"; })});
    ASSERT_EQ(toolbar->actions().size(), 2);
    QAction* save = actions.value("F11");
    // value() gives a null pointer for an unknown key, so the test stops here before using it.
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->objectName(), "F11");
    EXPECT_EQ(save->text(), "Speichern (F11)");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(save->shortcutContext(), Qt::WindowShortcut);
    QAction* close = actions.value("ESC");
    EXPECT_EQ(close->text(), "Abbrechen (Esc)"); // what it does and its key ...
    EXPECT_EQ(close->toolTip(), "Abbrechen");    // ... and in the tooltip what it does
    save->trigger();
    close->trigger();
    EXPECT_EQ(ran, QStringList({"F11", "ESC"}));

    QString pressed;
    // One handler serves the whole list and learns from its argument which key was meant. These
    // buttons join those already on the toolbar.
    Globales::AddKeyButtons(toolbar, &window, {{"F4", "Drucken"}},
                            [&pressed](const QString& key) { pressed = key; });
    toolbar->findChild<QAction*>("F4")->trigger();
    EXPECT_EQ(pressed, "F4");
}

// A caption names the key as the keyboard does; a key without an action is
// not shown, and a key that names no key leaves the text alone.
TEST_F(ToolbarButtons, CaptionsNameTheKeyAsTheKeyboardDoes) {
    // A leading SHIFT or ALT in the key is shown as a modifier: Shift as an arrow directly before
    // the key, Alt as a word with a plus sign. INFO and F13 get no key name, so their captions are
    // the bare text.
    const struct {
        const char* key;
        const char* text;
        QString caption;
    } cases[] = {
        {"F3", "Neu", "Neu (F3)"},
        {"ESC", "Abbrechen", "Abbrechen (Esc)"},
        {"ENTER", "Selektion anwenden", "Selektion anwenden (Enter)"},
        {"SHIFTF7", "Ist-Leistungen", "Ist-Leistungen (\u21E7F7)"},
        {"ALTF7", "Vergleich", "Vergleich (Alt+F7)"},
        {"SHIFTPGDN", "Weiter", "Weiter (\u21E7Bild\u2193)"},
        {"INFO", "Info", "Info"},
        {"F13", "Nichts", "Nichts"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::ButtonCaption(QString::fromUtf8(c.text), QString::fromLatin1(c.key)), c.caption)
            << c.key;
    // The captions read the language at the time of the call. It is global, so it is set back
    // before the test goes on.
    Globales::AktuelleSprache = 1; // Italian key caps
    EXPECT_EQ(Globales::KeyCaption("SHIFTPGUP"), QString::fromUtf8("\u21E7Pag\u2191"));
    EXPECT_EQ(Globales::KeyCaption("ENTER"), "Invio");
    Globales::AktuelleSprache = 0;

    QToolBar toolbar;
    const auto actions =
        Globales::AddKeyButtons(&toolbar, &toolbar, {{"F2", ""}, {"F3", "Neu"}}, [](const QString&) {});
    // The action without a text is hidden but still in the hash, so a lookup by its key finds it.
    EXPECT_FALSE(actions.value("F2")->isVisible());
    EXPECT_TRUE(actions.value("F3")->isVisible());
}

// On a narrow window the buttons wrap into rows instead of hiding behind
// the toolbar's overflow arrow; a button added later and one hidden later
// follow.
TEST_F(ToolbarButtons, RowsKeepEveryButtonWithinTheWidth) {
    QWidget window;
    auto* toolbar = new QToolBar(&window);
    QList<KeyAndTip> keys;
    for (const char* key : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"})
        keys.append(KeyAndTip{key, "Eine lange Beschriftung"});
    const auto actions = Globales::AddKeyButtons(toolbar, &window, keys, [](const QString&) {});
    // The rows are made from a toolbar that already holds its actions; from then on the rows show
    // the buttons and the toolbar itself stays hidden.
    auto* rows = new ToolbarRows(toolbar, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(rows);
    window.resize(500, 400);
    window.show();
    // Positions and sizes mean something only once the window is shown and its layout events have
    // run.
    QApplication::processEvents();
    EXPECT_FALSE(toolbar->isVisible());
    int lowest = 0;
    // A QHash gives its values in no fixed order, so the lowest edge is gathered as a maximum
    // instead of being read from the last button.
    for (QAction* action : actions) {
        const QToolButton* button = rows->buttonFor(action);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_LE(button->geometry().right(), rows->width()) << action->objectName().toStdString();
        lowest = qMax(lowest, button->geometry().bottom());
    }
    EXPECT_GT(lowest, 2 * rows->buttonFor(actions.value("F1"))->height()); // several rows
    // The widget has to grow with its rows, since a child is clipped to its parent and lower
    // buttons would be cut off.
    EXPECT_GE(rows->height(), lowest);

    QAction* later = toolbar->addAction(QStringLiteral("Dazu"));
    // A button for a new action is looked for after the events have run; hiding an action below
    // must reach its button at once.
    QApplication::processEvents();
    ASSERT_NE(rows->buttonFor(later), nullptr);
    EXPECT_TRUE(rows->buttonFor(later)->isVisible());
    actions.value("F2")->setVisible(false);
    EXPECT_FALSE(rows->buttonFor(actions.value("F2"))->isVisible());
}

TEST_F(ToolbarButtons, AButtonMenuOpensFromItsArrowAndTheButtonKeepsItsAction) {
    QToolBar toolbar;
    bool printed = false;
    QAction* print = Globales::AddToolbarButtons(&toolbar, &toolbar,
                                                 {{"F4", "Drucken", {}, [&printed] { printed = true; }}})
                         .value("F4");
    auto* menu = new QMenu(&toolbar);
    menu->addAction("Liste einzeilig");
    Globales::SetButtonMenu(&toolbar, print, menu);
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(print));
    ASSERT_NE(button, nullptr);
    // MenuButtonPopup splits the button: the arrow opens the menu, the rest triggers the action.
    // With InstantPopup a click would open the menu and the list would no longer print directly.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(print->menu(), menu);
    button->click();
    EXPECT_TRUE(printed);
}

} // namespace
