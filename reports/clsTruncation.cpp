/*
 * Builds the digit fields of a payment slip's code line and the check digit over them. The setters
 * pad the numbers to fixed widths, BerechnePruefZiffer joins the fields and stores the digit, and
 * FeldBankLeitZahl prints the stored digit. The order is therefore setters and SetMitBetrag first,
 * then BerechnePruefZiffer, then FeldBankLeitZahl. The static functions touch no instance: they
 * turn a customer number into its field and back, and decide which bank code and account a line
 * may name.
 */
#include "reports/clsTruncation.h"

#include "core/base/LangText.h"
#include "core/util/AppError.h"
#include "core/util/BankIdentifiers.h"
#include "reports/PrintGlobales.h"

#include <cmath>

namespace {

// Leading zeros up to width; a longer text stays whole.
QString padded(const QString& digits, int width) {
    return digits.size() >= width ? digits : QString(width - digits.size(), '0') + digits;
}

constexpr int kBankCodeWidth = 5;
constexpr int kAccountWidth = 11;
// Two letters, two check digits, then bank code and account: 2 + 2 + 5 + 11 = 20.
constexpr int kAustrianIbanLength = 20;

bool isAustrian(const QString& compactIban) {
    return compactIban.startsWith(QLatin1String("AT"));
}

} // namespace

clsTruncation::clsTruncation() = default;

void clsTruncation::BerechnePruefZiffer() {
    static const int weights[3] = {1, 7, 9};
    QString row = kundenDetail_ + kontoNummer_ + bankLeitZahl_;
    if (mitBetrag_)
        row += betrag_;
    int sum = 0;
    int previous = 0; // a position that is not a digit counts the product before it again
    for (int n = 0; n < row.size(); ++n) {
        const int digit = row[n].digitValue();
        // Products are summed whole, without splitting them into digits. With customer detail
        // 040000004712 and zeros in the other fields the sum is 28 + 36 + 7 + 7 + 18 = 96, so the
        // check digit is 6.
        const int product = (digit >= 0 && digit <= 9) ? digit * weights[n % 3] : previous;
        sum += product;
        previous = product;
    }
    pruefZiffer_ = sum % 10;
}

void clsTruncation::SetFeldKundenDetail(const QString& text) {
    if (text.isEmpty())
        throw AppError(5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"),
                       QStringLiteral("clsTruncation.FeldKundenDetail"));
    kundenDetail_ = KundenDetailVon(text);
}

QString clsTruncation::KundenDetailVon(const QString& text) {
    if (text.isEmpty())
        return {};
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    QString field = ok ? padded(QString::number(number), 12) : text; // letters are not filtered
    // The length is taken from the text as given, so leading zeros can be restored: "0047" is
    // padded to 000000000047 and becomes 040000000047, which KundenNummerAusDetail reads as
    // "0047".
    field[1] = QChar('0' + int(text.size() % 10));
    return field;
}

QString clsTruncation::KundenNummerAusDetail(const QString& field) {
    constexpr int kWidth = 12;
    if (field.size() != kWidth)
        return {};
    for (const QChar c : field)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // The second digit is the length; 0 stands for ten, the longest number
    // whose first two places are padding.
    const int length = field.at(1).digitValue() == 0 ? 10 : field.at(1).digitValue();
    if (field.at(0) != QLatin1Char('0'))
        return {};
    // Between the length digit and the number only padding may stand: for a length of 4 that is
    // index 2 to 7, for a length of 10 nothing.
    for (int i = 2; i < kWidth - length; ++i)
        if (field.at(i) != QLatin1Char('0'))
            return {};
    return field.right(length);
}

void clsTruncation::SetFeldKontoNummer(const QString& text) {
    kontoNummer_ = padded(BankIdentifiers::SignificantDigits(text), kAccountWidth).left(kAccountWidth);
}

std::optional<clsTruncation::CodeLineAccount>
clsTruncation::AccountForCodeLine(const QString& iban, const QString& bankCode, const QString& account) {
    const QString compact = BankIdentifiers::Compact(iban);
    if (!compact.isEmpty()) {
        // IbanFault returns no fault for a foreign IBAN, so the country has to be tested here as
        // well. Once an IBAN is given, the typed pair is never used in its place.
        if (!isAustrian(compact) || !IbanFault(compact).isEmpty())
            return std::nullopt;
        // In a compact Austrian IBAN the bank code stands at index 4 to 8 and the account at 9 to
        // 19.
        const QString held = compact.mid(4 + kBankCodeWidth, kAccountWidth);
        if (BankIdentifiers::SignificantDigits(held).isEmpty())
            return std::nullopt;
        return CodeLineAccount{compact.mid(4, kBankCodeWidth), held};
    }
    const QString code = BankIdentifiers::SignificantDigits(bankCode);
    const QString typed = BankIdentifiers::SignificantDigits(account);
    if (code.isEmpty() || code.size() > kBankCodeWidth || typed.isEmpty() || typed.size() > kAccountWidth)
        return std::nullopt;
    return CodeLineAccount{padded(code, kBankCodeWidth), padded(typed, kAccountWidth)};
}

QString clsTruncation::IbanFault(const QString& iban) {
    const QString compact = BankIdentifiers::Compact(iban);
    if (!isAustrian(compact))
        return {};
    if (const QString fault = BankIdentifiers::IbanFault(compact); !fault.isEmpty())
        return fault;
    // The check digits may also hold over a letter where an Austrian IBAN
    // has only digits.
    if (Globales::DigitsOnly(compact.mid(2)).size() != kAustrianIbanLength - 2)
        return LangText{"eine österreichische IBAN hat nach dem Ländercode nur Ziffern",
                        "un IBAN austriaco ha solo cifre dopo il codice del paese"}
            .text();
    // Check digits fitting an account of zeros name nobody's account.
    if (BankIdentifiers::SignificantDigits(compact.mid(4 + kBankCodeWidth, kAccountWidth)).isEmpty())
        return LangText{"sie nennt das Konto 0", "indica il conto 0"}.text();
    return {};
}

void clsTruncation::SetFeldBankLeitZahl(const QString& text) {
    bankLeitZahl_ = padded(Globales::DigitsOnly(text), 5).left(5);
}

QString clsTruncation::FeldBankLeitZahl() const {
    // Eight characters in all: check digit 6 and bank code 12000 give "60012000" with an amount
    // and "61012000" without.
    return QString::number(pruefZiffer_) + (mitBetrag_ ? QStringLiteral("00") : QStringLiteral("10")) +
           bankLeitZahl_;
}

void clsTruncation::SetFeldBetrag(double amount) {
    // Rounding comes before the range checks, so -0.004 passes as 0. It also repairs products such
    // as 0.29 * 100, which comes out just below 29.
    const double cents = std::round(amount * 100.0); // halves away from zero
    if (cents < 0)
        throw AppError(5,
                       QStringLiteral("Ein Zahlschein kann keinen Betrag unter 0 verlangen (%1)")
                           .arg(QString::number(cents / 100.0, 'f', 2)),
                       QStringLiteral("clsTruncation.FeldBetrag"));
    if (cents > double(kLargestAmountInCents))
        throw AppError(6,
                       QStringLiteral("Ein Zahlschein kann höchstens 99.999.999,99 verlangen (%1)")
                           .arg(QString::number(cents / 100.0, 'f', 2)),
                       QStringLiteral("clsTruncation.FeldBetrag"));
    betrag_ = padded(QString::number(qint64(cents)), 10);
}

double clsTruncation::FeldBetrag() const {
    return betrag_.toDouble();
}
