#pragma once

#include "billing/BillingFirm.h"
#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QString>

// A payment term as the invoice carries it.
struct PaymentTerm {
    qint16 TageNetto = 0;
    qint16 TageSkonto = 0;
    qint16 SkontoProzent = 0; // whole percent, halves to the even number
};

// The amounts booked for an invoice: its gross, net and VAT with the bonus.
struct BookingAmounts {
    LedgerAmount Brutto{};
    LedgerAmount Netto{};
    LedgerAmount MwSt{};

    // From the invoice row's columns: with a bonus, the gross of the billing
    // currency takes it and net and VAT follow; the other currency is
    // derived from them.
    static BookingAmounts Of(const BillingFirm& firm, const BookingAmounts& invoice, const LedgerAmount& bonus);
};

// A kept invoice's bookings: the account-sheet line with its journal line,
// then the open item, which carries the sheet line's running number.
struct InvoiceBooking {
    long KundenID = 0;
    QString KNR{};
    QString Name1{};
    qint32 RechNr = 0;
    QDate Rechnungsdatum{};
    BookingAmounts Betrag{};
    LedgerAmount RueckstandGuthaben{};
    PaymentTerm Zahlungsbedingung{};
    qint32 BankNr = 0;

    QDate FaelligNetto() const;
    QDate FaelligSkonto() const;
    QString BuchungsText() const;
    // Posts through the fee billing's ledger writer; throws AppError.
    SheetPosting Post(LedgerPosting& posting) const;
    // Rewrites the bookings of the invoice of this number and the old date
    // with this invoice's amounts and date; throws AppError when its open
    // item is gone.
    void Rewrite(LedgerPosting& posting, const QDate& alterBelegDatum) const;
};
