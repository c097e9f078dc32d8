#include "core/ui/ToolbarButtons.h"

#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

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
    Globales::AddKeyButtons(toolbar, &window, {{"F4", "Drucken"}},
                            [&pressed](const QString& key) { pressed = key; });
    toolbar->findChild<QAction*>("F4")->trigger();
    EXPECT_EQ(pressed, "F4");
}

// A caption names the key as the keyboard does; a key without an action is
// not shown, and a key that names no key leaves the text alone.
TEST_F(ToolbarButtons, CaptionsNameTheKeyAsTheKeyboardDoes) {
    const struct {
        const char* key;
        const char* text;
        QString caption;
    } cases[] = {
        {"F3", "Neu", "Neu (F3)"},
        {"ESC", "Abbrechen", "Abbrechen (Esc)"},
        {"ENTER", "Selektion anwenden", "Selektion anwenden (Enter)"},
        {"SHIFTF7", "Ist-Leistungen",
         "Ist-Leistungen (" + QKeySequence(Qt::SHIFT | Qt::Key_F7).toString(QKeySequence::NativeText) + ")"},
        {"ALTF7", "Vergleich",
         "Vergleich (" + QKeySequence(Qt::ALT | Qt::Key_F7).toString(QKeySequence::NativeText) + ")"},
        {"SHIFTPGDN", "Weiter",
         "Weiter (" + QKeySequence(Qt::SHIFT | Qt::Key_PageDown).toString(QKeySequence::NativeText) + ")"},
        {"INFO", "Info", "Info"},
        {"F13", "Nichts", "Nichts"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globales::ButtonCaption(QString::fromUtf8(c.text), QString::fromLatin1(c.key)), c.caption)
            << c.key;

    QToolBar toolbar;
    const auto actions =
        Globales::AddKeyButtons(&toolbar, &toolbar, {{"F2", ""}, {"F3", "Neu"}}, [](const QString&) {});
    EXPECT_FALSE(actions.value("F2")->isVisible());
    EXPECT_TRUE(actions.value("F3")->isVisible());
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
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(print->menu(), menu);
    button->click();
    EXPECT_TRUE(printed);
}

} // namespace
