#pragma once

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

    // The amount in euros or schillings; kept as whole cents.
    void SetFeldBetrag(double amount);
    // The amount in cents.
    double FeldBetrag() const;

    void SetMitBetrag(bool value) { mitBetrag_ = value; }
    bool MitBetrag() const { return mitBetrag_; }

    int PruefZiffer() const { return pruefZiffer_; }

    // The bank code and account a slip's code line names for a bank of the
    // firm. An Austrian IBAN holds both, and the IBAN's account is the one
    // paid into, whatever was typed beside it. Without an IBAN the typed
    // ones, where they fit the line's fields. None where the line would pay
    // into an account nobody meant: account 0, numbers longer than the
    // fields, an IBAN of another country (or one not to be read) beside an
    // Austrian bank code and account.
    struct CodeLineAccount {
        QString bankCode; // five digits
        QString account;  // eleven digits
    };
    static std::optional<CodeLineAccount> AccountForCodeLine(const QString& iban, const QString& bankCode,
                                                             const QString& account);

private:
    QString kundenDetail_ = QString(12, '0');
    QString kontoNummer_ = QString(11, '0');
    QString bankLeitZahl_ = QString(5, '0');
    QString betrag_ = QString(10, '0');
    bool mitBetrag_ = true;
    int pruefZiffer_ = 0;
    InstanceRegistration registration_{QStringLiteral("clsTruncation")};
};
