#pragma once

#include "tariff/TariffRuleSet.h"

#include <QMap>
#include <QSet>

// The tariff of Niederösterreich: unit amounts by blocks of numbers (6000 to
// 7999 count the number itself beyond 6000 as units); a yearly object fee
// (9998) spread over the months with services, shared by the customer's
// parties and never below the firm's minimum, charged once in every month
// with a priced sweep; "H" charges 11 % of the last sweep, and codes whose
// entries carry 9990, 9991, 9993, 9994 or 9998 have prices of their own.
class NiederoesterreichRules : public TariffRuleSet {
public:
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    int unitsOf(TariffContext& context, const TariffLine& line) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;
    void afterOwnPricing(TariffContext& context, const TariffLine& line, qint64 geselle, bool permanent) override;
    // Every stored line carries the year the run prices, as its object fee does.
    int storeYear(const TariffContext& context, const TariffLine& line) const override;
    // A month priced here carries no main-inspection fee.
    std::optional<Cents> ownInspectionFee(TariffContext& /*context*/, Cents /*before*/, Cents /*after*/,
                                          bool /*permanent*/) override {
        return Cents();
    }

    // EinzelpreisNOE: inBand tells whether the number lies in a priced block.
    static Cents EinzelpreisNOE(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit, int units,
                                bool& inBand);
    // The yearly object fee from the customer's performed services of the
    // year, and from the planned services due in it.
    static Cents BerechneObjGebuehrNOE(TariffContext& context, int jahr, qint64 kundeId);
    static Cents BerechneObjGebuehrNOESpeicher(TariffContext& context, int jahr, qint64 kundeId);

private:
    // The price-list entry the object fee is written under.
    struct FeeEntry {
        qint64 id = 0;
        int gruppe = 0;
        qint64 bauart = 0;
        bool rabatt = false;
    };
    FeeEntry feeEntry_{};
    QMap<int, Cents> fees_{};     // the yearly fee of each year met in the run
    QSet<int> storeFeeMonths_{};  // months of a store run that have their object fee
};
