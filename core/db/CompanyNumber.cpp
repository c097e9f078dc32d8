/*
 * Sets AktuelleFirmennummer, the company the program works with, from a pinned number or else from
 * the stored setting, falling back to company 1 when the stored text is invalid. The pin and the
 * last reported bad text live in function-local statics without a lock and last as long as the
 * process.
 */
#include "core/db/CompanyNumber.h"

#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QRegularExpression>
#include <optional>

namespace {

// The stored company number that was last found invalid and reported, so a
// bad value is reported once and not at every settings object.
std::optional<QString>& reportedCompanyNumber() {
    static std::optional<QString> text;
    return text;
}

// A company number is a whole number from 0 to 99: it names the database
// file "Rv7100NN.db" with two digits.
std::optional<qint16> companyNumberOf(const QString& stored) {
    // At most nine digits, so toInt() cannot overflow; " +07 " gives 7, while "-1", "1.5" and an
    // empty text do not match.
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^\s*\+?(\d{1,9})\s*$)"));
    const QRegularExpressionMatch match = wholeNumber.match(stored);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    if (number < 0 || number > 99)
        return std::nullopt;
    return qint16(number);
}

void reportInvalidCompanyNumber(const QString& stored) {
    // An empty optional equals no string, so even an empty stored text is reported the first time.
    if (reportedCompanyNumber() == stored)
        return;
    reportedCompanyNumber() = stored;
    Globales::ShowMessage(
        QString::fromUtf8(
            Globales::Lang("Die gespeicherte Firmennummer \"%1\" ist ungültig: erlaubt sind die "
                           "ganzen Zahlen von 0 bis 99. Das Programm arbeitet mit Firma 1.",
                           "Il numero di ditta memorizzato \"%1\" non è valido: sono ammessi i "
                           "numeri interi da 0 a 99. Il programma lavora con la ditta 1."))
            .arg(stored),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

std::optional<qint16>& pinnedCompanyNumber() {
    static std::optional<qint16> company;
    return company;
}

} // namespace

namespace Globales {

void PinCompanyNumber(qint16 company) {
    pinnedCompanyNumber() = company;
    AktuelleFirmennummer = company;
}

void UnpinCompanyNumber() {
    // AktuelleFirmennummer keeps the pinned number until the next ReadCompanyNumber().
    pinnedCompanyNumber().reset();
}

void ReadCompanyNumber() {
    // A pin wins before the setting is read, so a bad stored value is not reported meanwhile.
    if (pinnedCompanyNumber()) {
        AktuelleFirmennummer = *pinnedCompanyNumber();
        return;
    }
    const QString stored = Registry::value(QStringLiteral("Options\\TextBox_Values"),
                                           QStringLiteral("Firmennummer"), QStringLiteral("1"));
    if (const auto number = companyNumberOf(stored)) {
        AktuelleFirmennummer = *number;
        // Forgotten after a valid number, so the same bad text is reported again if it returns.
        reportedCompanyNumber().reset();
        return;
    }
    AktuelleFirmennummer = 1;
    reportInvalidCompanyNumber(stored);
}

} // namespace Globales
