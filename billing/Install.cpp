#include "billing/Install.h"

#include "billing/ItalyBilling.h"
#include "billing/frmFakturRueckgaengig.h"
#include "billing/frmFakturaAusgabe.h"
#include "billing/frmFakturierung.h"
#include "core/ui/WindowCatalog.h"

namespace billing {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmFakturierung"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturierung; });
    WindowCatalog::registerWindow(QStringLiteral("frmFakturRueckgaengig"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturRueckgaengig; });
    // Invoice output: several may be open at once.
    WindowCatalog::registerWindow(QStringLiteral("frmFakturaAusgabe"), WindowPresentation::MdiChild,
                                  [] { return new frmFakturaAusgabe; });
    tariff::SetItalyBillingStep(&BillForItaly);
}

} // namespace billing
