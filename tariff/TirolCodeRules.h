#pragma once

#include "tariff/TariffRuleSet.h"

// The month codes of Tirol, which South Tyrol shares: "H" charges 11 % of
// the last sweep on the entry of the code "0" (whose flag also decides
// whether an "H" month is priced as the service), and codes whose entries
// carry 9990, 9991, 9993, 9994 or 9998 have prices of their own, the first
// two by the customer's kind. Inspection numbers are found by that kind.
class TirolCodeRules : public TariffRuleSet {
public:
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    QString sweepDecisionCode(const QString& code) const override;
    std::optional<int> surchargePercent(const QString& code) const override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;

protected:
    // The whole number of a service number, read where a block counts it
    // whole; throws AppError when it is none.
    static int wholeNumber(const QString& lnr);
};
