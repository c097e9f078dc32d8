#include "core/tools/Install.h"

#include "core/tools/frmTimestamp.h"
#include "core/ui/WindowCatalog.h"

namespace core {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmTimestamp"), WindowPresentation::MdiChild,
                                  [] { return new frmTimestamp; });
}

} // namespace core
