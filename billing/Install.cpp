#include "billing/Install.h"

#include "billing/ItalyBilling.h"
#include "billing/ProposalDatasets.h"
#include "billing/frmARWHDruck.h"
#include "billing/frmFakturRueckgaengig.h"
#include "billing/frmFakturaAusgabe.h"
#include "billing/frmFakturenVorschlag.h"
#include "billing/frmFakturierung.h"
#include "core/ui/WindowCatalog.h"

namespace billing {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmFakturierung"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturierung; });
    WindowCatalog::registerWindow(QStringLiteral("frmFakturRueckgaengig"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturRueckgaengig; });
    WindowCatalog::registerWindow(QStringLiteral("frmARWHDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmARWHDruck; });
    // Invoice output and billing proposal.
    WindowCatalog::registerWindow(QStringLiteral("frmFakturaAusgabe"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturaAusgabe; });
    WindowCatalog::registerWindow(QStringLiteral("frmFakturenVorschlag"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturenVorschlag; });
    ProposalDatasets::Register();
    tariff::SetItalyBillingStep(&BillForItaly);
}

} // namespace billing
