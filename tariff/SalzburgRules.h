#pragma once

#include "tariff/MonthlyObjectFee.h"
#include "tariff/TariffRuleSet.h"

#include <QMap>

// The tariff of Salzburg: unit amounts by blocks of numbers, sweeps (1000
// to 4999) at least one unit; the monthly object fee on the entry price of
// the month's most expensive sweep, never discounted; the codes "A" (with
// the line's units) and "H" (under user code 15). A store run over the plan
// may price lower-case codes as their upper-case form.
class SalzburgRules : public TariffRuleSet {
public:
    TariffOutcome store(TariffContext& context, const QList<TariffLine>& lines) override;
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;
    void closePermanent(TariffContext& context) override;
    void closeStore(TariffContext& context, Cents total) override;

private:
    using Month = QPair<int, int>; // year, month
    // The largest sweep of each month and its entry price as the month's base.
    struct Largest {
        QMap<Month, Cents> amounts{};
        MonthlyObjectFee::Bases bases{};
        // Takes a sweep of that unit amount, quantity and entry price; a
        // later one of the same amount wins.
        void take(const Month& month, Cents amount, int menge, Cents preis);
    };
    // The sweeps earlier runs priced in the months of the lines: a month's
    // fee covers all of its sweeps.
    void takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines);

    Largest run_{};
    Largest earlier_{};
    int year_ = 0;
};
