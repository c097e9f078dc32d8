#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QList>
#include <QString>

// A reference of a payment that may name the customer, as the file gives it.
struct CremulReference {
    enum class Kind {
        FirmReference,  // RFF+AFO: the reference the firm gave the payer
        PayerReference, // RFF+CR, RFF+AEK: the payer's numbering of his order
        Invoice,        // DOC+380: the number of the invoice paid
        PaymentText,    // FTX+PMD: what the payer wrote, its first line
    };
    Kind kind;
    QString label; // the segment and qualifier, "RFF+AFO", "DOC+380" ...
    QString value;
};

// One payment of a credit advice: who paid, from which account, how much in
// which currency, and the reference that carries the customer number.
class CremulZahlung {
public:
    // The currency flags of the ledger: schillings, euros, anything else.
    static constexpr int kSchilling = 0;
    static constexpr int kEuro = 1;
    static constexpr int kOther = 2;

    QString Referenz() const { return referenz_; }
    QString Name() const { return name_; }
    QString KontoNr() const { return kontoNr_; }
    QString Bank() const { return bank_; }
    int Waehrung() const { return waehrung_; }
    // The currency code as the file gives it ("EUR", "ATS", "CHF" ...).
    QString WaehrungCode() const { return waehrungCode_; }
    Cents Betrag() const { return betrag_; }
    // The payment's own day, the value or posting date of its LIN group;
    // invalid where the file gives none. A file generated again keeps it,
    // while a standing order's next instalment has its own.
    QDate Datum() const { return datum_; }
    // The payer's account as the end of each of the payment's error lines
    // names it: "  KontoNr: AT1  Bank: Testbank".
    QString KontoText() const {
        return QStringLiteral("  KontoNr: ") + kontoNr_ + QStringLiteral("  Bank: ") + bank_;
    }
    // Every reference of the payment that may name the customer, in file
    // order; the poster decides which of them name one.
    const QList<CremulReference>& References() const { return references_; }

private:
    friend class CremulDatentraeger;

    QString referenz_;
    QString name_;
    QString kontoNr_;
    QString bank_;
    int waehrung_ = kOther;
    QString waehrungCode_;
    Cents betrag_{};
    QDate datum_;
    QList<CremulReference> references_;
};
