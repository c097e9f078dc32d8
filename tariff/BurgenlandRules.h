#pragma once

#include "tariff/TariffRuleSet.h"

// The tariff of Burgenland: the object fees 0900 to 0904 are shared among
// the customer's parties (TE) and never fall below the firm's minimum
// object fee; the month code "P" charges 20 % of the line's own unit
// amount, and "A" and "H" add their entry's surcharges in permanent runs
// ("H" only for firms with user code 15) but cost their plain price in
// store runs.
class BurgenlandRules : public TariffRuleSet {
public:
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;

    // EinzelpreisBurgenland: inBand tells whether the number lies in a
    // priced band. The divisor is read only for an object fee.
    static Cents EinzelpreisBurgenland(const TariffContext& context, const QString& lnr, Cents preis,
                                       UnitRate zuschlagProEinheit, int units, bool& inBand);
};
