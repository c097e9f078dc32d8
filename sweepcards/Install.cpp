#include "sweepcards/Install.h"

#include "core/ui/WindowCatalog.h"
#include "sweepcards/frmKKDruck.h"

namespace sweepcards {

void install() {
    // Command 310 (Ctrl+Shift+K); several may be open at once.
    WindowCatalog::registerWindow(QStringLiteral("frmKKDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmKKDruck; });
}

} // namespace sweepcards
