/*
 * Hooks the customer editor's F3 commands into CustomerDetailHooks. On a refresh, the list kept
 * with the editor is set to the shown customer and fills the menu of the F3 button; when an entry
 * is chosen, its key comes back through runCustomerAction and is looked up in that same kept list.
 * F3 itself works on a list of its own that lives only for the call.
 */
#include "installations/CustomerInstallationActions.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "installations/clsKD.h"
#include "installations/clsKDMD.h"

#include <QAction>
#include <QMenu>

namespace CustomerInstallationActions {
namespace {

// The installations of the customer shown in an editor, kept with the
// editor for its F3 menu.
class CustomerInstallations : public QObject {
public:
    explicit CustomerInstallations(QObject* editor) : QObject(editor) {
        setObjectName(QStringLiteral("customerInstallations"));
    }
    clsKD installations;
};

// Finds the kept list by its object name, or creates it on first use. The class has no Q_OBJECT,
// so findChild cannot search for the type itself and the dynamic_cast confirms it. The editor is
// the QObject parent and deletes the list, so callers must not keep the reference longer than the
// editor lives.
CustomerInstallations& installationsOf(frmDSDetail& editor) {
    auto* kept =
        editor.findChild<QObject*>(QStringLiteral("customerInstallations"), Qt::FindDirectChildrenOnly);
    if (auto* found = dynamic_cast<CustomerInstallations*>(kept))
        return *found;
    return *new CustomerInstallations(&editor);
}

// A new customer, or an editor without an object, counts as customer 0.
long shownCustomerId(const frmDSDetail& editor) {
    return editor.BaseObject() && !editor.Neu() ? editor.BaseObject()->KundeID() : 0;
}

void refreshInstallationMenu(frmDSDetail& editor) {
    QAction* button = editor.button(QStringLiteral("F3"));
    if (!button || !button->menu())
        return;
    clsKD& installations = installationsOf(editor).installations;
    installations.KundeID(shownCustomerId(editor));
    installations.Container(button->menu());
    installations.FillContainer();
}

void showCustomerInstallations(frmDSDetail& editor) {
    clsKD installations;
    const long customerId = shownCustomerId(editor);
    installations.KundeID(customerId);
    if (!installations.ShowDetailKundenID(customerId))
        Globales::ShowMessage(
            CustomerTexts::lang(
                "Für diesen Kunden sind keine Kesseldaten angelegt.\r\n\r\nNeue Kesseldaten legen "
                "Sie im Menü 'Kessel-/Messdaten' unter 'Kesselstammdaten...' mit F3 (Neu) an.",
                "Nessuna informazione sulle caldaie é stata fornita per questo cliente!\r\n\r\n"
                "Nuovi dati della caldaia si creano nel menu 'Kessel-/Messdaten', voce "
                "'Kesselstammdaten...', con F3."),
            MsgStyle::Information, QString());
}

// "MESS#<ID>" of the F3 menu: the measurements of that installation.
void showMeasurements(frmDSDetail& editor, const QString& key) {
    // The number starts after the five characters of "MESS#": "MESS#417" gives 417. toLong gives 0
    // for text that is not a number, so such a key ends at the next check.
    const long installationId = key.mid(5).toLong();
    if (installationId <= 0)
        return;
    clsKD& installations = installationsOf(editor).installations;
    installations.MoveFirst();
    if (!installations.Find(QStringLiteral("ID = ") + QString::number(installationId)))
        return;
    clsKDMD measurements;
    measurements.KundenID(shownCustomerId(editor));
    measurements.KeID(installationId);
    measurements.KDObject(&installations);
    // Both captures are references, and measurements is a local, so this callback must not be
    // called after the function returns.
    measurements.Blaettern = [&installations, &measurements](int direction) {
        installations.MessungenBlaettern(measurements, direction);
    };
    measurements.ShowUebersicht();
}

// The return value says whether the key belongs to this module, not whether anything was shown: a
// MESS key whose installation is not found still gives true.
bool runCustomerAction(frmDSDetail& editor, const QString& key) {
    if (key == QLatin1String("F3")) {
        showCustomerInstallations(editor);
        return true;
    }
    if (key.left(4).toUpper() == QLatin1String("MESS")) {
        showMeasurements(editor, key);
        return true;
    }
    return false;
}

} // namespace

void Install() {
    CustomerDetailHooks::AddActionHook(&runCustomerAction);
    CustomerDetailHooks::AddRefreshHook(&refreshInstallationMenu);
}

} // namespace CustomerInstallationActions
