/*
 * Hands the window catalog names with factories for the price list's windows, and names with
 * callbacks for the re-link of services. A factory builds a new window whenever it is called;
 * install() itself constructs none.
 */
#include "pricelist/Install.h"

#include "core/ui/WindowCatalog.h"
#include "pricelist/CustomerAmountsWindow.h"
#include "pricelist/ServiceRelink.h"
#include "pricelist/frmPRL.h"
#include "pricelist/frmPreislisteNeuBerechnen.h"

namespace pricelist {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmPRL"), WindowPresentation::MdiChild,
                                  [] { return new frmPRL; });
    WindowCatalog::registerWindow(QStringLiteral("frmPreislisteNeuBerechnen"), WindowPresentation::Modal,
                                  [] { return new frmPreislisteNeuBerechnen; });
    // This name and frmPauschalNeuBerechnen below open the same window class; the Kind passed to
    // the constructor makes the difference.
    WindowCatalog::registerWindow(QStringLiteral("frmSollPreiseNeuBerechnen"), WindowPresentation::Modal, [] {
        return new CustomerAmountsWindow(CustomerAmountsWindow::Kind::PlannedPrices);
    });
    WindowCatalog::registerWindow(QStringLiteral("frmPauschalNeuBerechnen"), WindowPresentation::Modal, [] {
        return new CustomerAmountsWindow(CustomerAmountsWindow::Kind::FlatRates);
    });
    // The int argument goes unused; the registered name decides between SOLL and IST.
    WindowCatalog::registerRoutine(QStringLiteral("Globales.LeistungsverweiseAktualisieren.SOLL"), [](int) {
        Globales::LeistungsverweiseAktualisieren(QStringLiteral("SOLL"));
    });
    WindowCatalog::registerRoutine(QStringLiteral("Globales.LeistungsverweiseAktualisieren.IST"), [](int) {
        Globales::LeistungsverweiseAktualisieren(QStringLiteral("IST"));
    });
}

} // namespace pricelist
