#include "core/ui/ShowMessage.h"

#include "core/ui/Interaction.h"
#include "core/util/AppPath.h"
#include "core/util/Clock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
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
    return programName() + QStringLiteral(" (") + QStringLiteral(RUVOL_VERSION) + QStringLiteral(") - ") +
           title;
}

int ShowMessage(const QString& prompt, int style, const QString& title) {
    int result = MsgResult::None;
    {
        NormalPointerWhileAsking pointer;
        result = Interaction::current().message(prompt, style, MessageCaption(title));
    }
    if (style & MsgStyle::Critical)
        WriteLog(QStringLiteral("\r\n") + prompt + QLatin1Char(' ') + QString::number(style) +
                     QLatin1Char(' ') + title + QLatin1Char(' ') + QString::number(result),
                 3);
    return result;
}

int AskYesNo(const QString& prompt) {
    return ShowMessage(prompt, MsgStyle::YesNo | MsgStyle::Question, kProductName);
}

int AskYesNoDefaultNo(const QString& prompt) {
    return ShowMessage(prompt, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, kProductName);
}

void MouseBusy() {
    if (hasGui())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void MouseNormal() {
    if (!hasGui())
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void WriteLog(const QString& text, int severity) {
    if (severity == 3)
        severity = 2;
    if (severity != 1 && severity != 2)
        severity = 4;
    QFile file(AppFile(QStringLiteral("Logfile.log")));
    if (!file.open(QIODevice::Append))
        return;
    const QString entry =
        Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" -> ") +
        (text.startsWith(QLatin1String("\r\n")) ? QString() : QStringLiteral("\r\n")) + text;
    file.write((QStringLiteral("[%1] ").arg(severity) + entry + QStringLiteral("\r\n")).toUtf8());
}

} // namespace Globales
