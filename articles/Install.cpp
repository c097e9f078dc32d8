#include "articles/Install.h"

#include "articles/frmAS.h"
#include "core/ui/WindowCatalog.h"

namespace articles {

void install() {
    // Command 720.
    WindowCatalog::registerWindow(QStringLiteral("frmAS"), WindowPresentation::MdiChild,
                                  [] { return new frmAS(); });
}

} // namespace articles
