#pragma once

#include "billing/BillingFirm.h"
#include "ledger/LedgerPosting.h"

#include <QVariant>

// The sums of one invoice line as the line query gives them; Null sums
// count as 0.
struct LineSums {
    QVariant SumBetrag{};
    QVariant SumHauptGebuehr{};
    QVariant SumZuschlag{};
    QVariant SumRabatt{};
    QString LNRNr{};
};

// The running totals of one invoice in the firm's billing currency and the
// other currency derived from them, and the steps that finish them: the drop
// test, the firm's rounding of the gross amount, the bonus and the VAT of the
// totals. Every amount is whole cents; each rounding of a step rounds the
// exact value once, half away from zero unless said otherwise.
class InvoiceTotals {
public:
    struct Amounts {
        Cents Netto{};
        Cents MwSt{};
        Cents Brutto{};
        Cents Zuschlag{};
        Cents Rabatt{};
        Cents Hauptgebuehr{};
    };

    explicit InvoiceTotals(const BillingFirm& firm) : firm_(firm) {}

    // Adds a line's amounts (gross prices, net prices, net prices in Tirol).
    void AddLine(const LineSums& line);

    // Whether the invoice is dropped: an empty invoice at the end of the
    // year, or one below the firm's petty limit; credits are always kept.
    bool Dropped(int tarifberMonat, const LedgerAmount& arrears) const;
    // The firm's rounding of the gross amount (FakturaRunden 1 to 3), with
    // net and VAT taken back out of the rounded gross.
    void ApplyRounding();
    // The bonus: percent of a positive gross amount, in both currencies.
    void ComputeBonus(double bonusProzent);
    // The VAT of the totals, each currency on its own.
    void ApplyVatStep();
    // The gross amount of the billing currency raised to the next whole
    // unit (a whole amount stays), with net, VAT and the other currency
    // taken back out of it: the Burgenland invoice written without bookings.
    void RoundUpToWholeUnits();
    // Adds a finished invoice's amounts and bonus, each currency on its own
    // (the totals of a collective invoice are the sums of its rows).
    void AddInvoice(const InvoiceTotals& invoice);

    const Amounts& EUR() const { return firm_.euroBilling() ? billing_ : other_; }
    const Amounts& ATS() const { return firm_.euroBilling() ? other_ : billing_; }
    const LedgerAmount& Bonus() const { return bonus_; }
    bool AdvanceLine() const { return advanceLine_; }

    // The other currency of a billing-currency amount.
    Cents ToOtherCurrency(Cents billingAmount) const;

private:
    Cents netOfGross(Cents gross) const;
    void deriveOtherCurrency();
    void rederiveFromGross();
    void vatStep(Amounts& amounts) const;
    Cents inCurrencyOf(int waehrung, const LedgerAmount& amount) const;

    BillingFirm firm_;
    Amounts billing_;
    Amounts other_;
    LedgerAmount bonus_{};
    bool advanceLine_ = false;
};

// x rounded to a whole number with halves to the even number, in units.
qint64 WholeHalfEven(Cents amount);
