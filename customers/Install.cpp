/*
 * Connects the customer module to the rest of the program through registrations and callbacks. The
 * two report datasets come first, then the windows by name, a routine for the line editor, the
 * reminder deletion and the hook that opens the customer editor. Nothing is opened here: the
 * lambdas build their windows and objects when they are called.
 */
#include "customers/Install.h"

#include "core/tools/frmInfoLoeschen.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailActions.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerListPrints.h"
#include "customers/ObjectStatistics.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "customers/frmDSDetail.h"
#include "customers/frmDSDrucken.h"
#include "customers/frmDSNummerieren.h"
#include "customers/frmDSOhneRechnung.h"
#include "customers/frmDSUmsatzStatistik.h"
#include "customers/frmInfoDrucken.h"
#include "customers/frmStatistikObjekte.h"

namespace customers {

void install() {
    CustomerListPrints::RegisterDataset();
    ObjectStatistics::RegisterDataset();
    // The list is the one MDI child; the dialogs below are modal. Each factory call returns a new
    // window, and the string is the key under which it is registered.
    WindowCatalog::registerWindow(QStringLiteral("frmDS"), WindowPresentation::MdiChild,
                                  [] { return new frmDS; });
    WindowCatalog::registerWindow(QStringLiteral("frmDSDrucken"), WindowPresentation::Modal,
                                  [] { return new frmDSDrucken; });
    WindowCatalog::registerWindow(QStringLiteral("frmInfoDrucken"), WindowPresentation::Modal,
                                  [] { return new frmInfoDrucken; });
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
        // A local object per call, so no customer is carried over from an earlier one; the
        // routine's number is not used.
        clsDI lines;
        lines.ShowDetail();
    });
    frmInfoLoeschen::InstallReminderDeletion(
        [](const QDate& until, const QString& knrVon, const QString& knrBis) {
            // The deletion dialog gets the work as a callback and so needs no knowledge of clsDI.
            clsDI lines;
            lines.ReminderLoeschen(until, knrVon, knrBis);
        });
    CustomerDetailActions::Install();
    // clsDS opens its editor through this hook: modal, on the class's
    // current customer or on a new one.
    CustomerHooks::SetDetailEditorHook([](clsDS& customers, bool isNew) {
        // The editor lives on the stack, so runModal must not return before it is closed. It gets
        // the address of the caller's clsDS and works on that object, not on a copy. The object
        // and the new flag are set before Load.
        frmDSDetail editor;
        editor.BaseObject(&customers);
        editor.Neu(isNew);
        editor.Load();
        Interaction::current().runModal(editor);
    });
}

} // namespace customers
