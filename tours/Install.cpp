/*
 * Hooks the tour windows into the program by name instead of by direct calls. install() hands
 * WindowCatalog a name and a lambda for each window, and the window object is constructed only
 * when that lambda runs. It also passes listTourDates to the customer editor's refresh hooks,
 * which fills the editor's list from the tour of the customer shown. Nothing is kept in this
 * namespace between calls: the list is worked out afresh from the editor each time.
 */
#include "tours/Install.h"

#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "tours/clsKehrtour.h"
#include "tours/clsKehrtourDatum.h"
#include "tours/frmPlanTermineKopieren.h"
#include "tours/frmTermineKopierenPlan.h"
#include "tours/frmTermineZeitbedarf.h"
#include "tours/SweepPlanLists.h"
#include "tours/frmTerminplan.h"
#include "tours/frmTerminplanDruck.h"
#include "tours/frmTerminplanMonatDruck.h"

#include <QTreeWidget>

namespace tours {
namespace {

// The customer editor's "Plantermine": the dates of the shown customer's tour.
void listTourDates(frmDSDetail& editor) {
    // An editor without this list control has nothing to fill, and the pointer is handed on below.
    if (!editor.lvKehrtourDatum)
        return;
    const clsDS* customers = editor.BaseObject();
    // A missing customer object or a new record gives a null QVariant, so FeldByName is not asked
    // in either case.
    const QVariant tour =
        customers && !editor.Neu() ? customers->FeldByName(QStringLiteral("KehrtourID")) : QVariant();
    clsKehrtourDatum dates;
    // Null becomes tour 0, so the fill still runs for a customer without a tour; a stored 7 is
    // passed on as 7.
    dates.KehrtourID(tour.isNull() ? 0 : tour.toLongLong());
    dates.Initialize();
    dates.Container(editor.lvKehrtourDatum);
    // Takes no arguments, so the tour and the target list have to be set on the object beforehand.
    dates.FillContainer();
}

} // namespace

void install() {
    // Command 928: the editor keeps its class alive until it closes.
    WindowCatalog::registerRoutine(QStringLiteral("clsKehrtour.ShowDetail"),
                                   [](int) { std::make_shared<clsKehrtour>()->ShowDetail(false); });
    // Command 263.
    WindowCatalog::registerWindow(QStringLiteral("frmTermineKopierenPlan"), WindowPresentation::MdiChild,
                                  [] { return new frmTermineKopierenPlan; });
    // Command 261.
    WindowCatalog::registerWindow(QStringLiteral("frmPlanTermineKopieren"), WindowPresentation::MdiChild,
                                  [] { return new frmPlanTermineKopieren; });
    // Command 210 (Ctrl+T).
    WindowCatalog::registerWindow(QStringLiteral("frmTerminplan"), WindowPresentation::MdiChild,
                                  [] { return new frmTerminplan; });
    // Command 270.
    WindowCatalog::registerWindow(QStringLiteral("frmTermineZeitbedarf"), WindowPresentation::MdiChild,
                                  [] { return new frmTermineZeitbedarf; });
    // Commands 220, 230, 240 and the sweep-plan lists 251 to 254.
    const auto window = [](const char* name, auto create) {
        // The parameter is auto because each lambda passed in has its own type.
        WindowCatalog::registerWindow(QString::fromLatin1(name), WindowPresentation::MdiChild, create);
    };
    window("frmTerminplanDruck", [] { return new frmTerminplanDruck; });
    window("frmTerminplanMonatDruck", [] { return new frmTerminplanMonatDruck; });
    window("frmTerminplanTagDruck", [] { return new frmTerminplanTagDruck; });
    window("frmKehrplanDatum", [] { return new frmKehrplanDatum; });
    window("frmKehrplanStrasse", [] { return new frmKehrplanStrasse; });
    window("frmKehrplanOrtStrasse", [] { return new frmKehrplanOrtStrasse; });
    window("frmKehrplanKNR", [] { return new frmKehrplanKNR; });
    CustomerDetailHooks::AddRefreshHook(listTourDates);
}

} // namespace tours
