/*
 * Plays an Esc key press in an editor window, after typing if asked to, and reports how the window
 * reacted.
 */
#include "testsupport/EditorKeys.h"

#include "testsupport/ScriptedInteraction.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

EscOutcome TypeAndPressEsc(ScriptedInteraction& interaction, QWidget& window, QLineEdit& field,
                           const QString& typed, int answer) {
    interaction.clear();
    window.show();
    field.setFocus();
    if (answer != 0) {
        field.selectAll();
        QTest::keyClicks(&field, typed);
        // Queued before the key press, because keyClick delivers Esc at once and the question
        // comes up within that call.
        interaction.answerMessage(answer);
    }
    QTest::keyClick(&field, Qt::Key_Escape);
    // Taken before hide(), after which `open` would be false in every case.
    const EscOutcome outcome{.asked =
                                 interaction.messageTexts().contains(QStringLiteral("Änderungen speichern?")),
                             .open = window.isVisible(),
                             .typedKept = answer != 0 && field.text() == typed};
    window.hide();
    return outcome;
}
