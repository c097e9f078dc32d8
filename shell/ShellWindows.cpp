/*
 * Registers window factories and routines by name in the window catalogue and installs the map
 * callback. Nothing is opened here: the lambdas run only when the catalogue or the hook calls
 * them, so install must have run before those names are used.
 */
#include "shell/ShellWindows.h"

#include "core/ui/MapHook.h"
#include "core/ui/WindowCatalog.h"
#include "shell/DataTransfers.h"
#include "shell/Form1.h"
#include "shell/frmAbout.h"
#include "shell/frmLanguageHelper.h"
#include "shell/frmMap.h"
#include "shell/frmPanelInfo.h"

namespace ShellWindows {

void install() {
    // The factory creates a new window without a parent on each call and keeps no pointer to it,
    // so whoever calls it has to take care of the object.
    WindowCatalog::registerWindow(QStringLiteral("frmAbout"), WindowPresentation::Modal,
                                  [] { return new frmAbout; });
    WindowCatalog::registerWindow(QStringLiteral("Form1"), WindowPresentation::Modeless,
                                  [] { return new Form1; });
    WindowCatalog::registerWindow(QStringLiteral("frmLanguageHelper"), WindowPresentation::Modeless,
                                  [] { return new frmLanguageHelper; });
    // The information pane of the docking panes.
    WindowCatalog::registerWindow(QStringLiteral("frmPanelInfo"), WindowPresentation::Modeless,
                                  [] { return new frmPanelInfo; });
    // Commands 124 and 1390.
    WindowCatalog::registerRoutine(QStringLiteral("frmMain.ErinnerungenInKalender"),
                                   [](int) { DataTransfers::ErinnerungenInKalender(); });
    // The routine takes an int because the catalogue's signature asks for one; the value is
    // ignored.
    WindowCatalog::registerRoutine(QStringLiteral("frmMain.KesseldatenInBefunde"),
                                   [](int) { DataTransfers::KesseldatenInBefunde(); });
    // The address has to be set before Show. The window lives on the stack and is destroyed once
    // Show returns, and Show's result becomes the result of the hook.
    MapHook::Install([](const QString& address) {
        frmMap map;
        map.setAdressinfo(address);
        return map.Show();
    });
}

} // namespace ShellWindows
