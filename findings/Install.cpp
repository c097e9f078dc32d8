#include "findings/Install.h"

#include "core/ui/WindowCatalog.h"
#include "findings/clsEvidenzStamm.h"
#include "findings/frmEvidenz.h"
#include "findings/frmEvidenzDruck.h"

#include <memory>

namespace findings {

void install() {
    // Command 925: each command opens a new editor, which keeps its class alive.
    WindowCatalog::registerRoutine(QStringLiteral("clsEvidenzStamm.ShowDetail"),
                                   [](int) { std::make_shared<clsEvidenzStamm>()->ShowDetail(false); });
    // Command 370.
    WindowCatalog::registerWindow(QStringLiteral("frmEvidenzDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmEvidenzDruck; });
    // The customer editor (F4) and the performed services open a customer's
    // register with his ID.
    WindowCatalog::registerWindow(QStringLiteral("frmEvidenz"), WindowPresentation::Modal,
                                  [] { return new frmEvidenz; });
}

} // namespace findings
