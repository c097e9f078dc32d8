/*
 * Checks amounts and receipt numbers for the cash-payer batch and inserts its rows. Receipt
 * amounts are compared as whole cents against one pair of limits, which the typed field, the
 * reader of stored rows and the insert share, so that they accept the same range. Receipt numbers
 * go through one digit parser, from which the booked number, the yes/no test and the refusal text
 * are derived. The checks hand back a text or an empty result; the insert reports its error and
 * returns 0.
 */
#include "ledger/CashPayerRow.h"

#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "services/RowInserter.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace CashPayerRow {

namespace {

constexpr int kReceiptWidth = 15;
constexpr qint32 kInvalidAmount = 5; // invalid procedure call
// Exclusive limit: 100000.0 euros make 10000000 cents, so the largest receipt is 9999999 cents, or
// 99,999.99.
constexpr qint64 kBoundCents = qint64(HoechsterBetrag) * 100;
constexpr qint64 kLeastReceiptCents = 1;
// KT.BelegNr and Journal.Belegnummer are Long columns.
constexpr qint64 kLargestLedgerNumber = std::numeric_limits<qint32>::max();

bool isReceipt(Cents amount) {
    return amount.cents() >= kLeastReceiptCents && amount.cents() < kBoundCents;
}

// A text of digits only that the ledger's number columns hold.
std::optional<qint64> ledgerNumber(const QString& digits) {
    // Eighteen digits fit a qint64, so the conversion below cannot overflow. A longer text is
    // refused even if it only has leading zeros.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    // Compared with the ASCII digits because QChar::isDigit also accepts the digits of other
    // scripts. A sign or an inner blank fails here too.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 number = digits.toLongLong();
    if (number > kLargestLedgerNumber)
        return std::nullopt;
    return number;
}

QString notPossible(qint64 leastCents) {
    return QStringLiteral("ist nicht möglich (%1 bis unter %2)")
        .arg(Globales::Format(double(leastCents) / 100, QStringLiteral("#,##0.00")),
             Globales::Format(HoechsterBetrag, QStringLiteral("#,##0.00")));
}

} // namespace

QString BetragNichtMoeglich(double euros) {
    // Tests the unrounded value: 99999.996 passes here although it rounds to 100,000.00, so
    // GespeicherterBetrag checks the cents again.
    if (std::isfinite(euros) && euros >= 0 && euros < HoechsterBetrag)
        return {};
    return notPossible(0);
}

TypedAmount::Field BetragsFeld(const QString& name) {
    return {.name = name,
            .decimals = 2,
            .min = double(kLeastReceiptCents) / 100,
            .max = double(kBoundCents - 1) / 100};
}

StoredAmount GespeicherterBetrag(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {.fehler = QStringLiteral("kein Betrag")};
    std::optional<double> euros;
    if (value.typeId() == QMetaType::QString) {
        euros = Globales::ReadNumberText(value.toString());
    } else {
        bool number = false;
        const double read = value.toDouble(&number);
        if (number)
            euros = read;
    }
    if (!euros)
        return {.fehler = QStringLiteral("Betrag \"%1\" ist keine Zahl").arg(value.toString().left(40))};
    // Within the bounds once rounded: 99,999.996 is 100,000.00, 0,004 is 0,00.
    if (BetragNichtMoeglich(*euros).isEmpty()) {
        // Converted only after the range test, so that no infinite or huge value reaches the
        // conversion to cents.
        const Cents amount = Cents::fromAmount(*euros);
        if (isReceipt(amount))
            return {.betrag = amount};
    }
    // NaN, infinities and values from 1e15 up are shown with six significant digits instead of
    // being written out in full.
    const QString shown = std::isfinite(*euros) && std::fabs(*euros) < 1e15
                              ? Globales::Format(*euros, QStringLiteral("#,##0.00"))
                              : QString::number(*euros, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    return {.fehler = QStringLiteral("Betrag ") + shown + QLatin1Char(' ') + notPossible(kLeastReceiptCents)};
}

// A 0 may also come from a typed "0" or "000"; IsLedgerReceiptNumber tells the two cases apart.
qint64 LedgerReceiptNumber(const QString& belegNr) {
    return ledgerNumber(belegNr.trimmed()).value_or(0);
}

bool IsLedgerReceiptNumber(const QString& belegNr) {
    return ledgerNumber(belegNr.trimmed()).has_value();
}

QString ReceiptNumberRefusal(const QString& belegNr) {
    const QString typed = belegNr.trimmed();
    // The optional is tested for presence, not for its value, so the number 0 counts as bookable.
    if (typed.isEmpty() || ledgerNumber(typed))
        return {};
    return LangText{
        "Die Belegnummer \"%1\" ist nicht möglich: Kundenkonto und Journal buchen nur Belegnummern "
        "aus Ziffern (höchstens %2).",
        "Il numero di ricevuta \"%1\" non è possibile: conto cliente e giornale registrano solo "
        "numeri di ricevuta composti da cifre (al massimo %2)."}
        .text()
        .arg(typed)
        .arg(kLargestLedgerNumber);
}

qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag) {
    // The refusal thrown here is caught below like an AppError from the insert. A caller inside a
    // transaction therefore gets no exception and has to test for 0 before it commits.
    try {
        if (!isReceipt(betrag))
            throw AppError(kInvalidAmount,
                           QStringLiteral("Der Barzahlungsbetrag %1 EUR ").arg(betrag.toPlainText()) +
                               notPossible(kLeastReceiptCents) + QLatin1Char('.'),
                           QStringLiteral("CashPayerRow"));
        RowInserter rows(connection, QStringLiteral("BarzahlerStapel"), QStringLiteral("ID"));
        return rows.insert({{"Belegnr", belegNr.left(kReceiptWidth)},
                            {"KundenID", qint64(kundenId)},
                            {"GeselleID", qint64(geselleId)},
                            {"Datum", datum.isValid() ? QVariant(datum) : QVariant()},
                            {"BetragEUR", betrag.toDouble()}});
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

qint64 Add(const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum, Cents betrag) {
    // Owns the connection used below, so it has to live until the insert has returned.
    clsDatabase db;
    if (!db.IsOpen())
        return 0;
    return Add(db.GetConnection(), belegNr, kundenId, geselleId, datum, betrag);
}

} // namespace CashPayerRow
