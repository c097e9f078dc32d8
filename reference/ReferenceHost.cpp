#include "reference/ReferenceHost.h"

#include "core/settings/clsFS.h"
#include "core/ui/ShowMessage.h"

#include <QWidget>

namespace ReferenceHost {
namespace {

ShowWindow& shower() {
    static ShowWindow current;
    return current;
}

} // namespace

ShowWindow SetWindowShower(ShowWindow newShower) {
    ShowWindow previous = std::move(shower());
    shower() = std::move(newShower);
    return previous;
}

void ShowModeless(QWidget* window) {
    if (shower())
        shower()(window);
    else
        window->showMaximized();
}

int Message(const QString& text, int style) {
    return Globales::ShowMessage(text, style, QStringLiteral("Ruvol 7100"));
}

bool FirmIsInItaly() {
    return clsFS().Land() == 1;
}

} // namespace ReferenceHost
