#pragma once

#include "tariff/TariffRuleSet.h"

// The tariff of Kärnten: numbers up to 2999 at the entry's price, 3000 to
// 9987 with the per-unit surcharge; the month code "A" adds the surcharges
// of its entry and of the line's units, "H" is charged only for firms with
// user code 15.
class KaerntenRules : public TariffRuleSet {
public:
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;

    // EinzelpreisKaernten: inBand tells whether the number lies in a priced band.
    static Cents EinzelpreisKaernten(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit, int units,
                                     bool& inBand);
};
