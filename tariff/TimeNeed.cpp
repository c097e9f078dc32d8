/*
 * Works out the times of one customer's plan in three stages that build on each other: month
 * entries, planned services, then the twelve monthly totals in DS. The entries are read into
 * memory first, then priced in time through the two price lists of the context and written back.
 * The monthly totals are summed by the database from the rows just written, so that query must
 * stay behind the updates. All of it is one transaction, committed at the very end.
 */
#include "tariff/TimeNeed.h"

#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "services/SqlValue.h"
#include "tariff/TariffContext.h"

#include <QHash>
#include <cmath>

namespace TimeNeed {
namespace {

// Halves go away from zero: 0.125 becomes 0.13.
double roundedTo2(double value) {
    return std::round(value * 100.0) / 100.0;
}

struct MonthEntry {
    qint64 sollId = 0;
    qint64 detailId = 0;
    qint64 plId = 0;
    QString lnr;
    QString code;
    double z1 = 0;
};

} // namespace

void Calculate(clsDatabase& db, TariffContext& context, qint64 kundeId) {
    Connection& connection = db.GetConnection();
    TransactionScope transaction(connection);
    const QString customer = SqlValue::Whole(kundeId);
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT Ortsklasse, ZeitBasis FROM DS WHERE ID = ") +
                                          customer + QLatin1Char(';'));
    if (row->Eof())
        return;
    // A customer without a location class counts as class 1.
    int klasse = row->Value(0).isNull() ? 1 : row->Value(0).toInt();
    const double zeitBasis = row->Value(1).toDouble();
    clsPL& service = context.servicePL();
    clsPL& codes = context.codePL();
    service.Ortsklasse(klasse);
    klasse = row->Value(0).isNull() ? 1 : row->Value(0).toInt();
    codes.Ortsklasse(klasse);

    QList<MonthEntry> entries;
    RecordsetPtr rows = connection.Execute(
        QStringLiteral("SELECT DLSoll.ID, DLSollDetail.ID_DLSollDetail, DLSoll.PL_ID, DLSoll.LNR, "
                       "DLSollDetail.SollVorgabe, DLSoll.Z1 FROM DLSoll INNER JOIN DLSollDetail ON "
                       "DLSoll.ID = DLSollDetail.ID_DLSoll WHERE DLSoll.KundenNr = ") +
        customer + QStringLiteral(" ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, DLSollDetail.Monat;"));
    for (; !rows->Eof(); rows->MoveNext())
        entries.append({rows->Value(0).toLongLong(), rows->Value(1).toLongLong(), rows->Value(2).toLongLong(),
                        rows->Value(3).toString(), rows->Value(4).toString(), rows->Value(5).toDouble()});

    // The last month entry of a planned service gives its call-out time.
    QMap<qint64, double> callOuts; // by ID: the same order of writes in every run
    int units = 0;
    for (const MonthEntry& entry : std::as_const(entries)) {
        // A code such as "a" differs from its upper case and is skipped; "A", "0" and an empty
        // code pass.
        if (entry.code != entry.code.toUpper())
            continue; // not done: keeps the time it has
        // This also places the service price list on the entry whose times are read below, so it
        // has to come first.
        if (!context.PositionierePreisliste(entry.plId, entry.lnr))
            continue;
        bool number = false;
        // The units are the last two digits of the service number: "4012" gives 12.
        const int lastTwo = entry.lnr.right(2).toInt(&number);
        if (number)
            units = lastTwo; // otherwise those of the entry before
        double basis = service.ZeitBedarfBasis();
        double perUnit = service.ZeitBedarfZuschlag();
        // The ordinary sweep takes the service's time alone, a special sweep adds the code's time,
        // and any other code replaces it. With 10 + 2 per unit for the service, 5 + 1 for the code
        // and 3 units, that makes 16, 24 or 8.
        if (entry.code != context.KehrKennung) {
            if (!codes.GotoKennung(entry.code))
                continue;
            if (codes.SonderKehrung()) {
                basis += codes.ZeitBedarfBasis();
                perUnit += codes.ZeitBedarfZuschlag();
            } else {
                basis = codes.ZeitBedarfBasis();
                perUnit = codes.ZeitBedarfZuschlag();
            }
        }
        const double callOut = roundedTo2(basis + perUnit * units);
        // A later month replaces the value of an earlier one, which relies on the query's order by
        // month.
        callOuts.insert(entry.sollId, callOut);
        // The call-out time is rounded before it is multiplied by the quantity: 12.35 for two
        // gives 24.7.
        connection.Execute(
            QStringLiteral("UPDATE DLSollDetail SET ZeitBedarf = ") + SqlValue::Number(entry.z1 * callOut) +
            QStringLiteral(" WHERE ID_DLSollDetail = ") + SqlValue::Whole(entry.detailId) + QLatin1Char(';'));
    }
    // A service none of whose entries got a time is not in the map and keeps its old value.
    for (auto it = callOuts.cbegin(); it != callOuts.cend(); ++it)
        connection.Execute(QStringLiteral("UPDATE DLSoll SET ZeitBedarf = ") + SqlValue::Number(it.value()) +
                           QStringLiteral(" WHERE ID = ") + SqlValue::Whole(it.key()) + QLatin1Char(';'));

    double months[13] = {};
    bool planned[13] = {};
    // Entries skipped above are summed too, with the time they already had.
    RecordsetPtr sums = connection.Execute(
        QStringLiteral(
            "SELECT DLSollDetail.Monat, Sum(DLSollDetail.ZeitBedarf) FROM DLSoll INNER JOIN DLSollDetail "
            "ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DLSoll.KundenNr = ") +
        customer + QStringLiteral(" GROUP BY DLSollDetail.Monat;"));
    for (; !sums->Eof(); sums->MoveNext()) {
        const int monat = sums->Value(0).toInt();
        if (monat < 1 || monat > 12)
            continue;
        planned[monat] = true;
        // The fixed time is added once per month, not per entry: 5 with entries of 16 and 8 gives
        // 29. A month without entries gets 0, not 5.
        months[monat] = zeitBasis + sums->Value(1).toDouble();
    }
    QString sql = QStringLiteral("UPDATE DS SET ");
    // All twelve columns are written, so a month that has dropped out of the plan goes back to 0.
    for (int monat = 1; monat <= 12; ++monat)
        sql += QStringLiteral("ZeitBedarf%1 = ").arg(monat, 2, 10, QLatin1Char('0')) +
               SqlValue::Number(planned[monat] ? months[monat] : 0) +
               (monat < 12 ? QStringLiteral(", ") : QString());
    connection.Execute(sql + QStringLiteral(" WHERE ID = ") + customer + QLatin1Char(';'));
    transaction.commit();
}

} // namespace TimeNeed
