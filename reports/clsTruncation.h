#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QString>
#include <optional>

// The machine-readable code line of a payment slip: fixed-width digit fields
// (customer detail, account number, bank code with check digit, amount) and
// the modulus-10 check digit over them with the weights 1, 7, 9.
class clsTruncation {
public:
    clsTruncation();

    void BerechnePruefZiffer();

    // The text as a twelve-digit number; its second character then carries
    // the length of the text as given (the last digit of it for ten and more).
    void SetFeldKundenDetail(const QString& text);
    QString FeldKundenDetail() const { return kundenDetail_; }
    // The customer detail a slip prints for the text; empty for an empty text.
    static QString KundenDetailVon(const QString& text);
    // The customer number a customer detail of this form was made of, as it
    // was given: "040000004712" gives "4712". Empty for a text of any other
    // form (not twelve digits, or digits before the number that padding
    // would not have left).
    static QString KundenNummerAusDetail(const QString& field);

    // The digits of the account without its leading zeros, padded to
    // eleven: "000012345678" is account 00012345678, as a bank reads it.
    void SetFeldKontoNummer(const QString& text);
    QString FeldKontoNummer() const { return kontoNummer_; }

    void SetFeldBankLeitZahl(const QString& text);
    // Check digit, "00" (with amount) or "10" (without), the five-digit bank code.
    QString FeldBankLeitZahl() const;

    // The amount in euros or schillings; kept as whole cents. The field has
    // no place for a sign: an amount below 0 is refused (AppError), as a
    // slip is printed only for an amount to pay; so is one above
    // 99.999.999,99, which does not fit its ten digits (FitsCodeLine).
    void SetFeldBetrag(double amount);
    // The amount in cents.
    double FeldBetrag() const;

    void SetMitBetrag(bool value) { mitBetrag_ = value; }
    bool MitBetrag() const { return mitBetrag_; }

    int PruefZiffer() const { return pruefZiffer_; }

    // The bank code and account a slip's code line names for a bank of the
    // firm. An Austrian IBAN whose check digits hold names both, whatever
    // was typed beside it (nothing, one field, an old pair of another
    // account). Without an IBAN the typed ones, where they fit the line's
    // fields. None where the line would pay into an account nobody meant:
    // account 0, numbers longer than the fields, an IBAN of another country
    // beside an Austrian bank code and account, an Austrian IBAN that fails
    // its check (IbanFault names why).
    struct CodeLineAccount {
        QString bankCode; // five digits
        QString account;  // eleven digits
    };
    static std::optional<CodeLineAccount> AccountForCodeLine(const QString& iban, const QString& bankCode,
                                                             const QString& account);
    // Why an Austrian IBAN cannot name the code line's account: its length,
    // its characters, its check digits or an account 0; empty for a sound
    // one, for none and for another country's, which names no Austrian
    // account at all.
    static QString IbanFault(const QString& iban);
    // A slip asks for an amount only above 0: for a credit that covers the
    // invoice there is nothing to pay, and a code line would carry a minus.
    static bool AsksForPayment(Cents amount) { return amount > Cents(); }
    // Whether the amount fits the line's ten digits of cents.
    static bool FitsCodeLine(Cents amount) { return amount.cents() <= kLargestAmountInCents; }
    static constexpr qint64 kLargestAmountInCents = 9'999'999'999;

private:
    QString kundenDetail_ = QString(12, '0');
    QString kontoNummer_ = QString(11, '0');
    QString bankLeitZahl_ = QString(5, '0');
    QString betrag_ = QString(10, '0');
    bool mitBetrag_ = true;
    int pruefZiffer_ = 0;
    InstanceRegistration registration_{QStringLiteral("clsTruncation")};
};
