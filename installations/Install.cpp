#include "installations/Install.h"

#include "core/ui/WindowCatalog.h"
#include "installations/frmMessgeraeteUebernahme.h"

namespace installations {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmMessgeraeteUebernahme"), WindowPresentation::MdiChild,
                                  [] { return new frmMessgeraeteUebernahme; });
}

} // namespace installations
