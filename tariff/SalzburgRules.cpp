#include "tariff/SalzburgRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

TariffOutcome SalzburgRules::store(TariffContext& context, const QList<TariffLine>& lines) {
    if (!context.Kleinbuchstaben)
        return TariffRuleSet::store(context, lines);
    QList<TariffLine> upper = lines;
    for (TariffLine& line : upper)
        line.Vorgabe = line.Vorgabe.toUpper();
    return TariffRuleSet::store(context, upper);
}

void SalzburgRules::beginRun(TariffContext& /*context*/, const QList<TariffLine>& /*lines*/, bool /*permanent*/) {
    largest_.clear();
    bases_.clear();
}

void SalzburgRules::beforeLine(TariffContext& context, const TariffLine& line, bool permanent) {
    year_ = permanent ? line.Jahr : context.Jahr;
}

Cents SalzburgRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                Cents zuschlagProEinheit, int& units, int menge) {
    const QString& lnr = line.LNR;
    Cents amount;
    bool inBand = true;
    if (TariffContext::inBlock(lnr, "0000", "0999") || TariffContext::inBlock(lnr, "8000", "8999")) {
        amount = preis;
    } else if (TariffContext::inBlock(lnr, "1000", "4999")) {
        if (units == 0)
            units = 1;
        amount = zuschlagProEinheit.times(static_cast<qint64>(units));
        if (line.Monat > 0) {
            // The month's base is the entry price of its largest sweep; a
            // later line of the same amount wins.
            const QPair<int, int> key{year_, line.Monat};
            Cents& largest = largest_[key];
            if (menge > 0 && amount >= largest) {
                largest = amount;
                bases_[key] = preis;
            } else if (menge <= 0 && -amount <= largest) {
                largest = -amount;
                bases_[key] = -preis;
            }
        }
    } else if (TariffContext::inBlock(lnr, "5000", "6999") || TariffContext::inBlock(lnr, "9000", "9985")) {
        amount = zuschlagProEinheit.times(static_cast<qint64>(units));
    } else if (TariffContext::inBlock(lnr, "7000", "7999")) {
        amount = preis + zuschlagProEinheit.times(static_cast<qint64>(units));
    } else {
        inBand = false;
    }
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents SalzburgRules::codePrice(TariffContext& context, const TariffLine& line, int units, bool /*permanent*/) {
    return letterCodeWithSurcharges(context, line, units);
}

// The customer's discount does not reduce the object fee.
void SalzburgRules::closePermanent(TariffContext& context) {
    MonthlyObjectFee::BerechneObjGebuehrMonate(context, bases_, context.customerJourneyman(), 0);
}

void SalzburgRules::closeStore(TariffContext& context, Cents /*total*/) {
    MonthlyObjectFee::BerechneObjGebuehrMonateSpeicher(context, bases_, 0);
}
