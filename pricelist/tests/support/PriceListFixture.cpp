/*
 * Fills the test database with price-list entries, customers and service lines, and returns the
 * new row's ID. The key values are inserted after the caller's columns are copied, so they replace
 * a column of the same name. Customers come before their lines, which need the customer's ID.
 */
#include "pricelist/tests/support/PriceListFixture.h"

qint64 PriceListFixture::addEntry(const QString& lnr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("LNR"), lnr);
    return addRow(QStringLiteral("PL"), QStringLiteral("ID"), values).toLongLong();
}

qint64 PriceListFixture::addCustomer(const QString& knr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KNR"), knr);
    // A name is only made up, as in "Kunde 100", when the caller gives none.
    if (!values.contains(QStringLiteral("Name1")))
        values.insert(QStringLiteral("Name1"), QString(QStringLiteral("Kunde ") + knr));
    return addRow(QStringLiteral("DS"), QStringLiteral("ID"), values).toLongLong();
}

qint64 PriceListFixture::addPlanned(qint64 customer, const QString& lnr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KundenNr"), customer);
    values.insert(QStringLiteral("LNR"), lnr);
    return addRow(QStringLiteral("DLSoll"), QStringLiteral("ID"), values).toLongLong();
}

qint64 PriceListFixture::addPerformed(qint64 customer, const QString& lnr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KundenNr"), customer);
    // Performed lines keep their number in LNRNr, planned ones in LNR.
    values.insert(QStringLiteral("LNRNr"), lnr);
    return addRow(QStringLiteral("DLIst"), QStringLiteral("ID"), values).toLongLong();
}

void PriceListFixture::setRegion(int land, int bundesland) {
    // Without a WHERE clause, this sets the region in every row of FS.
    exec(QStringLiteral("UPDATE FS SET Code_Land = %1, Code_Bundesland = %2;").arg(land).arg(bundesland));
}
