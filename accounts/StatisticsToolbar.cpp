/*
 * Builds the statistics toolbar and answers its keys, both from the same set of actions. Buttons
 * and keys call the same print and save callbacks, which must be set, since calling an empty
 * std::function throws.
 */
#include "accounts/StatisticsToolbar.h"

#include "core/ui/DesignerChord.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

QToolBar* BuildStatisticsToolbar(QWidget& window, const QString& objectName,
                                 const StatisticsToolbarActions& actions, QHash<QString, QAction*>& buttons) {
    auto* toolbar = new QToolBar(&window);
    toolbar->setObjectName(objectName);
    // Copied out so that the button's lambda holds its own value and does not depend on the
    // caller's actions object still existing when it is clicked.
    const int helpContext = actions.helpContext;
    QWidget* target = &window;
    buttons = Globales::AddToolbarButtons(
        toolbar, &window,
        {KeyButton("F1", "Hilfe", [helpContext] { Globales::ShowHelpTopic(helpContext); }),
         KeyButton("ESC", "Abbrechen", [target] { target->close(); }),
         KeyButton("F4", actions.printCaption, actions.print),
         KeyButton("F11", "Einstellungen speichern", actions.saveSettings)});
    // The drop-down's entries do nothing.
    auto* menu = new QMenu(&window);
    menu->addAction(QStringLiteral("&Umsatzauswertung"))->setObjectName(QStringLiteral("UMSA"));
    menu->addAction(QStringLiteral("&Firmenstatistik"))->setObjectName(QStringLiteral("FIRM"));
    Globales::SetButtonMenu(toolbar, buttons.value(QStringLiteral("F4")), menu);
    return toolbar;
}

// Returns true only for a key it has dealt with. F1 has a button but no case here, so it comes
// back as false like other keys.
bool HandleStatisticsKey(QWidget& window, const QKeyEvent& key, const StatisticsToolbarActions& actions) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        window.close();
        return true;
    case Qt::Key_F4:
        actions.print();
        return true;
    case Qt::Key_F11:
        actions.saveSettings();
        return true;
    default:
        return false;
    }
}
