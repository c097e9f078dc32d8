#pragma once

#include "billing/BillingFirm.h"
#include "billing/BillingSettings.h"

#include <QList>
#include <QString>
#include <functional>

class clsDatabase;
class clsRueckstaende;
class RepeatInvoice;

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
    // The invoice rebuilt in place; null on an ordinary run.
    RepeatInvoice* repeat = nullptr;
    // Provisional invoices: number 0, no arrears, no bookings, nothing
    // marked billed.
    bool ohneVerbuchen = false;
    // The last invoice line number written in the run: a collective invoice
    // numbers its lines on from there.
    int lastLine = 0;
    // The invoice headers (RG.ID) the passes kept, in their order.
    QList<qint64> keptInvoices{};
};
