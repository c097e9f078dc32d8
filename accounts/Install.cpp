#include "accounts/Install.h"

#include "accounts/clsKT.h"
#include "accounts/frmKTKunde.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerHooks.h"

namespace accounts {

void install() {
    // The customer editor's F8: the account sheet of its customer, modal.
    WindowCatalog::registerWindow(QStringLiteral("frmKT"), WindowPresentation::Modal,
                                  [] { return new frmKTKunde(); });
    // The customer editor shows the balance and refuses to delete a
    // customer whose balance is not 0.
    CustomerHooks::SetBalanceHook([](long customerId) {
        clsKT sheet;
        sheet.KundeIDOhneInit(customerId);
        const clsKT::Balances balances = sheet.Salden();
        return CustomerHooks::Balances{balances.euro.toDouble(), balances.schilling.toDouble()};
    });
}

} // namespace accounts
