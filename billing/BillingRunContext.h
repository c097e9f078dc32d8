#pragma once

#include "billing/BillingFirm.h"
#include "billing/BillingSettings.h"

#include <QString>
#include <functional>

class clsDatabase;
class clsRueckstaende;

// What the passes of one billing run share: the run's database, its
// settings, the firm values and arrears read at its start, and the event
// raised before each invoice line.
struct BillingRunContext {
    clsDatabase& db;
    const BillingSettings& settings;
    const BillingFirm& firm;
    const clsRueckstaende& arrears;
    bool immerFakturieren = false;
    std::function<void(const QString& kundenNummer, const QString& name)> bearbeiteKunde{};
};
