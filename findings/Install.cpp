#include "findings/Install.h"

#include "core/base/ProcessValues.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerHooks.h"
#include "findings/BusyPointer.h"
#include "findings/CustomerListReports.h"
#include "findings/KesaCatalogueRefresh.h"
#include "findings/TVLOOEImport.h"
#include "findings/clsBefundung.h"
#include "findings/clsEvidenzStamm.h"
#include "findings/clsMangelGruppe.h"
#include "findings/clsMangelStamm.h"
#include "findings/frmBefundDruck.h"
#include "findings/frmBefunde.h"
#include "findings/frmEvidenz.h"
#include "findings/frmEvidenzDruck.h"
#include "findings/frmLNRAusTVLErzeugen.h"
#include "findings/frmMaengelstatistik.h"

#include <memory>

namespace findings {

void install() {
    // Command 925: each command opens a new editor, which keeps its class alive.
    WindowCatalog::registerRoutine(QStringLiteral("clsEvidenzStamm.ShowDetail"),
                                   [](int) { std::make_shared<clsEvidenzStamm>()->ShowDetail(false); });
    // Commands 933 and 934: the defect groups and the defect catalogue.
    WindowCatalog::registerRoutine(QStringLiteral("clsMangelGruppe.ShowDetail"),
                                   [](int) { std::make_shared<clsMangelGruppe>()->ShowDetail(false); });
    WindowCatalog::registerRoutine(QStringLiteral("clsMangelStamm.ShowDetail"),
                                   [](int) { std::make_shared<clsMangelStamm>()->ShowDetail(false); });
    // Command 350.
    WindowCatalog::registerWindow(QStringLiteral("frmMaengelstatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmMaengelstatistik; });
    // The customer editor's findings forms (F5) open a customer's findings.
    WindowCatalog::registerWindow(QStringLiteral("frmBefundung"), WindowPresentation::Modal,
                                  [] { return new frmBefunde; });
    // Command 340: several may be open.
    WindowCatalog::registerWindow(QStringLiteral("frmBefundDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmBefundDruck; });
    // Command 370.
    WindowCatalog::registerWindow(QStringLiteral("frmEvidenzDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmEvidenzDruck; });
    // The customer editor (F4) and the performed services open a customer's
    // register with his ID.
    WindowCatalog::registerWindow(QStringLiteral("frmEvidenz"), WindowPresentation::Modal,
                                  [] { return new frmEvidenz; });
    // Command 1380: performed services from the outside register export.
    WindowCatalog::registerWindow(QStringLiteral("frmLNRAusTVLErzeugen"), WindowPresentation::MdiChild,
                                  [] { return new frmLNRAusTVLErzeugen; });
    // Command 1391: the outside findings program's data.
    WindowCatalog::registerRoutine(QStringLiteral("frmMain.TVLOOEDatenImportieren"),
                                   [](int) { TVLOOEDatenImportieren(); });
    // The customer list's inspection reports of its customers.
    CustomerHooks::SetInspectionReportsHook([](const QList<long>& customerIds, const QString& fuel) {
        // The findings speak German whatever the firm's language, also from
        // the customer list.
        const Globales::TextLanguageScope german(Globales::German);
        BusyPointer busy;
        clsDatabase db;
        clsBefundung reports;
        CustomerListReports::Print(db.GetConnection(), customerIds, fuel, reports);
    });
    // The schema upgrade renews the manufacturer catalogue copy.
    Globales::SetKesaDatenAktualisieren(KesaCatalogueRefresh::Run);
    Globales::SetKesaDatenAktualisierenFragen(KesaCatalogueRefresh::Ask);
}

} // namespace findings
