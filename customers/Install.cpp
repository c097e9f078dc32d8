#include "customers/Install.h"

#include "core/tools/frmInfoLoeschen.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "customers/frmDSDetail.h"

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
    // clsDS opens its editor through this hook: modal, on the class's
    // current customer or on a new one.
    CustomerHooks::SetDetailEditorHook([](clsDS& customers, bool isNew) {
        frmDSDetail editor;
        editor.BaseObject(&customers);
        editor.Neu(isNew);
        editor.Load();
        Interaction::current().runModal(editor);
    });
}

} // namespace customers
