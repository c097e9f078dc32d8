#include "customers/Install.h"

#include "core/tools/frmInfoLoeschen.h"
#include "core/ui/WindowCatalog.h"
#include "customers/clsDI.h"
#include "customers/frmDS.h"

namespace customers {

void install() {
    WindowCatalog::registerWindow(QStringLiteral("frmDS"), WindowPresentation::MdiChild,
                                  [] { return new frmDS; });
    // Without a customer the editor shows the lines of no customer and does
    // not page.
    WindowCatalog::registerRoutine(QStringLiteral("frmDIDetail"), [](int) {
        clsDI lines;
        lines.ShowDetail();
    });
    frmInfoLoeschen::InstallReminderDeletion([](const QDate& until, const QString& knrVon, const QString& knrBis) {
        clsDI lines;
        lines.ReminderLoeschen(until, knrVon, knrBis);
    });
}

} // namespace customers
