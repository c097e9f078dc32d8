#pragma once

#include "core/util/Cents.h"
#include "tariff/TariffOutcome.h"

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

    // The unit amount of a service priced as its own: price and per-unit
    // surcharge of the entry for the units of the number.
    virtual Cents unitAmount(TariffContext& context, const QString& lnr, int monat, Cents preis,
                             Cents zuschlagProEinheit, int units) = 0;
    // Whether a code besides the sweep letter prices the month as the
    // line's own service whatever its price-list entry says.
    virtual bool isOwnServiceCode(const QString& /*code*/) const { return false; }
    // The per-unit surcharge a month code prices with.
    virtual Cents surchargePerUnit(const QString& /*code*/, Cents entrySurcharge) const {
        return entrySurcharge;
    }
    // After the last line of a store run: total is every amount written.
    virtual void closeStore(TariffContext& /*context*/, Cents /*total*/) {}

protected:
    // The code step of a permanent run for a month whose code is not the
    // sweep letter: the line of a digit's surcharge or of a letter's price.
    // The done mark the month takes from the code's entry; none when no
    // line was written.
    std::optional<bool> permanentCode(TariffContext& context, const TariffLine& line, qint64 geselle,
                                      Cents zuschlag, Cents rabatt);
};
