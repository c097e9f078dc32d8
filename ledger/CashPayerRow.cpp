#include "ledger/CashPayerRow.h"

#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/ValueReading.h"
#include "services/RowInserter.h"

#include <QVariant>
#include <cmath>

namespace CashPayerRow {

namespace {

constexpr int kReceiptWidth = 15;
constexpr qint32 kInvalidAmount = 5; // invalid procedure call
constexpr qint64 kBoundCents = qint64(HoechsterBetrag) * 100;

bool withinBounds(Cents amount) {
    return !amount.isNegative() && amount.cents() < kBoundCents;
}

} // namespace

QString BetragNichtMoeglich(double euros) {
    if (std::isfinite(euros) && euros >= 0 && euros < HoechsterBetrag)
        return {};
    return QStringLiteral("ist nicht möglich (0,00 bis unter %1)")
        .arg(Globales::Format(HoechsterBetrag, QStringLiteral("#,##0.00")));
}

TypedAmount::Field BetragsFeld(const QString& name) {
    return {.name = name, .decimals = 2, .min = 0, .max = double(kBoundCents - 1) / 100};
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
    // Within the bounds once rounded: 99,999.996 is 100,000.00.
    if (BetragNichtMoeglich(*euros).isEmpty()) {
        const Cents amount = Cents::fromAmount(*euros);
        if (withinBounds(amount))
            return {.betrag = amount};
    }
    const QString shown = std::isfinite(*euros) && std::fabs(*euros) < 1e15
                              ? Globales::Format(*euros, QStringLiteral("#,##0.00"))
                              : QString::number(*euros, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    return {.fehler =
                QStringLiteral("Betrag ") + shown + QLatin1Char(' ') + BetragNichtMoeglich(HoechsterBetrag)};
}

qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag) {
    try {
        if (!withinBounds(betrag))
            throw AppError(kInvalidAmount,
                           QStringLiteral("Der Barzahlungsbetrag %1 EUR ").arg(betrag.toPlainText()) +
                               BetragNichtMoeglich(betrag.toDouble()) + QLatin1Char('.'),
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
    clsDatabase db;
    if (!db.IsOpen())
        return 0;
    return Add(db.GetConnection(), belegNr, kundenId, geselleId, datum, betrag);
}

} // namespace CashPayerRow
