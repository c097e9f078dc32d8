#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class ScriptedInteraction;

// What Esc did in an editor: whether it asked "Änderungen speichern?",
// whether the window stayed open and whether the field still shows what
// was typed.
struct EscOutcome {
    bool asked = false;
    bool open = false;
    bool typedKept = false;
};

// Shows the window and, when an answer is given (a MsgResult), replaces the
// field's text by typing `typed` and queues the answer to the question; with
// answer 0 nothing is typed or queued. Then presses Esc in the field, as a
// user would.
EscOutcome TypeAndPressEsc(ScriptedInteraction& interaction, QWidget& window, QLineEdit& field,
                           const QString& typed, int answer);
