#pragma once

#include "tariff/TirolCodeRules.h"
#include "tariff/clsTarifTirol.h"

#include <memory>

// The tariff of Tirol: the yearly amount of a sweep line (1000 to 3999) is
// split over the times the line is swept in the year; that count chooses
// the price column (1, 2, or 3 for more) and divides the amount, and the
// month carries it as its divisor. Inspection numbers (4000 to 5999) count
// their units from the whole number; user codes 10 and 49 price 5000 to
// 5999 and 8000 to 8999 at the entry's price and count 6000 to 7999 in
// steps of 50. Priced lines carry the main-inspection fee. "B" and "C" are
// charged under the code "Q" when the firm keeps it, else on the month
// itself.
class TirolRules : public TirolCodeRules {
public:
    // Each head priced for its whole year in the column its planned count
    // chooses, stored under the character code of its month code as month;
    // the month code decides as in the other runs.
    TariffOutcome headsOnly(TariffContext& context, const QList<TariffLine>& heads) override;
    int pricingMonth(const TariffContext& context, const TariffLine& line) const override;
    void beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) override;
    void beforeLine(TariffContext& context, const TariffLine& line, bool permanent) override;
    int unitsOf(TariffContext& context, const TariffLine& line) override;
    Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis, UnitRate zuschlagProEinheit,
                     int& units, int menge) override;
    std::optional<Cents> ownInspectionFee(TariffContext& context, Cents before, Cents after,
                                          bool permanent) override;
    std::optional<qint64> ownDivisor() const override { return teiler_; }
    Cents codeInspectionFee(TariffContext& context, Cents betrag) override;

    // EinzelpreisTirol: inBand tells whether the number lies in a priced
    // band. A sweep's divisor of 0 is an error (AppError).
    static Cents EinzelpreisTirol(const TariffContext& context, const QString& lnr, Cents preis,
                                  UnitRate zuschlag, int units, int divisor, bool& inBand);
    // The units of 6000 to 7999 under user code 49 from the count n beyond
    // the allowance: none up to 34, then the whole part of n / 50 plus one.
    static int unitsInFifties(int n);

protected:
    std::optional<bool> permanentCode(TariffContext& context, const TariffLine& line, int units, qint64 geselle,
                                      Cents zuschlag, Cents rabatt) override;

private:
    std::optional<bool> chargeBOrC(TariffContext& context, const TariffLine& line, qint64 geselle);

    std::unique_ptr<clsTarifTirol> counter_{};
    bool permanent_ = true;
    bool headsOnly_ = false;
    int divisor_ = 0;
    qint64 teiler_ = 0;
};
