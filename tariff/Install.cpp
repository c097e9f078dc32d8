#include "tariff/Install.h"

#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/frmTarifberechnung.h"

namespace tariff {

void install() {
    // The menu command and billing step 50 open it by this name.
    WindowCatalog::registerWindow(QStringLiteral("frmTarifberechnung"), WindowPresentation::MdiChild,
                                  [] { return new frmTarifberechnung; });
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
