#pragma once

#include "core/util/Cents.h"
#include "core/util/UnitRate.h"
#include "tariff/NotPricedMonth.h"
#include "tariff/TariffOutcome.h"
#include "tariff/clsDLSollPauschal.h"

#include <QList>
#include <QString>
#include <optional>

class TariffContext;
struct TariffLine;

// The tariff rules of one federal state. The engine hands a rule set one
// customer's line set (read into memory, in the order of group, service
// number, running number and month code descending) and the context with
// the price lists, the customer's values, the shared procedures and the
// writers; the rule set writes priced rows only through the context and
// tells what it did. The default runs are the common permanent and store
// step schemes, shaped by the hooks below; a state whose rules differ more
// replaces a whole run.
class TariffRuleSet {
public:
    virtual ~TariffRuleSet() = default;

    virtual TariffOutcome permanent(TariffContext& context, const QList<TariffLine>& lines);
    virtual TariffOutcome store(TariffContext& context, const QList<TariffLine>& lines);

    // A store run over the heads of the customer's plan, one row per head
    // and month code (the sweep documents' prices); states without such
    // runs price nothing.
    virtual TariffOutcome headsOnly(TariffContext& /*context*/, const QList<TariffLine>& /*heads*/) {
        return TariffOutcome::NothingToPrice;
    }

    // Before the first line of a customer's run (there is at least one).
    virtual void beginRun(TariffContext& /*context*/, const QList<TariffLine>& /*lines*/, bool /*permanent*/) {}
    // At the start of each line, before the price lists are set for it.
    virtual void beforeLine(TariffContext& /*context*/, const TariffLine& /*line*/, bool /*permanent*/) {}
    // The month a store run reads the price lists for.
    virtual int pricingMonth(const TariffContext& /*context*/, const TariffLine& line) const;
    // The year a store run writes on the lines it stores for a line.
    virtual int storeYear(const TariffContext& context, const TariffLine& line) const;
    // The units of the line's number; the service entry is positioned.
    virtual int unitsOf(TariffContext& context, const TariffLine& line);
    // The percentage of the last sweep amount a code charges on the entry
    // of the code "0" (digits: ten times the digit, "0" meaning 100); none
    // for a code with a price of its own.
    virtual std::optional<int> surchargePercent(const QString& code) const;
    // The main-inspection fee of a code line of that amount, by the flag of
    // the positioned code entry.
    virtual Cents codeInspectionFee(TariffContext& /*context*/, Cents /*betrag*/) { return Cents(); }
    // The code whose entry decides whether a month code is priced as the
    // service: the code "0" for digits, the code itself otherwise.
    virtual QString sweepDecisionCode(const QString& code) const;
    // The unit amount of a service priced as its own: price and per-unit
    // surcharge of the entry for the units of the number (which a state may
    // raise for the line's later steps) and the line's quantity.
    virtual Cents unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                             UnitRate zuschlagProEinheit, int& units, int menge) = 0;
    // The unit price and the amount of a month priced as the line's own
    // service without a price set by hand: the unit amount times the
    // quantity, unless a state charges the units of one line at different
    // rates.
    struct OwnAmount {
        Cents preis;
        Cents betrag;
    };
    virtual OwnAmount ownAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                UnitRate zuschlagProEinheit, int& units, int menge);
    // The main-inspection fee of a month priced as the line's own service,
    // from its amount before and after surcharge and discount; none where
    // the state charges no such fee.
    virtual std::optional<Cents> ownInspectionFee(TariffContext& /*context*/, Cents /*before*/, Cents /*after*/,
                                                  bool /*permanent*/) {
        return std::nullopt;
    }
    // The divisor a performed month priced as its own service carries; none
    // leaves the month's value.
    virtual std::optional<qint64> ownDivisor() const { return std::nullopt; }
    // Whether a code besides the sweep letter prices the month as the
    // line's own service whatever its price-list entry says.
    virtual bool isOwnServiceCode(const QString& /*code*/) const { return false; }
    // The per-unit surcharge a month code prices with.
    virtual UnitRate surchargePerUnit(const QString& /*code*/, UnitRate entrySurcharge) const {
        return entrySurcharge;
    }
    // The price of a letter code of the month (not the sweep letter, not a
    // digit), 0 for no code line; the code price list is left on the entry
    // the code line is written under. The service entry is positioned.
    virtual Cents codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent);
    // After a month was priced as the line's own service; geselle is the
    // line's journeyman.
    virtual void afterOwnPricing(TariffContext& /*context*/, const TariffLine& /*line*/, qint64 /*geselle*/,
                                 bool /*permanent*/) {}
    // After the line of a digit's surcharge of the given amount was written.
    virtual void afterDigitLine(TariffContext& /*context*/, const TariffLine& /*line*/, Cents /*betrag*/,
                                bool /*permanent*/) {}
    // After the last line of a permanent run.
    virtual void closePermanent(TariffContext& /*context*/) {}
    // After the last line of a store run: total is every amount written.
    virtual void closeStore(TariffContext& /*context*/, Cents /*total*/) {}

    // The quantity of a month: a performed month keeps a negative quantity
    // (a reversal), a planned one is priced at least once.
    static int permanentQuantity(const TariffLine& line);
    static int storeQuantity(const TariffLine& line);
    static int quantity(const TariffLine& line, bool permanent);

protected:
    OwnAmount ownAmountOrHandPrice(TariffContext& context, const TariffLine& line, int& units, int menge);
    // The price of a letter code where "A" adds its entry's surcharge and
    // the service's per-unit surcharge for the line's units, and "H" (with
    // its entry's surcharge) is charged only under user code 15; other
    // codes cost their entry's price. The code entry is left positioned.
    static Cents letterCodeWithSurcharges(TariffContext& context, const TariffLine& line, int units);
    // Quantity, amount, main-inspection fee, surcharge and discount of a
    // code line of a permanent run at that price; the quantity becomes the
    // run's last one.
    struct CodeAmounts {
        int menge = 0;
        Cents betrag{};
        Cents fee{};
        Cents zuschlag{};
        Cents rabatt{};
    };
    CodeAmounts permanentCodeAmounts(TariffContext& context, const TariffLine& line, Cents preis);
    // The code step of a permanent run for a month whose code is not the
    // sweep letter: the line of a digit's surcharge or of a letter's price.
    // The done mark the month takes from the code's entry; none when no
    // line was written.
    virtual std::optional<bool> permanentCode(TariffContext& context, const TariffLine& line, int units,
                                              qint64 geselle, Cents zuschlag, Cents rabatt);
    // The line of a letter code's price under the positioned code entry
    // and its month row (with oneUnit: quantity 1 at the whole amount);
    // returns the done mark the month takes from the entry.
    bool writeCodeLine(TariffContext& context, const TariffLine& line, Cents preis, qint64 geselle, bool oneUnit);
    // The code step of a store run: the stored lines of the month's code,
    // made from the line's own stored line; returns the amount they add.
    virtual Cents storeCode(TariffContext& context, const TariffLine& line, int units, const clsDLSollPauschal::Zeile& own);
    // Whether the month is priced as the line's own service.
    bool pricedAsService(TariffContext& context, const QString& code);
    // Why a month with that code got no price where it is not priced as
    // the service: its code's entry is missing or has no price.
    NotPricedMonth::Why whyCodeNotPriced(TariffContext& context, const QString& code);
    static NotPricedMonth notPriced(const TariffLine& line, NotPricedMonth::Why why);
};
