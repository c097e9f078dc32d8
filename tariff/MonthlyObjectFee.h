#pragma once

#include "core/util/Cents.h"

#include <QMap>
#include <QPair>

class TariffContext;

// The object fee (9998) charged once for every month with a priced sweep,
// on the base the rule set gathered for that month: shared by the
// customer's parties (a divisor of 99 meaning no fee) and raised to the
// firm's minimum object fee. Bases are kept by year and month, and each fee
// is written in the year of its month.
namespace MonthlyObjectFee {

using Bases = QMap<QPair<int, int>, Cents>; // (year, month) → base

// Permanent runs: one header per customer and one month row per base,
// replacing the row an earlier run wrote; an invoiced row stays.
// prozent is the customer's discount percentage, 0 for none.
void BerechneObjGebuehrMonate(TariffContext& context, const Bases& bases, qint64 geselle, double prozent);
// Store runs: one stored line per base.
void BerechneObjGebuehrMonateSpeicher(TariffContext& context, const Bases& bases, double prozent);

} // namespace MonthlyObjectFee
