#include "reference/ListPrint.h"

#include "reference/ReferenceHost.h"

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

void RemoveDesignerPrefix(QWidget& window) {
    if (window.windowTitle().startsWith(kDesignerMark))
        setCaption(window, window.windowTitle().mid(kDesignerPrefix.size()));
}

} // namespace ListPrint
