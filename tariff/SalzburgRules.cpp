/*
 * Prices lines by number block and remembers, per year and month, the sweep with the largest unit
 * amount, whose entry price becomes the base of the monthly object fee. beginRun resets this
 * memory, beforeLine fixes the year, unitAmount feeds the sweeps in, and the two closing methods
 * hand the collected bases to MonthlyObjectFee. The calls depend on that order.
 */
#include "tariff/SalzburgRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

#include <algorithm>

// Works on a copy because the caller's lines are const; "a" is then priced as "A".
TariffOutcome SalzburgRules::store(TariffContext& context, const QList<TariffLine>& lines) {
    if (!context.Kleinbuchstaben)
        return TariffRuleSet::store(context, lines);
    QList<TariffLine> upper = lines;
    for (TariffLine& line : upper)
        line.Vorgabe = line.Vorgabe.toUpper();
    return TariffRuleSet::store(context, upper);
}

// Clears what a previous run left in this object. Earlier sweeps are loaded for permanent runs;
// otherwise earlier_ stays empty.
void SalzburgRules::beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) {
    run_ = {};
    earlier_ = {};
    if (permanent)
        takeEarlierRuns(context, lines);
}

void SalzburgRules::takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines) {
    for (const TariffContext::PricedRow& row : context.earlierPricedRows(lines)) {
        if (row.TarifErzeugt || row.Monat < 1 || !TariffContext::inBlock(row.LNR, "1000", "4999"))
            continue;
        context.setPricingMonth(row.Jahr, row.Monat);
        if (!pricedAsService(context, row.Vorgabe) || !context.PositionierePreisliste(row.PL_ID, row.LNR))
            continue;
        const clsPL& service = context.servicePL();
        const int units = context.units(row.LNR);
        // Uses the same formula as unitAmount, at least one unit and rounded, so that earlier and
        // current sweeps compare alike.
        earlier_.take({row.Jahr, row.Monat}, service.Zuschlag().times(std::max(units, 1)).rounded(),
                      row.menge(), service.Preis());
    }
}

// With 30 stored, a sweep of 20 changes nothing, while another 30 replaces the base. Quantities of
// zero or below compare the negated amount and store a negated base.
void SalzburgRules::Largest::take(const Month& month, Cents amount, int menge, Cents preis) {
    Cents& largest = amounts[month];
    if (menge > 0 && amount >= largest) {
        largest = amount;
        bases[month] = preis;
    } else if (menge <= 0 && -amount <= largest) {
        largest = -amount;
        bases[month] = -preis;
    }
}

// Must run before unitAmount, which builds its month key from this year.
void SalzburgRules::beforeLine(TariffContext& context, const TariffLine& line, bool permanent) {
    year_ = permanent ? line.Jahr : context.Jahr;
}

Cents SalzburgRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                UnitRate zuschlagProEinheit, int& units, int menge) {
    const QString& lnr = line.LNR;
    Cents amount;
    bool inBand = true;
    if (TariffContext::inBlock(lnr, "0000", "0999") || TariffContext::inBlock(lnr, "8000", "8999")) {
        amount = preis;
    } else if (TariffContext::inBlock(lnr, "1000", "4999")) {
        // units is a reference, so the caller sees the raised value too.
        if (units == 0)
            units = 1;
        amount = zuschlagProEinheit.times(units).rounded();
        if (line.Monat > 0) {
            // A month this run meets first starts from its earlier sweeps.
            const Month month{year_, line.Monat};
            // Copied once, before take creates the month's entry: with 30 from earlier and 20 now,
            // the earlier base stays.
            if (!run_.amounts.contains(month) && earlier_.amounts.contains(month)) {
                run_.amounts.insert(month, earlier_.amounts.value(month));
                run_.bases.insert(month, earlier_.bases.value(month));
            }
            run_.take(month, amount, menge, preis);
        }
    } else if (TariffContext::inBlock(lnr, "5000", "6999") || TariffContext::inBlock(lnr, "9000", "9985")) {
        amount = zuschlagProEinheit.times(units).rounded();
    } else if (TariffContext::inBlock(lnr, "7000", "7999")) {
        amount = preis + zuschlagProEinheit.times(units).rounded();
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
    // Takes the bases from run_, so a month found just in earlier_ gets no fee here.
    MonthlyObjectFee::BerechneObjGebuehrMonate(context, run_.bases, context.customerJourneyman(), 0);
}

void SalzburgRules::closeStore(TariffContext& context, Cents /*total*/) {
    MonthlyObjectFee::BerechneObjGebuehrMonateSpeicher(context, run_.bases, 0);
}
