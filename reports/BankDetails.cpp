#include "reports/BankDetails.h"

#include "core/db/Recordset.h"
#include "core/util/BankIdentifiers.h"
#include "reports/clsTruncation.h"

#include <QStringList>
#include <optional>

namespace {

const char* const kColumns[] = {"BankText", "BankIBAN", "BankBIC", "BankBLZ", "BankKontonummer"};

QString textOf(const Recordset& record, const char* column) {
    const QString name = QLatin1String(column);
    if (record.FieldIndex(name) < 0)
        return QString();
    const QVariant value = record.Value(name);
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}

// A bank code of 0 is what an empty number column reads as: no code.
QString bankCodeOf(const Recordset& record) {
    const QString code = textOf(record, "BankBLZ");
    bool number = false;
    const double value = code.toDouble(&number);
    return number && value == 0 ? QString() : code;
}

QString joined(const QList<QPair<const char*, QString>>& parts) {
    QStringList filled;
    for (const auto& [label, value] : parts)
        if (!value.isEmpty())
            filled << (*label ? QLatin1String(label) + QLatin1Char(' ') + value : value);
    return filled.join(QStringLiteral(", "));
}

} // namespace

bool BankDetails::InRecord(const Recordset& record) {
    for (const char* column : kColumns)
        if (record.FieldIndex(QLatin1String(column)) >= 0)
            return true;
    return false;
}

BankDetails BankDetails::Of(const Recordset& record) {
    BankDetails bank{.name = textOf(record, "BankText"),
                     .iban = textOf(record, "BankIBAN"),
                     .bic = textOf(record, "BankBIC"),
                     .bankCode = bankCodeOf(record),
                     .account = textOf(record, "BankKontonummer")};
    // Beside another country's IBAN a typed bank code or account is an
    // old row's other account: a slip naming both would name two accounts.
    if (bank.ForeignIban()) {
        bank.notPrinted = bank.CodeAndAccount();
        bank.bankCode.clear();
        bank.account.clear();
        return bank;
    }
    // Beside a sound Austrian IBAN the code line pays into the account the
    // IBAN holds, and a bank code or account printed with it names that one,
    // also for a bank stored before the editor took them from the IBAN. A
    // field left empty stays empty: the IBAN is on the slip already.
    if (const std::optional<clsTruncation::CodeLineAccount> held =
            bank.iban.isEmpty() ? std::nullopt
                                : clsTruncation::AccountForCodeLine(bank.iban, bank.bankCode, bank.account)) {
        if (!bank.bankCode.isEmpty())
            bank.bankCode = BankIdentifiers::SignificantDigits(held->bankCode);
        if (!bank.account.isEmpty())
            bank.account = BankIdentifiers::SignificantDigits(held->account);
    }
    return bank;
}

bool BankDetails::ForeignIban() const {
    const QString compact = BankIdentifiers::Compact(iban);
    return !compact.isEmpty() && !compact.startsWith(QLatin1String("AT"), Qt::CaseInsensitive);
}

QString BankDetails::Line() const {
    return joined({{"", name}, {"IBAN", iban}, {"BIC", bic}, {"BLZ", bankCode}, {"Konto", account}});
}

QString BankDetails::CodeAndAccount() const {
    return joined({{"BLZ", bankCode}, {"Konto", account}});
}

QString BankDetails::AbiCabAndAccount() const {
    return joined({{"ABI/CAB", bankCode}, {"Conto", account}});
}

bool BankDetails::SoundItalianIban() const {
    return BankIdentifiers::Compact(iban).startsWith(QLatin1String("IT")) &&
           BankIdentifiers::IbanFault(iban).isEmpty();
}
