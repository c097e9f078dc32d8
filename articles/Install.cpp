#include "articles/Install.h"

#include "articles/clsAR.h"
#include "articles/frmAR.h"
#include "articles/frmAS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "customers/clsDS.h"

#include <QPointer>

namespace articles {

namespace {

// The customer editor's immediate invoice: the customer's unprinted
// document when there is one and the office takes it, else a new one.
void openForCustomer(long customerId) {
    clsDS customer;
    customer.KundeID(customerId);
    const QString knr = customer.KNR();
    if (knr.isEmpty())
        return;
    clsAR documents;
    documents.KundenNr(knr);
    const qint64 open = documents.CheckAngebot();
    if (open > 0 && Globales::AskYesNoGerman(QStringLiteral(
                        "Für diesen Kunden gibt es eine noch nicht gedruckte Sofortfaktur. Möchten "
                        "Sie diese Sofortfaktur verwenden?")) == MsgResult::Yes) {
        documents.ShowID(open);
        return;
    }
    documents.ShowNeu();
}

void openList() {
    static QPointer<frmAR> open;
    if (open) {
        WindowCatalog::bringToFront(open);
        return;
    }
    open = new frmAR();
    WindowCatalog::showChild(open);
}

} // namespace

void install() {
    // Command 720.
    WindowCatalog::registerWindow(QStringLiteral("frmAS"), WindowPresentation::MdiChild,
                                  [] { return new frmAS(); });
    // Command 710 (no argument) and the customer editor (its customer's ID).
    WindowCatalog::registerRoutine(QStringLiteral("frmAR"), [](int argument) {
        if (argument > 0)
            openForCustomer(argument);
        else
            openList();
    });
}

} // namespace articles
