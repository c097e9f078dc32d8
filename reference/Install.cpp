/*
 * Connects the reference tables to the rest of the program by registering callbacks; install runs
 * the four registration steps and opens no window itself. WindowCatalog receives routines and a
 * menu filler under fixed names, while clsFS and clsOption receive an editor factory and a number
 * source. The tables are built inside the callbacks, so a table object comes into being when its
 * command runs, not at start-up.
 */
#include "reference/Install.h"

#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/WindowCatalog.h"
#include "reference/clsBA.h"
#include "reference/clsBanken.h"
#include "reference/clsBehoerde.h"
#include "reference/clsDLM.h"
#include "reference/clsGS.h"
#include "reference/clsKennungen.h"
#include "reference/clsZB.h"
#include "reference/frmFirmenstamm.h"
#include "reference/frmGesellenstatistik.h"

#include <QMenu>
#include <QPointer>
#include <memory>

namespace reference {
namespace {

// A master table opens its editor modeless; the editor keeps its class alive.
template <typename Table> WindowCatalog::Routine masterTable() {
    // ShowDetail obtains its owner through weak_from_this, so the table has to be created by
    // make_shared. This temporary pointer ends with the statement; from then on the editor's copy
    // keeps the table alive.
    return [](int) { std::make_shared<Table>()->ShowDetail(false); };
}

void registerMasterTables() {
    WindowCatalog::registerRoutine(QStringLiteral("clsBanken.ShowDetail"), masterTable<clsBanken>());
    WindowCatalog::registerRoutine(QStringLiteral("clsBA.ShowDetail"), masterTable<clsBA>());
    WindowCatalog::registerRoutine(QStringLiteral("clsBehoerde.ShowDetail"), masterTable<clsBehoerde>());
    WindowCatalog::registerRoutine(QStringLiteral("clsKennungen.ShowDetail"), masterTable<clsKennungen>());
    WindowCatalog::registerRoutine(QStringLiteral("clsGS.ShowDetail"), masterTable<clsGS>());
    WindowCatalog::registerRoutine(QStringLiteral("clsDLM.ShowDetail"), masterTable<clsDLM>());
    WindowCatalog::registerRoutine(QStringLiteral("clsZB.ShowDetail"), masterTable<clsZB>());
}

void registerStatistics() {
    // The statistics window is a single instance: a second command shows it.
    WindowCatalog::registerRoutine(QStringLiteral("frmGesellenstatistik"), [](int) {
        // The QPointer turns null by itself when the window is destroyed, so the next command
        // opens a new one instead of touching a dead pointer.
        static QPointer<frmGesellenstatistik> open;
        if (!open)
            open = frmGesellenstatistik::Open();
        else
            WindowCatalog::bringToFront(open);
    });
}

void registerJourneymen() {
    WindowCatalog::registerMenuFiller(QStringLiteral("clsGS.FillMenueNeu"), [](QMenu* menu, int baseId) {
        clsGS journeymen;
        journeymen.MitNummern = true;
        journeymen.FillMenueNeu(menu, baseId);
    });
    // The backup lists the journeymen's handheld databases beside the company's.
    clsOption::SetJourneymanNumbers([] {
        QList<int> numbers;
        clsGS journeymen;
        // Only the second part of each entry, the number, goes into the list.
        for (const auto& entry : journeymen.EnumGesellenNummern())
            numbers.append(entry.second);
        return numbers;
    });
}

// The firm settings editor: command 926 and clsFS::ShowDetail open it modal.
void registerFirmSettings() {
    clsFS::RegisterEditor([](clsFS& firm) { return std::make_unique<frmFirmenstamm>(&firm); });
    WindowCatalog::registerRoutine(QStringLiteral("clsFS.ShowDetail"), [](int) { clsFS().ShowDetail(); });
}

} // namespace

void install() {
    registerMasterTables();
    registerFirmSettings();
    registerStatistics();
    registerJourneymen();
}

} // namespace reference
