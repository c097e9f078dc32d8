#include "reports/Install.h"

#include "core/ui/WindowCatalog.h"
#include "core/ui/ListPrint.h"
#include "reports/ListPrinting.h"
#include "reports/MessageBoxPrinting.h"
#include "reports/frmFormulare.h"

namespace reports {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmFormulare"), WindowPresentation::MdiChild, [] {
        auto* window = new frmFormulare;
        window->setObjectName(QStringLiteral("frmFormulare"));
        return window;
    });
    MessageBoxPrinting::Install();
    ListPrint::Install(ListPrinting::PrintJob);
}

} // namespace reports
