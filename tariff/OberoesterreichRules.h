#pragma once

#include "tariff/MonthlyObjectFee.h"
#include "tariff/TariffRuleSet.h"

#include <QMap>

// The tariff of Oberösterreich: unit amounts by blocks of numbers (user
// codes 3 and 28 price 9000 to 9985 at the entry's price); the monthly
// object fee on the highest entry price of the month's sweeps, or on the
// price of the frequency code "I", "H" or "G" that the year's number of
// sweep months chooses; the codes "P" (the line's own amount), "F" (the
// same under user code 8) and "A" (price and surcharge of its entry).
class OberoesterreichRules : public TariffRuleSet {
public:
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) override;
    void closePermanent(TariffContext& context) override;
    void closeStore(TariffContext& context, Cents total) override;

    // The year's months with sweep services (1000 to 4999): performed
    // (done ones unless the firm counts all) and planned (upper-case codes
    // unless the firm counts all) ones.
    static int BerechneAnzMonateOOE(TariffContext& context, int jahr, qint64 kundeId);
    static int BerechneAnzMonateOOENurSpeicher(TariffContext& context, int jahr, qint64 kundeId);
    // "I" for one sweep month, "H" for two or three, "G" otherwise.
    static QString frequencyCode(int months);

private:
    QString codeOfYear(TariffContext& context, int jahr);
    // Whether a month code prices the line by its own entry, so that the
    // line's entry price goes into the month's base.
    bool feedsTheBase(TariffContext& context, const QString& code);
    // The bases the months of the lines had after the sweeps earlier runs
    // priced in them: a month's fee covers all of its sweeps.
    void takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines);
    // A month's base after a sweep of that quantity and entry price.
    void fold(Cents& base, int menge, Cents preis) const;

    bool permanent_ = true;
    QMap<int, QString> codes_{}; // the frequency code of each year met
    MonthlyObjectFee::Bases bases_{};
    MonthlyObjectFee::Bases earlierBases_{};
    Cents codePrice_{};
    bool codeFound_ = false;
    int year_ = 0; // the year the current line's base belongs to
};
