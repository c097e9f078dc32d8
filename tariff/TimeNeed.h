#pragma once

#include <QtGlobal>

class clsDatabase;
class TariffContext;

// The working time a customer's plan needs: per planned service the time of
// one call-out (from the price list's time values of the service and of
// its month codes), per month entry that time for the planned quantity,
// and per calendar month the customer's total (with its fixed time per
// month) in DS.ZeitBedarf01 to 12. Written by key in one transaction.
namespace TimeNeed {

// Throws AppError; nothing is written then.
void Calculate(clsDatabase& db, TariffContext& context, qint64 kundeId);

} // namespace TimeNeed
