/*
 * Fills the window catalog for the installation subsystem and sets the hooks through which clsKDMD
 * opens its windows. The catalog receives command names paired with lambdas, and a window or
 * editor is constructed inside its lambda. Lookup tables are registered as routines, since their
 * class shows its own editor, while the other windows are registered with a presentation (MDI
 * child, modeless or modal). install() is the one function visible outside; the helpers in the
 * unnamed namespace each cover one group of windows.
 */
#include "installations/Install.h"

#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "installations/CustomerInstallationActions.h"
#include "installations/clsKDMD.h"
#include "installations/frmKDMD.h"
#include "installations/frmKDMDExport.h"
#include "installations/frmKDMDUeb.h"
#include "installations/clsKDAA.h"
#include "installations/clsKDBA.h"
#include "installations/clsKDHA.h"
#include "installations/clsKDKA.h"
#include "installations/clsKDORT.h"
#include "installations/clsKDTA.h"
#include "installations/clsKDZH.h"
#include "installations/clsMDAM.h"
#include "installations/clsMDMG.h"
#include "installations/frmMessgeraeteUebernahme.h"
#include "installations/frmKD.h"
#include "installations/frmKDDrucken.h"
#include "installations/frmKDEvidenz.h"
#include "installations/frmKDPruefbefund.h"

#include <memory>

namespace installations {
namespace {

// Each command opens a new editor; the editor keeps its class alive.
template <typename Table> void registerLookupEditor(const char* command) {
    // The routine ignores its int argument. A table class fits here if it can be built without
    // arguments and offers ShowDetail(bool).
    WindowCatalog::registerRoutine(QString::fromLatin1(command),
                                   [](int) { std::make_shared<Table>()->ShowDetail(false); });
}

// The strings are the command names under which the catalog knows the editors, so a changed name
// must also change wherever the command is issued. A further lookup table needs one more line
// here.
void registerLookupTables() {
    registerLookupEditor<clsKDAA>("frmKDAA");
    registerLookupEditor<clsKDBA>("frmKDBA");
    registerLookupEditor<clsKDHA>("frmKDHA");
    registerLookupEditor<clsKDKA>("frmKDKA");
    registerLookupEditor<clsKDTA>("frmKDTA");
    registerLookupEditor<clsKDORT>("frmKDORT");
    registerLookupEditor<clsKDZH>("frmKDZH");
    registerLookupEditor<clsMDAM>("frmMDAM");
    registerLookupEditor<clsMDMG>("frmMDMG");
}

// The measurement windows the measurement class opens; the export window
// opens once per command and closes itself.
void registerMeasurementWindows() {
    // The hook belongs to the class, not to one object, so setting it once serves each clsKDMD
    // instance. The window lives on the stack and holds a pointer to the caller's measurement
    // object, which is sound because runModal returns before either goes away. The object, its
    // KDObject and the new flag are handed over before Load.
    clsKDMD::SetDetailOpener([](clsKDMD& measurements, bool neu) {
        frmKDMD window;
        window.BaseObject(&measurements);
        window.KDObject(measurements.KDObject());
        window.Neu(neu);
        // When Load returns false the window is never shown and the hook simply returns.
        if (window.Load())
            Interaction::current().runModal(window);
    });
    clsKDMD::SetOverviewOpener([](clsKDMD& measurements) {
        frmKDMDUeb window;
        window.BaseObject(&measurements);
        window.KDObject(measurements.KDObject());
        window.Neu(false);
        window.Load();
        Interaction::current().runModal(window);
    });
    WindowCatalog::registerWindow(QStringLiteral("frmKDMDExport"), WindowPresentation::Modeless, [] {
        auto* window = new frmKDMDExport;
        // Qt deletes the window when it closes, so the pointer returned here must not be used
        // after that.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

// The installation list window and its print dialogs.
void registerInstallationLists() {
    WindowCatalog::registerWindow(QStringLiteral("frmKD"), WindowPresentation::MdiChild,
                                  [] { return new frmKD; });
    WindowCatalog::registerWindow(QStringLiteral("frmKDDrucken"), WindowPresentation::Modeless,
                                  [] { return new frmKDDrucken; });
    WindowCatalog::registerWindow(QStringLiteral("frmKDEvidenz"), WindowPresentation::Modal,
                                  [] { return new frmKDEvidenz; });
    WindowCatalog::registerWindow(QStringLiteral("frmKDPruefbefund"), WindowPresentation::Modal,
                                  [] { return new frmKDPruefbefund; });
}

} // namespace

void install() {
    CustomerInstallationActions::Install();
    registerLookupTables();
    WindowCatalog::registerWindow(QStringLiteral("frmMessgeraeteUebernahme"), WindowPresentation::MdiChild,
                                  [] { return new frmMessgeraeteUebernahme; });
    registerMeasurementWindows();
    registerInstallationLists();
}

} // namespace installations
