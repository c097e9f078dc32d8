#pragma once

#include "tariff/TirolCodeRules.h"

// The tariff of South Tyrol: the Tirol month codes without counts, divisors
// or main-inspection fees; sweeps 1000 to 2999 are priced on a base of ten
// units, the units beyond it at the per-unit surcharge of the entry of the
// number's "10" step.
class SuedtirolRules : public TirolCodeRules {
public:
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    int unitsOf(TariffContext& context, const TariffLine& line) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;

    // EinzelpreisSuedtirol: inBand tells whether the number lies in a priced band.
    static Cents EinzelpreisSuedtirol(const QString& lnr, Cents preis, UnitRate zuschlag, int units,
                                      bool& inBand);

private:
    // The per-unit surcharge of the current line, when its block takes
    // another entry's.
    std::optional<UnitRate> zuschlag_{};
};
