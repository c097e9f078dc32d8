/*
 * Connects core with the rest of the program by handing over callbacks. One is the cleanup for
 * GuardedApplication, which rolls back abandoned transactions and logs them; the others are
 * factories and routines that WindowCatalog files under a text name. None of the lambdas captures
 * anything, so they depend on no object that must outlive install().
 */
#include "core/tools/Install.h"

#include "core/db/TransactionScope.h"
#include "core/settings/frmOptions.h"
#include "core/tools/DataMaintenance.h"
#include "core/tools/Schnellsicherung.h"
#include "core/tools/frmDBBereinigen.h"
#include "core/tools/frmDBDirekt.h"
#include "core/tools/frmInfoLoeschen.h"
#include "core/tools/frmJahreswechsel.h"
#include "core/tools/frmLWRueckSicherung.h"
#include "core/tools/frmLWSicherung.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "core/tools/frmTimestamp.h"
#include "core/ui/GuardedApplication.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"

namespace core {

void install() {
    // RollBackAbandoned() returns the files it rolled back, and each gets its own log line. With
    // no open transaction the list is empty and nothing is logged.
    GuardedApplication::SetCleanup([] {
        for (const QString& file : TransactionScope::RollBackAbandoned())
            Globales::WriteLog(
                QStringLiteral("Nach einem unerwarteten Fehler wurde die offene Transaktion auf ") + file +
                    QStringLiteral(" zurückgesetzt."),
                2);
    });
    // The factory creates a new window each time it is called, so no state carries over from an
    // earlier instance. The text is the lookup key and has to match what the dispatch asks for,
    // letter for letter.
    WindowCatalog::registerWindow(QStringLiteral("frmTimestamp"), WindowPresentation::MdiChild,
                                  [] { return new frmTimestamp; });
    WindowCatalog::registerWindow(QStringLiteral("frmDBDirekt"), WindowPresentation::MdiChild,
                                  [] { return new frmDBDirekt; });
    WindowCatalog::registerWindow(QStringLiteral("frmDBBereinigen"), WindowPresentation::MdiChild,
                                  [] { return new frmDBBereinigen; });
    WindowCatalog::registerWindow(QStringLiteral("frmJahreswechsel"), WindowPresentation::MdiChild,
                                  [] { return new frmJahreswechsel; });
    WindowCatalog::registerWindow(QStringLiteral("frmInfoLoeschen"), WindowPresentation::MdiChild,
                                  [] { return new frmInfoLoeschen; });
    // Registered as modal, unlike the MDI children above.
    WindowCatalog::registerWindow(QStringLiteral("frmOptions"), WindowPresentation::Modal,
                                  [] { return new frmOptions; });
    // Routines are plain functions without a window of their own. The int argument is ignored, and
    // so is the bool that Schnellsicherung() returns, since it reports its outcome to the user
    // itself.
    WindowCatalog::registerRoutine(QStringLiteral("Globales.Schnellsicherung"),
                                   [](int) { Globales::Schnellsicherung(); });
    WindowCatalog::registerRoutine(QStringLiteral("Globales.BuchungsOPLoeschen"),
                                   [](int) { Globales::BuchungsOPLoeschen(); });
    // The key is spelled with "ü" while the class name uses "ue"; changing the key to match the
    // class would break lookups by the existing name.
    WindowCatalog::registerWindow(QStringLiteral("frmSchnellRücksichern"), WindowPresentation::Modal,
                                  [] { return new frmSchnellRuecksichern; });
    WindowCatalog::registerWindow(QStringLiteral("frmLWSicherung"), WindowPresentation::Modal,
                                  [] { return new frmLWSicherung; });
    WindowCatalog::registerWindow(QStringLiteral("frmLWRueckSicherung"), WindowPresentation::Modal,
                                  [] { return new frmLWRueckSicherung; });
}

} // namespace core
