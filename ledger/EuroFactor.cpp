/*
 * Rounds the stored factor to seven significant digits and turns zero into 1.
 */
#include "ledger/EuroFactor.h"

#include "core/settings/clsFS.h"

#include <QString>

namespace Ledger {

double TypedEuroFactor(const clsFS& firm) {
    const double factor = QString::number(firm.EuroFaktor(), 'g', 7).toDouble();
    return factor == 0 ? 1.0 : factor;
}

} // namespace Ledger
