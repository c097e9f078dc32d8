/*
 * Registers the form windows, the message box printing and the list print job with the program's
 * core, which reaches them only after install() has run.
 */
#include "reports/Install.h"

#include "core/ui/Interaction.h"
#include "core/ui/ListPrint.h"
#include "core/ui/WindowCatalog.h"
#include "reports/ListPrinting.h"
#include "reports/MessageBoxPrinting.h"
#include "reports/frmFormularAnpassung.h"
#include "reports/frmFormulare.h"

namespace reports {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmFormulare"), WindowPresentation::MdiChild, [] {
        auto* window = new frmFormulare;
        window->setObjectName(QStringLiteral("frmFormulare"));
        return window;
    });
    // The form update of the versions 1.02 and 1.03, started by the shell's "Formularupdate".
    WindowCatalog::registerRoutine(QStringLiteral("frmFormularAnpassung"), [](int) {
        // The window lives on the stack and is destroyed as soon as runModal returns, unlike the
        // one above.
        frmFormularAnpassung window;
        Interaction::current().runModal(window);
    });
    MessageBoxPrinting::Install();
    ListPrint::Install(ListPrinting::PrintJob);
}

} // namespace reports
