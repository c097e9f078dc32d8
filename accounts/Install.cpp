#include "accounts/Install.h"

#include "accounts/clsBarzahlerStapel.h"
#include "accounts/clsKT.h"
#include "accounts/frmAutomatischesAusbuchen.h"
#include "accounts/frmKTKunde.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerHooks.h"

namespace accounts {

void install() {
    // The customer editor's F8: the account sheet of its customer, modal.
    WindowCatalog::registerWindow(QStringLiteral("frmKT"), WindowPresentation::Modal,
                                  [] { return new frmKTKunde(); });
    // Automatic postings: the bank credit advices.
    WindowCatalog::registerWindow(QStringLiteral("frmAutomatischesAusbuchen"), WindowPresentation::MdiChild,
                                  [] { return new frmAutomatischesAusbuchen(); });
    // ... and the cash-payer batch.
    WindowCatalog::registerRoutine(QStringLiteral("clsBarzahlerStapel.ShowDetail"),
                                   [](int) { clsBarzahlerStapel::ShowDetail(); });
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
