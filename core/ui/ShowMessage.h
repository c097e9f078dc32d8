#pragma once

#include <QString>

struct LangText;

namespace Globales {

// Shows a message in the program's message window and returns the result of
// the button pressed (MsgResult; 0 when closed without one). The caption is
// the program's name and version before the title. Messages with the
// critical bit (critical and exclamation) are written to the log as warnings.
// Never fails: a step that fails is skipped. A message with a single button
// reached while this thread writes is shown when the write has ended (see
// HeldMessages) and returns that button at once.
int ShowMessage(const QString& prompt, int style, const QString& title);
// The same for a text given in German and Italian, shown whole in the text's
// language (LangText::language()), its buttons too.
int ShowMessage(const LangText& prompt, int style, const QString& title);

// A Yes/No question with the question icon and the title "Ruvol 7100";
// Yes (6) or No (7). AskYesNoDefaultNo makes No the default button.
int AskYesNo(const QString& prompt);
int AskYesNoDefaultNo(const QString& prompt);

// A message or question that exists in German only: shown whole in German,
// its buttons too, whatever the firm's or the window's language.
int ShowGermanMessage(const QString& prompt, int style, const QString& title);
int AskYesNoGerman(const QString& prompt);
int AskYesNoDefaultNoGerman(const QString& prompt);

// The caption of a message window with the given title:
// "Ruvol7100 (7.1.0) - " + title, or "Ruvol7100 (7.1.0)" alone for an empty
// title.
QString MessageCaption(const QString& title);

// The hourglass pointer for the whole program, and back to the normal one.
void MouseBusy();
void MouseNormal();

// Writes an entry of the given severity (1 error, 2 warning, 4 information)
// to the program log.
void WriteLog(const QString& text, int severity);

} // namespace Globales
