#pragma once

#include <QString>

class Recordset;

// The payee's bank as a payment slip or letter names it, by what was entered
// for it: a bank is known today by IBAN and BIC alone, an older entry by its
// bank code and account number. A part that is not filled is left out, so no
// print shows "BLZ 0" or an empty account.
struct BankDetails {
    QString name;
    QString iban;
    QString bic;
    QString bankCode; // empty for none or 0
    QString account;
    // The bank code and account typed beside another country's IBAN: they
    // cannot name that account and are not printed ("BLZ 19043, Konto 1");
    // empty for none.
    QString notPrinted{};

    // Whether the IBAN is another country's than Austria's.
    bool ForeignIban() const;

    // Whether a print's record carries the bank's columns at all.
    static bool InRecord(const Recordset& record);
    // The bank columns of the record's current row; a column the record
    // lacks, Null or blank is an empty part.
    static BankDetails Of(const Recordset& record);

    // "Sparkasse, IBAN AT61…, BIC GIBAATWWXXX, BLZ 20111, Konto 12345678",
    // each part only where it is filled.
    QString Line() const;
    // "BLZ 20111, Konto 12345678": the old codes beside a slip's IBAN and BIC.
    QString CodeAndAccount() const;
    // The same in the Italian payment request's words: "ABI/CAB 20111, Conto 12345678".
    QString AbiCabAndAccount() const;
    // Whether the IBAN is Italy's and may be right: an Italian firm's own,
    // which names no account an Austrian code line carries and needs none.
    bool SoundItalianIban() const;
};
