/*
 * Books an invoice in the ledger and corrects its amounts when it is billed again.
 * BookingAmounts::Of first works a bonus into gross, net and VAT in both currencies. Post then
 * writes the sheet line with its journal entry and the open item, while Rewrite changes an invoice
 * already booked. Both take their due dates from the same two methods, so a rewritten invoice gets
 * its terms by the same rule as a new one.
 */
#include "billing/InvoiceBooking.h"

#include "core/base/Clock.h"
#include "core/util/AppError.h"

namespace {

constexpr int kBuchungsTextWidth = 40;

} // namespace

// The bonus is added with its sign, so a reduction must arrive negative. At 20 % VAT, a gross of
// 120.00 and a bonus of -12.00 give a gross of 108.00, a net of 90.00 and VAT of 18.00. Only the
// bonus in the billing currency is read; the other currency is converted anew.
BookingAmounts BookingAmounts::Of(const BillingFirm& firm, const BookingAmounts& invoice, const LedgerAmount& bonus) {
    const bool euro = firm.euroBilling();
    const Cents bonusBilling = euro ? bonus.EUR : bonus.ATS;
    // Without a bonus the invoice's own amounts pass through untouched, so no new rounding or
    // conversion can shift them by a cent.
    if (bonusBilling.isZero())
        return invoice;
    const Cents gross = (euro ? invoice.Brutto.EUR : invoice.Brutto.ATS) + bonusBilling;
    const Cents net = firm.Mehrwertsteuer == 0 ? gross : gross.dividedBy(1.0 + firm.Mehrwertsteuer / 100.0);
    // VAT is the remainder, not a calculation of its own, so net and VAT always add up to the
    // gross: 100.00 at 20 % gives 83.33 and 16.67.
    const Cents vat = gross - net;
    // EuroFaktor is the number of ATS to one EUR, hence multiplied from EUR and divided from ATS.
    // LedgerAmount is filled by position, EUR first.
    auto both = [&](Cents billing) {
        const Cents other = euro ? billing.times(firm.EuroFaktor) : billing.dividedBy(firm.EuroFaktor);
        return euro ? LedgerAmount{billing, other} : LedgerAmount{other, billing};
    };
    return {both(gross), both(net), both(vat)};
}

QDate InvoiceBooking::FaelligNetto() const {
    return Rechnungsdatum.addDays(Zahlungsbedingung.TageNetto);
}

// With no discount days the discount date is the invoice date itself, so the open item always
// carries a date.
QDate InvoiceBooking::FaelligSkonto() const {
    return Zahlungsbedingung.TageSkonto != 0 ? Rechnungsdatum.addDays(Zahlungsbedingung.TageSkonto) : Rechnungsdatum;
}

// The name stands last so that the cut falls on it: the prefix takes 12 characters, and a
// six-character KNR with its space leaves 21 for the name.
QString InvoiceBooking::BuchungsText() const {
    const QString text = QStringLiteral("RfkRech für ") + KNR + QLatin1Char(' ') + Name1;
    return text.left(kBuchungsTextWidth);
}

SheetPosting InvoiceBooking::Post(LedgerPosting& posting) const {
    const SheetPosting sheet =
        posting.AddSheetLine({.KundenNr = KundenID,
                              .BelegDatum = Rechnungsdatum,
                              .BelegNr = RechNr,
                              .BelegArt = LedgerCode::RR,
                              .Betrag = Betrag.Brutto,
                              .RechNr = QString(),
                              .RunningNumber = true},
                             JournalEntry{.Herkunft = LedgerCode::OriginBilling,
                                          .Art = LedgerCode::KindFee,
                                          .BankNr = BankNr,
                                          .Bezugsnummern = QString(),
                                          .Netto = Betrag.Netto,
                                          .MwSt = Betrag.MwSt,
                                          .RueckstandGuthaben = RueckstandGuthaben,
                                          .BuchungsText = BuchungsText(),
                                          .Buchungsdatum = Clock::today()});
    // Must follow the sheet line, because the open item carries the running number that line was
    // given.
    posting.AddOpenItem({.KundenNr = KundenID,
                         .BelegDatum = Rechnungsdatum,
                         .LfdNr = sheet.lfdNr,
                         .BelegNr = RechNr,
                         .BelegArt = LedgerCode::RR,
                         .Betrag = Betrag.Brutto,
                         .FaelligDatumNetto = FaelligNetto(),
                         .FaelligDatumSkto = FaelligSkonto(),
                         .Skonto = double(Zahlungsbedingung.SkontoProzent)});
    return sheet;
}

// Needs the document date the invoice was booked under as well as the new one; the due dates are
// counted from the new date.
void InvoiceBooking::Rewrite(LedgerPosting& posting, const QDate& alterBelegDatum) const {
    const bool rewritten = posting.RewriteInvoiceAmounts({.KundenNr = KundenID,
                                                          .BelegNr = RechNr,
                                                          .AlterBelegDatum = alterBelegDatum,
                                                          .BelegDatum = Rechnungsdatum,
                                                          .Brutto = Betrag.Brutto,
                                                          .Netto = Betrag.Netto,
                                                          .MwSt = Betrag.MwSt,
                                                          .RueckstandGuthaben = RueckstandGuthaben,
                                                          .FaelligDatumNetto = FaelligNetto(),
                                                          .FaelligDatumSkto = FaelligSkonto(),
                                                          .Skonto = double(Zahlungsbedingung.SkontoProzent),
                                                          .BankNr = BankNr});
    // Throwing keeps the caller from going on as if the ledger had been changed.
    if (!rewritten)
        throw AppError(5,
                       QStringLiteral("Der offene Posten der Rechnung ") + QString::number(RechNr) +
                           QStringLiteral(" wurde nicht gefunden. Die Rechnung wurde nicht wiederholt."),
                       QStringLiteral("clsFakturierung"));
}
