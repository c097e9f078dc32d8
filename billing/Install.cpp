/*
 * Connects billing to the rest of the program through registration. Each window is entered in the
 * catalog under its name, with the way it is shown and a function that creates it; the proposal's
 * datasets and the Italian billing step are handed over in the same pass. Nothing is opened or
 * billed here.
 */
#include "billing/Install.h"

#include "billing/ItalyBilling.h"
#include "billing/frmARDruck.h"
#include "billing/ProposalDatasets.h"
#include "billing/frmARWHDruck.h"
#include "billing/frmFakturRueckgaengig.h"
#include "billing/frmFakturaAusgabe.h"
#include "billing/frmFakturenVorschlag.h"
#include "billing/frmFakturierung.h"
#include "billing/frmSchnellFaktur.h"
#include "billing/frmSchnellFakturDisplay.h"
#include "core/ui/WindowCatalog.h"

namespace billing {

void install() {
    // The name is the key by which a window is asked for, so renaming it here means changing its
    // callers too. The lambda creates a new window at every call, and none exists until it is
    // called.
    WindowCatalog::registerWindow(QStringLiteral("frmFakturierung"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturierung; });
    WindowCatalog::registerWindow(QStringLiteral("frmFakturRueckgaengig"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturRueckgaengig; });
    WindowCatalog::registerWindow(QStringLiteral("frmARWHDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmARWHDruck; });
    // Opened by the immediate-invoice list.
    WindowCatalog::registerWindow(QStringLiteral("frmARDruck"), WindowPresentation::Modal,
                                  [] { return new frmARDruck; });
    // Invoice output and billing proposal.
    WindowCatalog::registerWindow(QStringLiteral("frmFakturaAusgabe"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturaAusgabe; });
    WindowCatalog::registerWindow(QStringLiteral("frmFakturenVorschlag"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturenVorschlag; });
    ProposalDatasets::Register();
    // Passes the function's address only, so BillForItaly must keep the signature the tariff side
    // expects.
    tariff::SetItalyBillingStep(&BillForItaly);

    // The quick invoice and its calculation display, opened by name from the
    // performed services and from the tariff engine.
    WindowCatalog::registerWindow(QStringLiteral("frmSchnellFaktur"), WindowPresentation::Modal,
                                  [] { return new frmSchnellFaktur; });
    WindowCatalog::registerWindow(QStringLiteral("frmSchnellFakturDisplay"), WindowPresentation::Modal,
                                  [] { return new frmSchnellFakturDisplay; });
}

} // namespace billing
