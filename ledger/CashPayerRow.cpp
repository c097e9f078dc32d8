#include "ledger/CashPayerRow.h"

#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/RowInserter.h"

namespace CashPayerRow {

namespace {
constexpr int kReceiptWidth = 15;
}

qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag) {
    try {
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
