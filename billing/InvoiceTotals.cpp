/*
 * Accumulates an invoice's net, VAT and gross in the firm's billing currency and keeps a second
 * set in the other currency. Lines go in first, each refreshing the second set from the first; the
 * drop test, rounding, bonus and VAT steps then read or rewrite these sums. A line added after
 * another invoice was merged in, or after the VAT step, would overwrite the separately kept second
 * set.
 */
#include "billing/InvoiceTotals.h"

namespace {

// value rounded to a multiple of unit, halves to the even multiple.
qint64 roundHalfEven(qint64 value, qint64 unit) {
    qint64 quotient = value / unit;
    qint64 remainder = value % unit;
    // Division truncates toward zero, so a negative remainder is shifted to make the quotient the
    // floor: -150 by 100 gives -2 with remainder 50, a tie that stays at the even -2. The result
    // counts units.
    if (remainder < 0) {
        remainder += unit;
        --quotient;
    }
    if (remainder * 2 > unit || (remainder * 2 == unit && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

qint64 roundHalfAwayFromZero(qint64 value, qint64 unit) {
    // Doubling keeps the half unit exact in integers: 150 by 100 becomes 400 / 200 = 2, and -150
    // gives -2.
    const qint64 magnitude = (value < 0 ? -value : value) * 2 + unit;
    const qint64 units = magnitude / (2 * unit);
    return value < 0 ? -units : units;
}

Cents cents(const QVariant& value) {
    return Cents::fromValueOrZero(value);
}

bool validBillingCurrency(int waehrung) {
    return waehrung == 0 || waehrung == 1;
}

} // namespace

qint64 WholeHalfEven(Cents amount) {
    return roundHalfEven(amount.cents(), 100);
}

Cents InvoiceTotals::netOfGross(Cents gross) const {
    if (firm_.Mehrwertsteuer == 0)
        return gross;
    return gross.dividedBy(1.0 + firm_.Mehrwertsteuer / 100.0);
}

Cents InvoiceTotals::ToOtherCurrency(Cents billingAmount) const {
    // EuroFaktor counts units of the other currency per euro, so euro amounts are multiplied and
    // the rest divided.
    return firm_.euroBilling() ? billingAmount.times(firm_.EuroFaktor) : billingAmount.dividedBy(firm_.EuroFaktor);
}

void InvoiceTotals::deriveOtherCurrency() {
    other_ = {.Netto = ToOtherCurrency(billing_.Netto),
              .MwSt = ToOtherCurrency(billing_.MwSt),
              .Brutto = ToOtherCurrency(billing_.Brutto),
              .Zuschlag = ToOtherCurrency(billing_.Zuschlag),
              .Rabatt = ToOtherCurrency(billing_.Rabatt),
              .Hauptgebuehr = ToOtherCurrency(billing_.Hauptgebuehr)};
}

void InvoiceTotals::AddLine(const LineSums& line) {
    const Cents betrag = cents(line.SumBetrag);
    // An amount that rounds to 0, such as 0.50, does not set the flag. Once set it stays, and
    // keeps a month 12 invoice from being dropped even if its sums cancel out.
    if (line.LNRNr == QLatin1String("9986") && WholeHalfEven(betrag) != 0)
        advanceLine_ = true;
    const double rate = firm_.Mehrwertsteuer;
    if (firm_.BruttoTarif) {
        billing_.Brutto += betrag;
        billing_.Netto += netOfGross(betrag);
        billing_.MwSt = billing_.Brutto - billing_.Netto;
    } else {
        Cents taxed = betrag;
        if (firm_.tirol()) {
            const Cents fee = cents(line.SumHauptGebuehr);
            taxed += fee;
            billing_.Hauptgebuehr += fee;
        }
        billing_.Netto += taxed;
        // VAT is rounded line by line and can differ from that of the summed net: two lines of
        // 0.02 at 20 percent add 0.00 each, while ApplyVatStep takes 0.01 from 0.04.
        billing_.MwSt += taxed.percent(rate);
        billing_.Brutto = billing_.Netto + billing_.MwSt;
    }
    billing_.Zuschlag += cents(line.SumZuschlag);
    billing_.Rabatt += cents(line.SumRabatt);
    deriveOtherCurrency();
}

Cents InvoiceTotals::inCurrencyOf(int waehrung, const LedgerAmount& amount) const {
    return waehrung == 0 ? amount.ATS : amount.EUR;
}

bool InvoiceTotals::Dropped(int tarifberMonat, const LedgerAmount& arrears) const {
    if (tarifberMonat == 12) {
        // The year's last invoice is written whenever anything is left to
        // settle; an empty one is not.
        if (!validBillingCurrency(firm_.Waehrung))
            return false;
        const Amounts& amounts = firm_.Waehrung == 0 ? ATS() : EUR();
        return WholeHalfEven(amounts.Netto) == 0 && WholeHalfEven(amounts.Hauptgebuehr) == 0 &&
               WholeHalfEven(inCurrencyOf(firm_.Waehrung, arrears)) == 0 && !advanceLine_;
    }
    if (WholeHalfEven(ATS().Netto) < 0)
        return false; // credits are never dropped
    const Amounts& shown = firm_.ShownEuro ? EUR() : ATS();
    const Cents compared = firm_.BruttoTarif ? shown.Brutto : shown.Netto;
    // An amount equal to the limit is kept.
    return firm_.BagatellFaktura > compared;
}

void InvoiceTotals::ApplyRounding() {
    if (firm_.FakturaRunden == 0 || !validBillingCurrency(firm_.Waehrung))
        return;
    // In tenths of a cent, so that 0.499 of a unit is exact.
    const qint64 tenths = billing_.Brutto.cents() * 10;
    switch (firm_.FakturaRunden) {
    case 1:
        // Rounds down: 12.99 is 12990 tenths, less 499 is 12491, giving 12, while 12.00 gives
        // 11501 and stays 12.
        billing_.Brutto = Cents::fromEuros(roundHalfEven(tenths - 499, 1000));
        break;
    case 2:
        // Rounds up: 12.01 gives 12509 and so 13, while 12.00 gives 12499 and stays 12.
        billing_.Brutto = Cents::fromEuros(roundHalfEven(tenths + 499, 1000));
        break;
    case 3:
        billing_.Brutto = Cents::fromEuros(roundHalfAwayFromZero(billing_.Brutto.cents(), 100));
        break;
    default:
        break;
    }
    rederiveFromGross();
}

void InvoiceTotals::rederiveFromGross() {
    billing_.Netto = netOfGross(billing_.Brutto);
    // VAT as the difference makes the billing currency add up to the cent. The other currency's
    // amounts are converted singly, so they can miss by a cent until ApplyVatStep.
    billing_.MwSt = billing_.Brutto - billing_.Netto;
    other_.Brutto = ToOtherCurrency(billing_.Brutto);
    other_.Netto = ToOtherCurrency(billing_.Netto);
    other_.MwSt = ToOtherCurrency(billing_.MwSt);
}

void InvoiceTotals::RoundUpToWholeUnits() {
    if (!validBillingCurrency(firm_.Waehrung))
        return;
    const qint64 units = billing_.Brutto.cents() / 100;
    // Division has already raised a negative gross, -12.50 becoming -12, so only a positive
    // remainder adds a unit: 12.01 becomes 13.
    const bool hasFraction = billing_.Brutto.cents() % 100 > 0;
    billing_.Brutto = Cents::fromEuros(hasFraction ? units + 1 : units);
    rederiveFromGross();
}

void InvoiceTotals::AddInvoice(const InvoiceTotals& invoice) {
    auto add = [](Amounts& sum, const Amounts& part) {
        sum.Netto += part.Netto;
        sum.MwSt += part.MwSt;
        sum.Brutto += part.Brutto;
        sum.Zuschlag += part.Zuschlag;
        sum.Rabatt += part.Rabatt;
        sum.Hauptgebuehr += part.Hauptgebuehr;
    };
    add(billing_, invoice.billing_);
    add(other_, invoice.other_);
    // An invoice's bonus must be computed before it is added here, or the sum lacks it.
    bonus_.EUR += invoice.bonus_.EUR;
    bonus_.ATS += invoice.bonus_.ATS;
    advanceLine_ = advanceLine_ || invoice.advanceLine_;
}

void InvoiceTotals::ComputeBonus(double bonusProzent) {
    // Cleared first so that a zero or negative gross leaves no bonus from an earlier call.
    bonus_ = {};
    if (billing_.Brutto <= Cents())
        return;
    const Cents bonus = billing_.Brutto.percent(bonusProzent);
    const Cents other = ToOtherCurrency(bonus);
    bonus_ = firm_.euroBilling() ? LedgerAmount{bonus, other} : LedgerAmount{other, bonus};
}

// The tariff's own figure, gross or net, is kept and the other two are rewritten from it, so each
// currency adds up by itself.
void InvoiceTotals::vatStep(Amounts& amounts) const {
    const double rate = firm_.Mehrwertsteuer;
    if (rate == 0) {
        amounts.MwSt = Cents();
        if (firm_.BruttoTarif)
            amounts.Netto = amounts.Brutto;
        else
            amounts.Brutto = amounts.Netto;
    } else if (firm_.BruttoTarif) {
        amounts.Netto = netOfGross(amounts.Brutto);
        amounts.MwSt = amounts.Brutto - amounts.Netto;
    } else {
        amounts.MwSt = amounts.Netto.percent(rate);
        amounts.Brutto = amounts.Netto + amounts.MwSt;
    }
}

void InvoiceTotals::ApplyVatStep() {
    vatStep(billing_);
    vatStep(other_);
}
