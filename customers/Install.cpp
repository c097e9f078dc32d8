#include "customers/Install.h"

#include "core/ui/WindowCatalog.h"
#include "customers/CustomerListPrints.h"
#include "customers/ObjectStatistics.h"
#include "customers/clsDI.h"
#include "customers/frmDS.h"
#include "customers/frmDSDrucken.h"
#include "customers/frmDSNummerieren.h"
#include "customers/frmDSOhneRechnung.h"
#include "customers/frmDSUmsatzStatistik.h"
#include "customers/frmStatistikObjekte.h"

namespace customers {

void install() {
    CustomerListPrints::RegisterDataset();
    ObjectStatistics::RegisterDataset();
    WindowCatalog::registerWindow(QStringLiteral("frmDS"), WindowPresentation::MdiChild,
                                  [] { return new frmDS; });
    WindowCatalog::registerWindow(QStringLiteral("frmDSDrucken"), WindowPresentation::Modal,
                                  [] { return new frmDSDrucken; });
    WindowCatalog::registerWindow(QStringLiteral("frmDSNummerieren"), WindowPresentation::Modal,
                                  [] { return new frmDSNummerieren; });
    WindowCatalog::registerWindow(QStringLiteral("frmDSOhneRechnung"), WindowPresentation::Modal,
                                  [] { return new frmDSOhneRechnung; });
    WindowCatalog::registerWindow(QStringLiteral("frmDSUmsatzStatistik"), WindowPresentation::Modal,
                                  [] { return new frmDSUmsatzStatistik; });
    WindowCatalog::registerWindow(QStringLiteral("frmStatistikObjekte"), WindowPresentation::Modal,
                                  [] { return new frmStatistikObjekte; });
    // Without a customer the editor shows the lines of no customer and does
    // not page.
    WindowCatalog::registerRoutine(QStringLiteral("frmDIDetail"), [](int) {
        clsDI lines;
        lines.ShowDetail();
    });
}

} // namespace customers
