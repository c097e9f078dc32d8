#include "core/tools/Install.h"

#include "core/settings/frmOptions.h"
#include "core/tools/frmTimestamp.h"
#include "core/ui/WindowCatalog.h"

namespace core {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmTimestamp"), WindowPresentation::MdiChild,
                                  [] { return new frmTimestamp; });
    WindowCatalog::registerWindow(QStringLiteral("frmOptions"), WindowPresentation::Modal,
                                  [] { return new frmOptions; });
}

} // namespace core
