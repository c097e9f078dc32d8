/*
 * Inserts customers and info lines for the tests; the named arguments are put into the map last
 * and so replace equal keys in the further columns.
 */
#include "customers/tests/support/CustomerFixture.h"

long CustomerFixture::addCustomer(const QString& knr, const QString& name1, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KNR"), knr);
    values.insert(QStringLiteral("Name1"), name1);
    return addRow(QStringLiteral("DS"), QStringLiteral("ID"), values).toLongLong();
}

qint64 CustomerFixture::addInfoLine(long customerId, int nr, const QString& text,
                                    const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KundenNr"), QVariant::fromValue(customerId));
    values.insert(QStringLiteral("NR"), nr);
    values.insert(QStringLiteral("Text"), text);
    addRow(QStringLiteral("DI"), QString(), values);
    // The row is found again by customer and line number, so this pair must be unique or the id of
    // another line may be returned.
    return scalar(QStringLiteral("SELECT rowid FROM DI WHERE KundenNr = %1 AND NR = %2;")
                      .arg(customerId)
                      .arg(nr))
        .toLongLong();
}
