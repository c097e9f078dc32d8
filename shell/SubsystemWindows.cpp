/*
 * Fills WindowCatalog with the windows and routines that commands can open, and hands callbacks to
 * frmMain, clsOption and ReferenceHost. Register runs one helper per subsystem; the helpers for
 * reports and reference exist only when their build macro is defined. Nothing opens at
 * registration: each lambda waits until a command or the class holding the hook calls it, so main
 * window lookups happen at that later moment.
 */
#include "shell/SubsystemWindows.h"

#include "core/tools/frmTimestamp.h"
#include "shell/WindowCatalog.h"
#include "shell/frmMain.h"

#ifdef RUVOL_HAVE_REPORTS
#include "reports/MessageBoxPrinting.h"
#include "reports/frmFormulare.h"
#endif
#ifdef RUVOL_HAVE_REFERENCE
#include "core/settings/clsOption.h"
#include "reference/ReferenceHost.h"
#include "reference/clsBA.h"
#include "reference/clsBanken.h"
#include "reference/clsBehoerde.h"
#include "reference/clsDLM.h"
#include "reference/clsGS.h"
#include "reference/clsKennungen.h"
#include "reference/clsZB.h"
#include "reference/frmGesellenstatistik.h"
#endif

#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

void registerCoreTools() {
    WindowCatalog::registerWindow(QStringLiteral("frmTimestamp"), WindowPresentation::MdiChild,
                                  [] { return new frmTimestamp; });
}

#ifdef RUVOL_HAVE_REPORTS
void registerReports() {
    WindowCatalog::registerWindow(QStringLiteral("frmFormulare"), WindowPresentation::MdiChild, [] {
        auto* window = new frmFormulare;
        // Set here so that the window bears its catalog name whatever its constructor does.
        window->setObjectName(QStringLiteral("frmFormulare"));
        return window;
    });
    MessageBoxPrinting::Install();
}
#endif

#ifdef RUVOL_HAVE_REFERENCE
// A master table opens its editor modeless; the editor keeps its class alive.
template <typename Table> WindowCatalog::Routine masterTable() {
    // Every call makes a new table object. The shared_ptr made here ends with the statement, so
    // the object outlives the call only through a reference taken during ShowDetail; a plain local
    // would be gone while the editor is still open. The argument is ignored.
    return [](int) { std::make_shared<Table>()->ShowDetail(false); };
}

void registerReferenceTables() {
    WindowCatalog::registerRoutine(QStringLiteral("clsBanken.ShowDetail"), masterTable<clsBanken>());
    WindowCatalog::registerRoutine(QStringLiteral("clsBA.ShowDetail"), masterTable<clsBA>());
    WindowCatalog::registerRoutine(QStringLiteral("clsBehoerde.ShowDetail"), masterTable<clsBehoerde>());
    WindowCatalog::registerRoutine(QStringLiteral("clsKennungen.ShowDetail"), masterTable<clsKennungen>());
    WindowCatalog::registerRoutine(QStringLiteral("clsGS.ShowDetail"), masterTable<clsGS>());
    WindowCatalog::registerRoutine(QStringLiteral("clsDLM.ShowDetail"), masterTable<clsDLM>());
    WindowCatalog::registerRoutine(QStringLiteral("clsZB.ShowDetail"), masterTable<clsZB>());
    // The statistics window is a single instance: a second command shows it.
    WindowCatalog::registerRoutine(QStringLiteral("frmGesellenstatistik"), [](int) {
        // Static, so it survives between commands. QPointer turns null when the window is
        // destroyed, and the next command then opens a new one; a raw pointer would dangle.
        // Without a main window, a repeated command leaves the open window as it is.
        static QPointer<frmGesellenstatistik> open;
        if (!open)
            open = frmGesellenstatistik::Open();
        else if (frmMain* main = frmMain::instance())
            main->BringToFront(open);
    });
    // Each fill uses its own clsGS object, so no state carries over from one menu to the next.
    frmMain::setJourneymanMenuFiller([](QMenu* menu, int baseId) {
        clsGS journeymen;
        journeymen.MitNummern = true;
        journeymen.FillMenueNeu(menu, baseId);
    });
    // The backup lists the journeymen's handheld databases beside the company's.
    clsOption::SetJourneymanNumbers([] {
        // Only the second part of each pair, the number, goes into the list.
        QList<int> numbers;
        clsGS journeymen;
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers.append(entry.second);
        return numbers;
    });
    // Editors open as children of the main window.
    ReferenceHost::SetWindowShower([](QWidget* window) {
        // Asked anew for each window, because the main window may not exist; the editor then opens
        // maximised on its own.
        if (frmMain* main = frmMain::instance())
            main->ShowMdiChild(window);
        else
            window->showMaximized();
    });
}
#endif

} // namespace

namespace SubsystemWindows {

// A subsystem left out of the build registers nothing, so WindowCatalog::find returns nullptr for
// its names.
void Register() {
    registerCoreTools();
#ifdef RUVOL_HAVE_REPORTS
    registerReports();
#endif
#ifdef RUVOL_HAVE_REFERENCE
    registerReferenceTables();
#endif
}

} // namespace SubsystemWindows
