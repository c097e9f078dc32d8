#include "reference/ListPrint.h"

#include "reference/ReferenceHost.h"

#include <QKeyEvent>
#include <QWidget>

namespace ListPrint {

bool Print(const Job& job) {
    // Without the report engine no form can be registered.
    if (!job.noFormMessage.isEmpty())
        ReferenceHost::Message(job.noFormMessage, job.noFormStyle);
    return false;
}

namespace {
const QString kDesignerPrefix = QStringLiteral("FORMULARDESIGNER! ");
const QString kDesignerMark = QStringLiteral("FORMULARDESIGNER");

void setCaption(QWidget& window, const QString& caption) {
    window.setWindowTitle(caption);
    if (window.parentWidget())
        window.parentWidget()->setWindowTitle(caption);
}
} // namespace

void AddDesignerPrefix(QWidget& window) {
    if (!window.windowTitle().startsWith(kDesignerMark))
        setCaption(window, kDesignerPrefix + window.windowTitle());
}

Chord ChordOf(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers held = key.modifiers() & all;
    return held == Qt::NoModifier ? Chord::Plain : held == all ? Chord::Designer : Chord::Other;
}

void RemoveDesignerPrefix(QWidget& window) {
    if (window.windowTitle().startsWith(kDesignerMark))
        setCaption(window, window.windowTitle().mid(kDesignerPrefix.size()));
}

} // namespace ListPrint
