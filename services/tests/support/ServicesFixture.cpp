/*
 * Fills the service tables for tests and reads them back in short form. The add functions start
 * from a set of default column values, lay the caller's columns over them and insert the row
 * through the base fixture. Each returns the new key, which is what ties months to their line.
 */
#include "services/tests/support/ServicesFixture.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"

ServicesFixture::ServicesFixture() {
    exec(QStringLiteral("UPDATE FS SET KehrKennung = 'K', Abrechnungsjahr = 2026;"));
}

qint64 ServicesFixture::addPlan(qint64 customer, const QString& lnr, const QMap<int, QString>& months,
                                int intervall, int startJahr, const QVariantMap& columns) {
    QVariantMap values{{"Gruppe", 0}, {"lfdNr", 0},    {"Bauart", 0},
                       {"Z1", 1},     {"Zuschlag", 0}, {"Preis", 10.5}};
    // insert() replaces the value of a key already there, so the caller wins over the defaults: a
    // Preis of 12 takes the place of 10.5, and further columns are simply added.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    const qint64 id = addPlanned(customer, lnr, values);
    // An empty map gives a plan without months, and intervall and startJahr then have no effect;
    // addPlannedMonth() can add months with columns of their own.
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        addPlannedMonth(id, it.key(), it.value(), {{"Intervall", intervall}, {"Jahr", startJahr}});
    return id;
}

qint64 ServicesFixture::addPlannedMonth(qint64 sollId, int monat, const QString& code,
                                        const QVariantMap& columns) {
    QVariantMap values{
        {"ID_DLSOLL", sollId}, {"Monat", monat}, {"SollVorgabe", code}, {"Intervall", 1}, {"Jahr", 2020}};
    // This can replace even the values made from the parameters, such as Monat.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return addRow(QStringLiteral("DLSollDetail"), QStringLiteral("ID_DLSollDetail"), values).toLongLong();
}

qint64 ServicesFixture::addPerformedMonth(qint64 lineId, int jahr, int monat, const QString& code,
                                          const QVariantMap& columns) {
    // The three flags start as false, so an entry without further columns shows no mark in
    // performed().
    QVariantMap values{{"ID_DLIst", lineId},     {"Jahr", jahr},
                       {"Monat", monat},         {"IstVorgabe", code},
                       {"Durchgefuehrt", false}, {"Tarifberechnet", false},
                       {"Fakturiert", false},    {"Z1", 1}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return addRow(QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"), values).toLongLong();
}

QString ServicesFixture::performed(qint64 customer, int jahr) {
    // The key as last sort column keeps the order fixed when a month has two entries. Lines
    // without month entries drop out through the inner join.
    RecordsetPtr rows = db->GetConnection().Execute(
        QStringLiteral(
            "SELECT DLIst.LNRNr, DLIstDetail.Monat, DLIstDetail.IstVorgabe, DLIstDetail.Durchgefuehrt, "
            "DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert FROM DLIst INNER JOIN DLIstDetail ON "
            "DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = %1 AND DLIstDetail.Jahr = %2 "
            "ORDER BY DLIst.LNRNr, DLIstDetail.Monat, DLIstDetail.ID_DLDetail;")
            .arg(customer)
            .arg(jahr));
    QStringList items;
    for (; !rows->Eof(); rows->MoveNext())
        items << rows->Value(0).toString() + QLatin1Char('/') + rows->Value(1).toString() + QLatin1Char(':') +
                     rows->Value(2).toString() + (rows->Value(3).toBool() ? QStringLiteral("+") : QString()) +
                     (rows->Value(4).toBool() ? QStringLiteral("t") : QString()) +
                     (rows->Value(5).toBool() ? QStringLiteral("f") : QString());
    // Without entries this is an empty string, which tests compare with to show that nothing was
    // generated.
    return items.join(QLatin1Char(' '));
}

// where is put into the statement as it is, so it is written as SQL without the word WHERE.
qint64 ServicesFixture::count(const QString& table, const QString& where) {
    return scalar(QStringLiteral("SELECT Count(*) FROM ") + table +
                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QLatin1Char(';'))
        .toLongLong();
}
