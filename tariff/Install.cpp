#include "tariff/Install.h"

#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/PricedLinePositions.h"
#include "tariff/frmBerechnungNDLeist.h"
#include "tariff/frmPauschalberechnung.h"
#include "tariff/frmPauschalvertrag.h"
#include "tariff/frmPauschalvertragDruck.h"
#include "tariff/frmSchnellfakturItalien.h"
#include "tariff/frmSuedtirolAngebot.h"
#include "tariff/frmTarifFakturItalienberechnung.h"
#include "tariff/frmTirolHelp2002.h"
#include "tariff/frmTirolHelp2005.h"
#include "tariff/frmTarifberechnung.h"

namespace tariff {

void install() {
    // The menu command and billing step 50 open it by this name.
    WindowCatalog::registerWindow(QStringLiteral("frmTarifberechnung"), WindowPresentation::MdiChild,
                                  [] { return new frmTarifberechnung; });
    // The menu command and billing step 30.
    WindowCatalog::registerWindow(QStringLiteral("frmPauschalberechnung"), WindowPresentation::MdiChild,
                                  [] { return new frmPauschalberechnung; });
    // The menu command and billing step 65.
    WindowCatalog::registerWindow(QStringLiteral("frmPauschalvertragDruck"), WindowPresentation::MdiChild,
                                  [] { return new frmPauschalvertragDruck; });
    // The menu command and billing step 100.
    WindowCatalog::registerWindow(QStringLiteral("frmBerechnungNDLeist"), WindowPresentation::MdiChild,
                                  [] { return new frmBerechnungNDLeist; });
    // The plan editor's F9 for its customer.
    WindowCatalog::registerWindow(QStringLiteral("frmPauschalvertrag"), WindowPresentation::Modal,
                                  [] { return new frmPauschalvertrag; });
    // The contract window's offer, for Italian firms.
    WindowCatalog::registerWindow(QStringLiteral("frmSuedtirolAngebot"), WindowPresentation::Modal,
                                  [] { return new frmSuedtirolAngebot; });
    // The performed-services editor's quick invoice of Italian firms.
    WindowCatalog::registerWindow(QStringLiteral("frmSchnellfakturItalien"), WindowPresentation::Modal,
                                  [] { return new frmSchnellfakturItalien; });
    // The menu command and billing step 52.
    WindowCatalog::registerWindow(QStringLiteral("frmTarifFakturItalienberechnung"), WindowPresentation::MdiChild,
                                  [] { return new frmTarifFakturItalienberechnung; });
    // The menu command "Tarif Tirol NEU...".
    WindowCatalog::registerWindow(QStringLiteral("frmTirolHelp2005"), WindowPresentation::MdiChild,
                                  [] { return new frmTirolHelp2005; });
    // No command opens the 2002 tool; it is there under its name.
    WindowCatalog::registerWindow(QStringLiteral("frmTirolHelp2002"), WindowPresentation::MdiChild,
                                  [] { return new frmTirolHelp2002; });
    // The contract and offer prints list the customers' priced lines.
    PricedLinePositions::Register();
    // The customer editor asks its question first and tells the user afterwards.
    WindowCatalog::registerRoutine(QStringLiteral("BerechneZeitBedarf"), [](int customerId) {
        clsTarifberechnung engine;
        QObject::connect(&engine, &clsTarifberechnung::TarifFehler,
                         [](const AppError& error) { clsErrHandler::Report(error); });
        engine.KundeID(customerId);
        engine.BerechneZeitBedarf();
    });
}

} // namespace tariff
