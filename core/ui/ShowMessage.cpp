/*
 * Routes messages and questions through the QString form of ShowMessage, which either leaves them
 * to HeldMessages or asks the current Interaction, and then logs those with the critical bit. The
 * German and LangText variants set a TextLanguageScope first and then take the same path. Pointer
 * changes rest on Qt's stack of override cursors and are skipped when the application object is
 * not a QGuiApplication.
 */
#include "core/ui/ShowMessage.h"

#include "RuvolVersion.h"
#include "core/base/LangText.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/Interaction.h"
#include "core/ui/clsLogging.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

const QString kProductName = QStringLiteral("Ruvol 7100");

bool hasGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString programName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Ruvol7100") : name;
}

// Shows the normal pointer while a message waits for an answer and puts the
// pointer the program had back afterwards.
class NormalPointerWhileAsking {
public:
    // The arrow is pushed only over an existing override; active_ remembers this, so that the
    // destructor pops just what was pushed here.
    NormalPointerWhileAsking() : active_(hasGui() && QGuiApplication::overrideCursor()) {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointerWhileAsking() {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalPointerWhileAsking(const NormalPointerWhileAsking&) = delete;
    NormalPointerWhileAsking& operator=(const NormalPointerWhileAsking&) = delete;

private:
    bool active_;
};

} // namespace

namespace Globales {

QString MessageCaption(const QString& title) {
    const QString program =
        programName() + QStringLiteral(" (") + QStringLiteral(RUVOL_VERSION) + QLatin1Char(')');
    // A message without a title of its own shows no dangling dash.
    return title.trimmed().isEmpty() ? program : program + QStringLiteral(" - ") + title;
}

int ShowMessage(const QString& prompt, int style, const QString& title) {
    // A held message has no answer yet, so the caller gets the first button of the style, and
    // neither the pointer nor the log below is touched.
    if (HeldMessages::Hold(prompt, style, title))
        return MsgStyle::buttonsOf(style).first();
    int result = MsgResult::None;
    {
        // The inner block puts the old pointer back before the log is written.
        NormalPointerWhileAsking pointer;
        result = Interaction::current().message(prompt, style, MessageCaption(title));
    }
    // Logged after the answer, because the entry ends with the result.
    if (style & MsgStyle::Critical)
        WriteLog(QStringLiteral("\r\n") + prompt + QLatin1Char(' ') + QString::number(style) +
                     QLatin1Char(' ') + title + QLatin1Char(' ') + QString::number(result),
                 3);
    return result;
}

int ShowMessage(const LangText& prompt, int style, const QString& title) {
    // A named object, so that the language holds until the message has returned.
    const TextLanguageScope spoken(prompt.language());
    return ShowMessage(prompt.text(), style, title);
}

int AskYesNo(const QString& prompt) {
    return ShowMessage(prompt, MsgStyle::YesNo | MsgStyle::Question, kProductName);
}

int AskYesNoDefaultNo(const QString& prompt) {
    return ShowMessage(prompt, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, kProductName);
}

int ShowGermanMessage(const QString& prompt, int style, const QString& title) {
    const TextLanguageScope german(German);
    return ShowMessage(prompt, style, title);
}

int AskYesNoGerman(const QString& prompt) {
    const TextLanguageScope german(German);
    return AskYesNo(prompt);
}

int AskYesNoDefaultNoGerman(const QString& prompt) {
    const TextLanguageScope german(German);
    return AskYesNoDefaultNo(prompt);
}

void MouseBusy() {
    if (hasGui())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void MouseNormal() {
    if (!hasGui())
        return;
    // Each MouseBusy pushes one more cursor, so after three calls three must be popped; a single
    // MouseNormal does that.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void WriteLog(const QString& text, int severity) {
    clsLogging().LogEvent(text, severity);
}

} // namespace Globales
