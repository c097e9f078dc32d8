/*
 * Prices one customer's lines in two passes of the same shape, one that writes performed months
 * and one that fills the store of planned prices. Each line is priced as its own service, by its
 * month code, or both, and virtual hooks let a state change single steps. The context carries the
 * last sweep amount and quantity from line to line, so the lines must come in the order in which a
 * percentage code follows the sweep it refers to. Both price lists are cursors: a lookup positions
 * an entry, and later reads take their values from it until the next lookup.
 */
#include "tariff/TariffRuleSet.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"
#include "tariff/clsDLSollPauschal.h"

namespace {

// A store row priced from an entry of the price list; returns its amount.
Cents addPricedRow(clsDLSollPauschal& store, clsDLSollPauschal::Zeile row, qint64 plId, int menge, Cents preis,
                   Cents betrag, Cents zuschlag = {}, Cents rabatt = {}, Cents hauptgebuehr = {}) {
    // The row is a copy, so the caller's template keeps its own values and can serve for a second
    // row. The amount is returned unchanged so that callers can add it to their total.
    row.PL_ID = plId;
    row.Hauptgebuehr = hauptgebuehr;
    row.Menge = menge;
    row.Rabatt = rabatt;
    row.Zuschlag = zuschlag;
    row.Preis = preis;
    row.Betrag = betrag;
    store.Add(row);
    return betrag;
}

} // namespace

// An empty quantity counts as 1, while a negative one passes through: 0 gives 1, and -2 stays -2
// and yields a negative amount.
int TariffRuleSet::permanentQuantity(const TariffLine& line) {
    return line.Z1 == 0 ? 1 : line.Z1;
}

// Unlike the permanent run, a negative quantity is raised as well: both 0 and -2 give 1.
int TariffRuleSet::storeQuantity(const TariffLine& line) {
    return line.Z1 < 1 ? 1 : line.Z1;
}

int TariffRuleSet::quantity(const TariffLine& line, bool permanent) {
    return permanent ? permanentQuantity(line) : storeQuantity(line);
}

int TariffRuleSet::pricingMonth(const TariffContext& /*context*/, const TariffLine& line) const {
    return line.Monat;
}

int TariffRuleSet::storeYear(const TariffContext& /*context*/, const TariffLine& line) const {
    return line.Jahr;
}

// An AppError raised for a number without units is not caught in either run, so it ends the
// customer's run at that line.
int TariffRuleSet::unitsOf(TariffContext& context, const TariffLine& line) {
    return context.units(line.LNR);
}

// Ten times the digit, "0" meaning 100.
std::optional<int> TariffRuleSet::surchargePercent(const QString& code) const {
    // No value means that the code is priced by codePrice instead. For digits, "3" gives 30 and
    // "0" gives 100, so after a sweep of 27.00 they charge 8.10 and 27.00.
    if (!TariffContext::isDigitCode(code))
        return std::nullopt;
    const int digit = code.toInt();
    return digit == 0 ? 100 : 10 * digit;
}

QString TariffRuleSet::sweepDecisionCode(const QString& code) const {
    return TariffContext::isDigitCode(code) ? QStringLiteral("0") : code;
}

// For the code "3" the entry "0" is consulted, so one entry decides for all digits. A true result
// does not replace the code step: a code other than the sweep letter still goes through it, and
// one month can be priced both ways.
bool TariffRuleSet::pricedAsService(TariffContext& context, const QString& code) {
    return context.isSpecialSweep(code, sweepDecisionCode(code), isOwnServiceCode(code));
}

TariffRuleSet::OwnAmount TariffRuleSet::ownAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                                  UnitRate zuschlagProEinheit, int& units, int menge) {
    // units is passed by reference, so a state that raises it here also changes the units that the
    // code step of the same line receives later. A unit amount of 4.50 and a quantity of 3 give
    // 13.50.
    const Cents unit = unitAmount(context, line, preis, zuschlagProEinheit, units, menge);
    return {.preis = unit, .betrag = unit.times(static_cast<qint64>(menge))};
}

// A unit price set by hand on the line wins.
TariffRuleSet::OwnAmount TariffRuleSet::ownAmountOrHandPrice(TariffContext& context, const TariffLine& line,
                                                             int& units, int menge) {
    // A hand price skips the ownAmount hook altogether: no per-unit surcharge is added and units
    // stays as it was. The quantity still multiplies it, so 20.00 at quantity 2 gives 40.00.
    if (!line.Preis.isZero())
        return {.preis = line.Preis, .betrag = line.Preis.times(static_cast<qint64>(menge))};
    const clsPL& service = context.servicePL();
    return ownAmount(context, line, service.Preis(), surchargePerUnit(line.Vorgabe, service.Zuschlag()),
                     units, menge);
}

// A missing entry and an entry priced at zero give the same result, and callers take zero as a
// sign to write no code line. An override must leave the code list on the entry to charge, because
// the writers read its number, group and flags afterwards.
Cents TariffRuleSet::codePrice(TariffContext& context, const TariffLine& line, int /*units*/, bool /*permanent*/) {
    clsPL& codes = context.codePL();
    return codes.GotoKennung(line.Vorgabe) ? codes.Preis() : Cents();
}

Cents TariffRuleSet::letterCodeWithSurcharges(TariffContext& context, const TariffLine& line, int units) {
    clsPL& codes = context.codePL();
    if (!codes.GotoKennung(line.Vorgabe))
        return Cents();
    // Both surcharges are summed before the one rounding. With 0.104 on the entry and 0.124 per
    // unit for 3 units, the sum 0.476 becomes 0.48, whereas rounding each part first would give
    // 0.47.
    if (line.Vorgabe == QLatin1String("A"))
        return codes.Preis() + (codes.Zuschlag() + context.servicePL().Zuschlag().times(units)).rounded();
    // Without user code 15 the result is zero, which callers treat as no code line even though the
    // entry exists.
    if (line.Vorgabe == QLatin1String("H"))
        return context.userCode(15) ? codes.Preis() + codes.Zuschlag().rounded() : Cents();
    return codes.Preis();
}

TariffOutcome TariffRuleSet::permanent(TariffContext& context, const QList<TariffLine>& lines) {
    context.setLocationClass();
    context.reportProgress(0, 1);
    if (lines.isEmpty())
        return TariffOutcome::NothingToPrice;
    // Comes after the empty check, so an override may rely on at least one line.
    beginRun(context, lines, true);
    clsPL& service = context.servicePL();
    int done = 0;
    for (const TariffLine& line : lines) {
        beforeLine(context, line, true);
        // The month has to be set before the entry is looked up, since the lookup and the prices
        // read afterwards belong to the month set here.
        context.setPricingMonth(line.Jahr, line.Monat);
        const qint64 geselle = context.journeymanOf(line);
        // A service without an entry skips its code step too, and leaves the carried sweep amount
        // and quantity as the previous line set them. Progress is counted here because the
        // continue bypasses the call at the end of the loop.
        if (!context.PositionierePreisliste(line.PL_ID, line.LNR)) {
            context.noteNotPriced(notPriced(line, NotPricedMonth::Why::ServiceNotInPriceList));
            context.reportProgress(++done, lines.size());
            continue;
        }
        int units = unitsOf(context, line);
        const QString& code = line.Vorgabe;
        // Declared outside the branch because the code step receives them as well. They stay zero
        // for a month that is not priced as its own service.
        Cents zuschlag;
        Cents rabatt;
        std::optional<clsDL_Ist::Tarifwerte> priced;
        if (pricedAsService(context, code)) {
            const int menge = permanentQuantity(line);
            const OwnAmount own = ownAmountOrHandPrice(context, line, units, menge);
            const Cents preis = own.preis;
            Cents betrag = own.betrag;
            // An amount kept on the month takes precedence over the percentage. The surcharge
            // comes before the discount, so the discount is worked out on the raised amount: 27.00
            // with a kept surcharge of 2.70 goes into the discount step as 29.70.
            if (!line.Zuschlag.isZero()) {
                zuschlag = line.Zuschlag;
                betrag += zuschlag;
            } else {
                zuschlag = TariffContext::ZuschlagBetrag(line.ZuschlagProzent, betrag);
            }
            if (!line.Rabatt.isZero()) {
                rabatt = line.Rabatt;
                betrag -= rabatt;
            } else {
                rabatt = TariffContext::RabattBetrag(service.Rabatt(), context.Pro, betrag);
            }
            // The inspection fee hook gets the amount both before and after surcharge and
            // discount, and the state chooses its base. The journeyman found by the context is
            // passed on just for a line that names none; otherwise 0 is passed.
            priced = clsDL_Ist::Tarifwerte{.DetailID = line.ID,
                                           .Preis = preis,
                                           .Betrag = betrag,
                                           .Zuschlag = zuschlag,
                                           .Rabatt = rabatt,
                                           .Geselle = line.Geselle == 0 ? geselle : 0,
                                           .HauptGebuehr = ownInspectionFee(context, own.betrag, betrag, true),
                                           .Teiler = ownDivisor()};
            // Must be set before the code step below, because a percentage code on this same month
            // is charged on this amount, after its surcharge and discount.
            context.LetzterBetrag = betrag;
            context.LetzteMenge = menge;
        }
        // Three states: no value means that no code line was written, while true and false both
        // mean that one was and carry the done mark. The tests below therefore ask whether a value
        // is present, not whether it is true.
        std::optional<bool> codeDone;
        if (code != context.KehrKennung)
            codeDone = permanentCode(context, line, units, geselle, zuschlag, rabatt);
        // One write per month: its priced values and, after a code line,
        // its done mark from the code's entry.
        if (!priced && !codeDone)
            context.noteNotPriced(notPriced(line, whyCodeNotPriced(context, code)));
        else
            context.notePriced();
        if (priced || codeDone) {
            // A month priced by its code alone has its amounts on the code line, so the write-back
            // is told to leave amounts out and carries the done mark.
            clsDL_Ist::Tarifwerte werte =
                priced ? *priced : clsDL_Ist::Tarifwerte{.DetailID = line.ID, .MitBetraegen = false};
            werte.Durchgefuehrt = codeDone;
            context.writeBack(werte);
        }
        // Here the hook runs after the code step and the write-back, whereas the store run calls
        // it before the code step.
        if (priced)
            afterOwnPricing(context, line, geselle, true);
        context.reportProgress(++done, lines.size());
    }
    // Runs once even if no line could be priced, and the result is still Priced. The months
    // counted and noted in the context tell how many got a price.
    closePermanent(context);
    return TariffOutcome::Priced;
}

NotPricedMonth TariffRuleSet::notPriced(const TariffLine& line, NotPricedMonth::Why why) {
    return {.Jahr = line.Jahr, .Monat = line.Monat, .LNR = line.LNR, .Code = line.Vorgabe, .why = why};
}

// A month whose code is neither priced as the service nor by its entry:
// the entry it needs is missing, or has no price.
NotPricedMonth::Why TariffRuleSet::whyCodeNotPriced(TariffContext& context, const QString& code) {
    using Why = NotPricedMonth::Why;
    // Tested first so that a blank code is reported as such and not as a missing entry.
    if (code.trimmed().isEmpty())
        return Why::NoMonthCode;
    // The lookups below move the code list, so this may be called only once the line's code step
    // has finished reading it.
    clsPL& codes = context.codePL();
    // A percentage code depends on the entry "0", not on one of its own. If that entry exists, the
    // cause lies elsewhere and Other is reported.
    if (surchargePercent(code))
        return codes.GotoKennung(QStringLiteral("0")) ? Why::Other : Why::SurchargeWithoutEntry;
    return codes.GotoKennung(code) ? Why::CodeWithoutPrice : Why::CodeWithoutEntry;
}

std::optional<bool> TariffRuleSet::permanentCode(TariffContext& context, const TariffLine& line, int units,
                                                 qint64 geselle, Cents zuschlag, Cents rabatt) {
    clsPL& codes = context.codePL();
    const QString& code = line.Vorgabe;
    if (const std::optional<int> percent = surchargePercent(code)) {
        if (!codes.GotoKennung(QStringLiteral("0")))
            return std::nullopt;
        // The base is the last month priced as its own service, possibly from an earlier line. A
        // letter code line in between does not change it.
        const Cents betrag = context.LetzterBetrag.percent(*percent);
        // The header of a digit's line names the amount its percentage is of.
        const qint64 header = context.SchreibeDLIstKopf({.PL_ID = codes.ID(),
                                                         .LNR = line.LNR,
                                                         .lfdNr = 99,
                                                         .Gruppe = line.Gruppe,
                                                         .Bauart = codes.SonderBauart(),
                                                         .MEN = context.LetzteMenge,
                                                         .Preis = TariffContext::isDigitCode(code)
                                                                      ? context.LetzterBetrag
                                                                      : Cents(),
                                                         .Betrag = betrag,
                                                         .Zuschlag = zuschlag,
                                                         .Rabatt = rabatt});
        // The month row carries quantity 1 with the surcharge as both price and amount, while the
        // header above keeps the quantity of the last priced line.
        context.SchreibeDLIstDetail({.HeaderID = header,
                                     .Jahr = line.Jahr,
                                     .Monat = line.Monat,
                                     .Datum = line.Datum,
                                     .Menge = 1,
                                     .Preis = betrag,
                                     .Betrag = betrag,
                                     .Geselle = geselle,
                                     .HauptGebuehr = codeInspectionFee(context, betrag)});
        // The done mark is read from the code entry after this hook, so an override has to leave
        // the code list where it found it.
        afterDigitLine(context, line, betrag, true);
        return codes.SonderKehrung();
    }
    const Cents preis = codePrice(context, line, units, true);
    // Just zero is refused here; a negative price is written, unlike in the store run.
    if (preis.isZero())
        return std::nullopt;
    return writeCodeLine(context, line, preis, geselle, false);
}

// The fee is of the amount before surcharge and discount.
TariffRuleSet::CodeAmounts TariffRuleSet::permanentCodeAmounts(TariffContext& context, const TariffLine& line,
                                                              Cents preis) {
    const clsPL& codes = context.codePL();
    CodeAmounts amounts;
    amounts.menge = permanentQuantity(line);
    // The quantity is carried on but LetzterBetrag is not touched, so a later percentage code
    // still refers to the last sweep and not to this code's amount.
    context.LetzteMenge = amounts.menge;
    amounts.betrag = preis.times(static_cast<qint64>(amounts.menge));
    // Has to precede the next two calls, which take the amount by reference. At 4.00 and quantity
    // 3 the fee is worked out on 12.00, whatever surcharge or discount follows.
    amounts.fee = codeInspectionFee(context, amounts.betrag);
    amounts.zuschlag = TariffContext::ZuschlagBetrag(line.ZuschlagProzent, amounts.betrag);
    amounts.rabatt = TariffContext::RabattBetrag(codes.Rabatt(), context.Pro, amounts.betrag);
    return amounts;
}

bool TariffRuleSet::writeCodeLine(TariffContext& context, const TariffLine& line, Cents preis, qint64 geselle,
                                  bool oneUnit) {
    clsPL& codes = context.codePL();
    const CodeAmounts amounts = permanentCodeAmounts(context, line, preis);
    const int menge = amounts.menge;
    const Cents betrag = amounts.betrag;
    const Cents fee = amounts.fee;
    const Cents codeZuschlag = amounts.zuschlag;
    const Cents codeRabatt = amounts.rabatt;
    // The line goes under the code entry's number and group with running number 0, not under those
    // of the service it came from. A percentage line keeps the service's number and uses 99.
    const qint64 header = context.SchreibeDLIstKopf({.PL_ID = codes.ID(),
                                                     .LNR = codes.LNR(),
                                                     .lfdNr = 0,
                                                     .Gruppe = codes.Gruppe(),
                                                     .Bauart = codes.SonderBauart(),
                                                     .MEN = menge,
                                                     .Preis = preis,
                                                     .Betrag = betrag,
                                                     .Zuschlag = codeZuschlag,
                                                     .Rabatt = codeRabatt});
    context.SchreibeDLIstDetail({.HeaderID = header,
                                 .Jahr = line.Jahr,
                                 .Monat = line.Monat,
                                 .Datum = line.Datum,
                                 .Menge = menge,
                                 .Preis = preis,
                                 .Betrag = betrag,
                                 .Zuschlag = codeZuschlag,
                                 .Rabatt = codeRabatt,
                                 .Geselle = geselle,
                                 .HauptGebuehr = fee,
                                 .EineEinheit = oneUnit});
    return codes.SonderKehrung();
}

TariffOutcome TariffRuleSet::store(TariffContext& context, const QList<TariffLine>& lines) {
    context.setLocationClass();
    context.reportProgress(0, 1);
    clsDLSollPauschal& store = context.store();
    // Clearing comes before the empty check, so a customer who has no lines left also loses the
    // rows of an earlier run. That is why an empty set counts as Priced here.
    store.DeleteAllKundenNr(context.KundeID);
    if (lines.isEmpty())
        return TariffOutcome::Priced;
    beginRun(context, lines, false);
    clsPL& service = context.servicePL();
    Cents total;
    int done = 0;
    for (const TariffLine& line : lines) {
        beforeLine(context, line, false);
        // Prices are read for the year of the run, not the year of the line; the year written on
        // the rows comes from storeYear below.
        context.setPricingMonth(context.Jahr, pricingMonth(context, line));
        // A service without an entry is passed over without a note, as this run does not record
        // unpriced months.
        if (!context.PositionierePreisliste(line.PL_ID, line.LNR)) {
            context.reportProgress(++done, lines.size());
            continue;
        }
        int units = unitsOf(context, line);
        const QString& code = line.Vorgabe;
        // Template for both the service's row and the code's row, so each points back to the same
        // plan line and month.
        const clsDLSollPauschal::Zeile base{.DLSoll_ID = line.ID,
                                            .KundenNr = context.KundeID,
                                            .Gruppe = line.Gruppe,
                                            .LNR = line.LNR,
                                            .lfdNr = line.lfdNr,
                                            .Bauart = line.Bauart,
                                            .Anzahl = 1,
                                            .Geselle = line.Geselle,
                                            .Monat = line.Monat,
                                            .Jahr = storeYear(context, line)};
        if (pricedAsService(context, code)) {
            const int menge = storeQuantity(line);
            const OwnAmount own = ownAmountOrHandPrice(context, line, units, menge);
            const Cents preis = own.preis;
            Cents betrag = own.betrag;
            // A surcharge kept on a performed month is an amount, as in the
            // permanent run; otherwise the line's percentage prices it.
            Cents zuschlag = line.Zuschlag;
            if (!zuschlag.isZero())
                betrag += zuschlag;
            else
                zuschlag = TariffContext::ZuschlagBetrag(line.ZuschlagProzent, betrag);
            const Cents rabatt = TariffContext::RabattBetrag(service.Rabatt(), context.Pro, betrag);
            // A stored row holds a plain amount, so a state without such a fee stores zero.
            const Cents fee = ownInspectionFee(context, own.betrag, betrag, false).value_or(Cents());
            total += addPricedRow(store, base, service.ID(), menge, preis, betrag, zuschlag, rabatt, fee);
            context.LetzterBetrag = betrag;
            context.LetzteMenge = menge;
            afterOwnPricing(context, line, line.Geselle, false);
        }
        // Both steps add to the same total, so closeStore sees the service amounts together with
        // the code amounts.
        if (code != context.KehrKennung)
            total += storeCode(context, line, units, base);
        context.reportProgress(++done, lines.size());
    }
    closeStore(context, total);
    return TariffOutcome::Priced;
}

Cents TariffRuleSet::storeCode(TariffContext& context, const TariffLine& line, int units,
                               const clsDLSollPauschal::Zeile& own) {
    clsDLSollPauschal& store = context.store();
    clsPL& codes = context.codePL();
    const QString& code = line.Vorgabe;
    // Same choice as in the permanent run: a percentage of the last sweep, or else a price of the
    // code's own. Without the entry "0" nothing is stored and nothing is added to the total.
    if (const std::optional<int> percent = surchargePercent(code)) {
        if (!codes.GotoKennung(QStringLiteral("0")))
            return Cents();
        const Cents betrag = context.LetzterBetrag.percent(*percent);
        // Works on a copy of the service's row, so number and group stay those of the service;
        // running number 99 sets the surcharge apart from it.
        clsDLSollPauschal::Zeile row = own;
        row.lfdNr = 99;
        row.Bauart = codes.SonderBauart();
        addPricedRow(store, row, codes.ID(), context.LetzteMenge, betrag, betrag, {}, {},
                     codeInspectionFee(context, betrag));
        afterDigitLine(context, line, betrag, false);
        return betrag;
    }
    const Cents preis = codePrice(context, line, units, false);
    // Zero and negative prices both end the step without a row.
    if (preis <= Cents())
        return Cents();
    const int menge = storeQuantity(line);
    context.LetzteMenge = menge;
    Cents betrag = preis.times(static_cast<qint64>(menge));
    const Cents zuschlag = TariffContext::ZuschlagBetrag(line.ZuschlagProzent, betrag);
    const Cents rabatt = TariffContext::RabattBetrag(codes.Rabatt(), context.Pro, betrag);
    // A letter code's row keeps the plan line, month and journeyman of the service but takes
    // number, group and construction type from the code entry.
    clsDLSollPauschal::Zeile row = own;
    row.Gruppe = codes.Gruppe();
    row.LNR = codes.LNR();
    row.lfdNr = 0;
    row.Bauart = codes.SonderBauart();
    return addPricedRow(store, row, codes.ID(), menge, preis, betrag, zuschlag, rabatt,
                        codeInspectionFee(context, betrag));
}
