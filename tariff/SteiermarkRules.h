#pragma once

#include "tariff/TariffRuleSet.h"

#include <QMap>
#include <QPair>
#include <set>

// The tariff of Steiermark: price column 1 holds a service's first rate and
// column 2 its further rate, whatever the customer's location class; the
// first two slots of sweeps in a month are charged at the first rate. The
// numbers 1000 to 3999 and 7000 to 7999 count their units from the last
// three digits beyond 120 and charge the surcharge per started ten units.
// A month with sweeps whose amounts stay below the price of 9995 gets a
// line with the difference.
class SteiermarkRules : public TariffRuleSet {
public:
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    int unitsOf(TariffContext& context, const TariffLine& line) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    OwnAmount ownAmount(TariffContext& context, const TariffLine& line, Cents preis,
                        UnitRate zuschlagProEinheit, int& units, int menge) override;
    void afterOwnPricing(TariffContext& context, const TariffLine& line, qint64 geselle, bool permanent) override;
    void afterDigitLine(TariffContext& context, const TariffLine& line, Cents betrag, bool permanent) override;
    void closePermanent(TariffContext& context) override;
    void closeStore(TariffContext& context, Cents total) override;

    // EinzelpreisSteiermark: the first or the further rate of the number;
    // inBand tells whether the number lies in a priced block.
    static Cents EinzelpreisSteiermark(const QString& lnr, Cents p1, UnitRate s1, Cents p2, UnitRate s2,
                                       int units, bool firstRate, bool& inBand);

private:
    using Month = QPair<int, int>; // year, month
    Cents rate(TariffContext& context, const TariffLine& line, Cents p1, UnitRate s1, Cents p2, UnitRate s2,
               int units, bool firstRate);
    // The price of 9995 valid in the month; none without the entry.
    std::optional<Cents> minimumOf(TariffContext& context, const Month& month);
    void growSlots(const Month& month, const QString& lnr, int menge);
    // What earlier runs charged in the months of the lines: their amounts
    // and slots count, and their minimum rows are decided anew.
    void takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines);

    QMap<Month, int> slots_{};
    QMap<Month, qint64> earlierMinimum_{}; // the minimum row an earlier run wrote, not invoiced
    QMap<Month, Cents> amounts_{};
    // In (year, month) order: the minimum line's header carries the amount
    // of the last month written.
    std::set<Month> monthsWithLines_{};
    int year_ = 0;
};
