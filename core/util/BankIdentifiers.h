#pragma once

#include <QString>
#include <optional>

// The international account number (IBAN, ISO 13616) and bank identifier
// (BIC, ISO 9362) as the office types them: in the printed form, in groups
// with blanks, in any case. Checked where they are typed, so a number that
// cannot be right never reaches a slip, a letter or an invoice.
namespace BankIdentifiers {

// The form that is stored and sent: without blanks, letters in upper case.
QString Compact(const QString& typed);
// Why a typed IBAN cannot be right (a character it may not hold, a country
// without IBAN, a length other than its country's, check digits that do not
// fit, as a swapped pair of digits gives); empty when it may be right. An
// empty text is no IBAN and no fault.
QString IbanFault(const QString& typed);
// Why a typed BIC cannot be right (not 8 or 11 characters, or not four
// letters of the bank, two of the country, then letters or digits of place
// and branch); empty when its form is right or it is empty.
QString BicFault(const QString& typed);
// An account number as typed: its digits in their order, leading zeros
// kept, with the blanks, dashes and dots of the printed form left out
// ("234-573201" is "234573201"); nullopt when it holds anything else.
std::optional<QString> AccountDigits(const QString& typed);
// A bank code or account number as a number: its digits without the leading
// zeros and separators of the printed form ("0000-1234.5678" is "12345678");
// empty for none or 0.
QString SignificantDigits(const QString& typed);

} // namespace BankIdentifiers
