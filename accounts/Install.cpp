#include "accounts/Install.h"

#include "accounts/clsBarzahlerStapel.h"
#include "accounts/clsKT.h"
#include "accounts/frmARStatistik.h"
#include "accounts/frmAutomatischesAusbuchen.h"
#include "accounts/frmKTKunde.h"
#include "accounts/frmKundenbuchhaltung.h"
#include "accounts/frmLNRKundenStatistik.h"
#include "accounts/frmOPListe.h"
#include "accounts/frmUmsatzstatistik.h"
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
    // The customer editor's F6 and its balance indicator: the open items of
    // its customer, modal, following the editor's customer.
    WindowCatalog::registerWindow(QStringLiteral("frmOP"), WindowPresentation::Modal,
                                  [] { return new frmOPListe(); });
    // Command 510 (Ctrl+B): the booking window; it refuses to open while
    // the firm has no bank.
    WindowCatalog::registerWindow(QStringLiteral("frmKundenbuchhaltung"), WindowPresentation::MdiChild,
                                  []() -> QWidget* {
                                      auto* window = new frmKundenbuchhaltung();
                                      if (window->Opened())
                                          return window;
                                      delete window;
                                      return nullptr;
                                  });
    // Commands 560, 730 and 620: the statistics of turnover, immediate
    // invoices and services per customer (the menu keeps 560 and 620 to one
    // window each).
    WindowCatalog::registerWindow(QStringLiteral("frmUmsatzstatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmUmsatzstatistik(); });
    WindowCatalog::registerWindow(QStringLiteral("frmARStatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmARStatistik(); });
    WindowCatalog::registerWindow(QStringLiteral("frmLNRKundenStatistik"), WindowPresentation::MdiChild,
                                  [] { return new frmLNRKundenStatistik(); });
    // The customer editor shows the balance and refuses to delete a
    // customer whose balance is not 0.
    CustomerHooks::SetBalanceHook([](Connection& connection, long customerId) {
        const clsKT::Balances balances = clsKT::SaldenOf(connection, customerId);
        return CustomerHooks::Balances{balances.euro.toDouble(), balances.schilling.toDouble()};
    });
}

} // namespace accounts
