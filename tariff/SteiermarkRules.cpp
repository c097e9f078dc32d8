/*
 * Prices lines by number block and tops up months with sweeps to the price of number 9995.
 * beginRun resets the per-month tallies and, in a permanent run, seeds them from rows priced
 * earlier. beforeLine must precede the pricing of a line, because it sets the year that keys the
 * tallies. ownAmount reads the month's used slots to choose between first and further rate, then
 * adds its own, and the after hooks add the charged amounts. At the end closePermanent or
 * closeStore compares the tallies with the minimum and writes the differences.
 */
#include "tariff/SteiermarkRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"
#include "tariff/clsDLSollPauschal.h"

namespace {

bool inAnyBlock(const QString& lnr, std::initializer_list<std::pair<const char*, const char*>> blocks) {
    for (const auto& [from, to] : blocks)
        if (TariffContext::inBlock(lnr, from, to))
            return true;
    return false;
}

// Numbers whose units count from their last three digits, two slots each.
bool isLargeSweep(const QString& lnr) {
    return inAnyBlock(lnr, {{"1000", "3999"}, {"7000", "7999"}});
}

// Integer division rounds up: 0 units give 0, 1 to 10 give 1, and 11 give 2.
qint64 startedTens(int units) {
    return (units + 9) / 10;
}

// Used both to find the price entry and to recognise the minimum rows of earlier runs, so the two
// must stay in step.
const QString kMinimumNumber = QStringLiteral("9995");

} // namespace

// The block decides the formula: flat price, surcharge per started ten, or surcharge per unit. p2
// and s2 matter just for 4000 to 4199, 5000 to 5199 and 6000 to 6199; elsewhere firstRate has no
// effect. The surcharge product is rounded before it is added to the price.
Cents SteiermarkRules::EinzelpreisSteiermark(const QString& lnr, Cents p1, UnitRate s1, Cents p2, UnitRate s2,
                                             int units, bool firstRate, bool& inBand) {
    inBand = true;
    const qint64 n = units;
    if (inAnyBlock(lnr, {{"0000", "0999"},
                         {"1000", "1120"},
                         {"2000", "2120"},
                         {"3000", "3120"},
                         {"7000", "7120"},
                         {"8000", "9987"}}))
        return p1;
    // These ranges begin at 121, where unitsOf starts to count above zero. Example: 1145 has 25
    // units, which make 3 started tens, so the amount is p1 plus three times s1.
    if (inAnyBlock(lnr, {{"1121", "1999"}, {"2121", "2999"}, {"3121", "3999"}, {"7121", "7999"}}))
        return p1 + s1.times(startedTens(units)).rounded();
    if (inAnyBlock(lnr, {{"4000", "4199"}, {"5000", "5199"}, {"6000", "6199"}}))
        return firstRate ? p1 + s1.times(n).rounded() : p2 + s2.times(n).rounded();
    if (inAnyBlock(lnr, {{"4200", "4999"}, {"5200", "5999"}, {"6200", "6999"}}))
        return p1 + s1.times(n).rounded();
    // Reached by numbers outside the blocks, such as 9995. The false flag keeps rate from logging
    // this zero.
    inBand = false;
    return Cents();
}

void SteiermarkRules::beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) {
    slots_.clear();
    amounts_.clear();
    monthsWithLines_.clear();
    earlierMinimum_.clear();
    for (clsPL* list : {&context.servicePL(), &context.codePL()}) {
        // Set anew for each list, so whatever one call leaves in the variable cannot reach the
        // next.
        int first = 1;
        list->Ortsklasse(first);
    }
    if (permanent)
        takeEarlierRuns(context, lines);
}

// A month's minimum covers all of its sweeps: the lines priced before count
// as if priced first in this run, and their minimum row is replaced.
void SteiermarkRules::takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines) {
    for (const TariffContext::PricedRow& row : context.earlierPricedRows(lines)) {
        const Month month{row.Jahr, row.Monat};
        const int menge = row.menge();
        // lfdNr 0 is what closePermanent writes in the header of its minimum line, so this test
        // finds the rows it produced.
        if (row.TarifErzeugt && row.LNR == kMinimumNumber && row.lfdNr == 0) {
            // An invoiced minimum is charged: it counts as the month's amount.
            if (row.Fakturiert)
                amounts_[month] += row.Betrag;
            else
                earlierMinimum_.insert(month, row.ID);
        } else if (row.TarifErzeugt) {
            // Surcharges of a digit on the sweeps; they take the slots of
            // a month that was not priced as the service.
            if (row.lfdNr != 99 || !TariffContext::inBlock(row.LNR, "1000", "6999"))
                continue;
            // Counted as in afterDigitLine: the amount is added in either case, the slots only
            // when the digit's entry is no SonderKehrung.
            amounts_[month] += row.Betrag;
            clsPL& codes = context.codePL();
            codes.aktJahr(row.Jahr);
            codes.aktMonat(row.Monat);
            if (codes.GotoKennung(QStringLiteral("0")) && !codes.SonderKehrung())
                growSlots(month, row.LNR, menge);
        } else if (row.Durchgefuehrt && !row.Betrag.isZero()) {
            // A month priced as its service.
            amounts_[month] += row.Betrag;
            if (TariffContext::inBlock(row.LNR, "1000", "7999"))
                growSlots(month, row.LNR, menge);
        }
    }
}

// Permanent lines carry their own year, while the other kind of run uses the context's year
// throughout. The month is noted before pricing, so closePermanent also visits months that end up
// with no amount and can remove an outdated minimum there.
void SteiermarkRules::beforeLine(TariffContext& context, const TariffLine& line, bool permanent) {
    year_ = permanent ? line.Jahr : context.Jahr;
    if (permanent)
        monthsWithLines_.insert(Month{year_, line.Monat});
}

int SteiermarkRules::unitsOf(TariffContext& context, const TariffLine& line) {
    const QString& lnr = line.LNR;
    if (!isLargeSweep(lnr))
        return context.units(lnr);
    bool number = false;
    // 1145 gives 145 - 120 = 25 units; 1100 would give -20 and is returned as 0 below.
    const int units = lnr.right(3).toInt(&number) - 120;
    if (!number)
        return context.units(lnr); // reports the number that is none
    return units < 1 ? 0 : units;
}

Cents SteiermarkRules::rate(TariffContext& context, const TariffLine& line, Cents p1, UnitRate s1, Cents p2,
                            UnitRate s2, int units, bool firstRate) {
    bool inBand = false;
    const Cents amount = EinzelpreisSteiermark(line.LNR, p1, s1, p2, s2, units, firstRate, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents SteiermarkRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                  UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    return rate(context, line, preis, zuschlagProEinheit, Cents(), UnitRate(), units, true);
}

// Splits the quantity between the first two slots of the month and the rest, so the result depends
// on the order in which lines are priced. The split counts pieces, not slots; for numbers that
// take two slots each this changes nothing, as their two rates are equal.
SteiermarkRules::OwnAmount SteiermarkRules::ownAmount(TariffContext& context, const TariffLine& line,
                                                      Cents preis, UnitRate zuschlagProEinheit, int& units,
                                                      int menge) {
    if (!TariffContext::inBlock(line.LNR, "1000", "7999")) {
        const Cents unit = rate(context, line, preis, zuschlagProEinheit, Cents(), UnitRate(), units, true);
        return {.preis = unit, .betrag = unit.times(static_cast<qint64>(menge))};
    }
    // The further rate is column 2 of the same entry.
    clsPL& service = context.servicePL();
    int klasse = 2;
    service.Ortsklasse(klasse);
    const Cents p2 = service.Preis();
    const UnitRate s2 = service.Zuschlag();
    // beginRun chose column 1 once for the run, so it has to be restored here; otherwise later
    // reads of the service list would see the further rate.
    klasse = 1;
    service.Ortsklasse(klasse);
    const Month month{year_, line.Monat};
    const int used = slots_.value(month);
    const qint64 q = menge;
    OwnAmount result;
    if (used < 2 && menge + used < 3) {
        result.preis = rate(context, line, preis, zuschlagProEinheit, p2, s2, units, true);
        result.betrag = result.preis.times(q);
    } else if (used < 2) {
        // With 1 slot used and a quantity of 3, further is 3 + 1 - 2 = 2, so one piece is charged
        // at the first rate and two at the further rate.
        const qint64 further = menge + used - 2;
        result.betrag = rate(context, line, preis, zuschlagProEinheit, p2, s2, units, true).times(q - further) +
                        rate(context, line, preis, zuschlagProEinheit, p2, s2, units, false).times(further);
        // An average for display beside the exact amount: 2 at 10.00 and 1 at 7.00 make 27.00,
        // hence 9.00. The quantity is at least 2 in this branch, so the division never meets zero.
        result.preis = result.betrag.dividedBy(static_cast<double>(menge));
    } else {
        result.preis = rate(context, line, preis, zuschlagProEinheit, p2, s2, units, false);
        result.betrag = result.preis.times(q);
    }
    // Must follow the split, or the line would find its own slots already used.
    growSlots(month, line.LNR, menge);
    return result;
}

void SteiermarkRules::growSlots(const Month& month, const QString& lnr, int menge) {
    slots_[month] += isLargeSweep(lnr) ? 2 * menge : menge;
}

// Relies on LetzterBetrag already holding this line's amount. Numbers outside the sweep blocks
// count toward the month's amount too, although they take no slots.
void SteiermarkRules::afterOwnPricing(TariffContext& context, const TariffLine& line, qint64 /*geselle*/,
                                      bool /*permanent*/) {
    amounts_[{year_, line.Monat}] += context.LetzterBetrag;
}

void SteiermarkRules::afterDigitLine(TariffContext& context, const TariffLine& line, Cents betrag, bool permanent) {
    if (!TariffContext::inBlock(line.LNR, "1000", "6999"))
        return;
    const Month month{year_, line.Monat};
    amounts_[month] += betrag;
    // A surcharge month that was not priced as the service still takes its slots.
    if (!context.codePL().SonderKehrung())
        growSlots(month, line.LNR, quantity(line, permanent));
}

// Gives the missing difference, or nothing when there is no entry, the price is already reached,
// or the month has no positive amount or no slots. With a price of 50.00 and 38.50 charged it
// returns 11.50. On success the code list stays on the 9995 entry, and both closing methods read
// that entry from it.
std::optional<Cents> SteiermarkRules::minimumOf(TariffContext& context, const Month& month) {
    clsPL& codes = context.codePL();
    codes.aktJahr(month.first);
    codes.aktMonat(month.second);
    const qint64 id = codes.LeistungsnummerToID(kMinimumNumber);
    if (id == 0 || !codes.GotoID(id))
        return std::nullopt;
    const Cents amount = amounts_.value(month);
    if (codes.Preis() <= amount || amount <= Cents() || slots_.value(month) <= 0)
        return std::nullopt;
    return codes.Preis() - amount;
}

void SteiermarkRules::closePermanent(TariffContext& context) {
    for (const Month& month : monthsWithLines_) {
        if (month.second < 1 || month.second > 12)
            continue;
        const std::optional<Cents> difference = minimumOf(context, month);
        if (!difference) {
            // The month now reaches the minimum or has lost its basis, so the uninvoiced row of
            // the earlier run must go.
            if (earlierMinimum_.contains(month))
                context.removeFeeMonth(earlierMinimum_.value(month));
            continue;
        }
        const clsPL& entry = context.codePL();
        const qint64 header = context.SchreibeDLIstKopf({.PL_ID = entry.ID(),
                                                         .LNR = entry.LNR(),
                                                         .lfdNr = 0,
                                                         .Gruppe = entry.Gruppe(),
                                                         .Bauart = entry.SonderBauart(),
                                                         .MEN = 1,
                                                         .Preis = *difference,
                                                         .Betrag = *difference});
        // One minimum per month: it replaces the one an earlier run wrote.
        context.writeFeeMonth({.HeaderID = header,
                               .Jahr = month.first,
                               .Monat = month.second,
                               .Menge = 1,
                               .Preis = *difference,
                               .Betrag = *difference},
                              QStringLiteral("o"), TariffContext::ExistingFee::Replace);
    }
}

// Tries the twelve months of the context's year, because monthsWithLines_ is filled in permanent
// runs only. Months without slots yield no difference and so no line.
void SteiermarkRules::closeStore(TariffContext& context, Cents /*total*/) {
    for (int monat = 1; monat <= 12; ++monat) {
        const std::optional<Cents> difference = minimumOf(context, {context.Jahr, monat});
        if (!difference)
            continue;
        const clsPL& entry = context.codePL();
        context.store().Add({.DLSoll_ID = 0,
                             .PL_ID = entry.ID(),
                             .KundenNr = context.KundeID,
                             .Gruppe = entry.Gruppe(),
                             .LNR = entry.LNR(),
                             .lfdNr = 0,
                             .Bauart = entry.SonderBauart(),
                             .Menge = 1,
                             .Anzahl = 1,
                             .Preis = *difference,
                             .Betrag = *difference,
                             .Monat = monat,
                             .Jahr = context.Jahr});
    }
}
