#pragma once

#include "tariff/TariffRuleSet.h"

// The tariff of Wien: unit amounts by bands of service numbers, the month
// code "W" (priced as the service itself with a per-unit surcharge lowered
// by 2), and in store runs over the whole year the minimum amount of four
// times the price of service number 9995, split into the instalments.
class WienRules : public TariffRuleSet {
public:
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    bool isOwnServiceCode(const QString& code) const override;
    UnitRate surchargePerUnit(const QString& code, UnitRate entrySurcharge) const override;
    void closeStore(TariffContext& context, Cents total) override;

    // EinzelpreisWien: inBand tells whether the number lies in a priced band.
    static Cents EinzelpreisWien(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit, int units,
                                 bool& inBand);
};
