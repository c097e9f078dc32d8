/*
 * Gives messages their fixed title and tells Italian firms by a settings object built for each
 * call.
 */
#include "reference/ReferenceHost.h"

#include "core/settings/clsFS.h"
#include "core/ui/ShowMessage.h"

#include <QWidget>

namespace ReferenceHost {
int Message(const QString& text, int style) {
    return Globales::ShowMessage(text, style, QStringLiteral("Ruvol 7100"));
}

bool FirmIsInItaly() {
    return clsFS().Land() == 1;
}

} // namespace ReferenceHost
