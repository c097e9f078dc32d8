/*
 * Ties the service windows and service routines to the rest of the application. install() creates
 * no window itself: it gives WindowCatalog a name and a factory for each, and passes two functions
 * to the customer master as hooks. The helpers above it serve as callbacks, one filling the date
 * list of the customer editor and one printing a comparison.
 */
#include "services/Install.h"

#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/settings/clsFS.h"
#include "customers/CustomerDetailActions.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "services/ServiceGeneration.h"
#include "services/clsDLSollIstVergleich.h"
#include "services/clsDLSollDatum.h"
#include "services/frmDL_Ist.h"
#include "services/frmDL_Ist_Erzeugen.h"
#include "services/frmDL_Soll.h"
#include "services/frmAENDER.h"
#include "services/frmAENDERIst.h"
#include "services/frmDLIstOhneDatum.h"
#include "services/frmLNRNEU.h"
#include "services/frmSollTermineKopieren.h"
#include "services/frmTermineKopierenSoll.h"
#include "services/frmDLIstStatistik.h"
#include "services/frmDL_IstTermin.h"
#include "services/frmUeberpruefungNAL.h"

#include <QTreeWidget>

namespace services {
namespace {

// Works on the editor it is handed and keeps nothing between calls. An editor without the list is
// left alone.
void listPlannedDates(frmDSDetail& editor) {
    if (!editor.lvSollDatum)
        return;
    clsDLSollDatum dates;
    dates.Container(editor.lvSollDatum);
    // A new record or an editor without a customer object counts as customer 0. The function then
    // ends after handing over the list, without calling Initialize or FillContainer.
    const long customerId = editor.BaseObject() && !editor.Neu() ? editor.BaseObject()->KundeID() : 0;
    if (customerId == 0)
        return;
    // The customer has to be set before Initialize, which gets no argument; the list is filled
    // just when Initialize succeeds.
    dates.KundenID(customerId);
    if (dates.Initialize())
        dates.FillContainer();
}

// The comparison of the customer's planned and performed services in the
// firm's billing year; the report designer instead when the customer
// editor's designer chord is armed.
void printComparison(int customerId) {
    clsDLSollIstVergleich comparison;
    comparison.bDesign = CustomerDetailActions::DesignerRequested();
    // Keeps the flag as it was at the start, because the comparison's own bDesign can change
    // during the run and is compared with it below.
    const bool design = comparison.bDesign;
    if (comparison.InitializeForDS(customerId, clsFS().Abrechnungsjahr()))
        comparison.DruckeVergleich();
    // The chord is reported as used when the flag was set at the start and has been cleared since.
    // If it is still set, for instance because initializing failed before clearing it,
    // DesignerUsed is not called.
    if (design && !comparison.bDesign)
        CustomerDetailActions::DesignerUsed();
}

} // namespace

void install() {
    // The string is the key under which the catalog knows the window, so renaming a class does not
    // require a new key, but changing the key affects whoever opens the window by name.
    WindowCatalog::registerWindow(QStringLiteral("frmDL_Ist_Erzeugen"), WindowPresentation::MdiChild,
                                  [] { return new frmDL_Ist_Erzeugen; });
    WindowCatalog::registerWindow(QStringLiteral("frmUeberpruefungNAL"), WindowPresentation::MdiChild,
                                  [] { return new frmUeberpruefungNAL; });
    WindowCatalog::registerWindow(QStringLiteral("frmDL_IstTermin"), WindowPresentation::MdiChild,
                                  [] { return new frmDL_IstTermin; });
    WindowCatalog::registerWindow(QStringLiteral("frmDLIstOhneDatum"), WindowPresentation::MdiChild,
                                  [] { return new frmDLIstOhneDatum; });
    WindowCatalog::registerWindow(QStringLiteral("frmDLIstStatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmDLIstStatistik; });
    WindowCatalog::registerWindow(QStringLiteral("frmAENDER"), WindowPresentation::MdiChild,
                                  [] { return new frmAENDER; });
    WindowCatalog::registerWindow(QStringLiteral("frmAENDERIst"), WindowPresentation::MdiChild,
                                  [] { return new frmAENDERIst; });
    WindowCatalog::registerWindow(QStringLiteral("frmTermineKopierenSoll"), WindowPresentation::MdiChild,
                                  [] { return new frmTermineKopierenSoll; });
    WindowCatalog::registerWindow(QStringLiteral("frmSollTermineKopieren"), WindowPresentation::MdiChild,
                                  [] { return new frmSollTermineKopieren; });
    WindowCatalog::registerWindow(QStringLiteral("frmLNRNEU"), WindowPresentation::MdiChild,
                                  [] { return new frmLNRNEU; });
    // This name leads to a function taking a customer ID instead of to a window factory.
    WindowCatalog::registerRoutine(QStringLiteral("frmDLSollIstVergleich"), printComparison);
    // The editors read the customer the opener sets ("KundenID") when shown.
    WindowCatalog::registerWindow(QStringLiteral("frmDL_Ist"), WindowPresentation::Modal,
                                  [] { return new frmDL_Ist; });
    WindowCatalog::registerWindow(QStringLiteral("frmDL_Soll"), WindowPresentation::Modal,
                                  [] { return new frmDL_Soll; });
    // The conversion to billing in detail regenerates the year from the
    // month after the invoiced one, overwriting, for every service; on the
    // conversion's connection, inside its transaction.
    CustomerHooks::SetRegenerateServicesHook([](Connection& connection, long customerId, int year,
                                                int month) {
        // An AppError is reported here and turned into false, so that it does not pass through the
        // hook into the conversion. Other exception types are not caught.
        try {
            // The generation uses the connection passed in and commits nothing here, so its
            // changes stand or fall with the caller's transaction. With month 5 as the last
            // invoiced one, the services from June on are generated again.
            ServiceGeneration(connection)
                .GenerateCustomer(
                    {.Jahr = year, .LetztesMonat = month, .KundenID = customerId, .Ueberschreiben = true});
            return true;
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
            return false;
        }
    });
    // The list of planned dates is filled through this hook, so the customer editor needs no
    // knowledge of the services' classes.
    CustomerDetailHooks::AddRefreshHook(listPlannedDates);
}

} // namespace services
