#include "pricelist/tests/support/PriceListFixture.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

QVariant PriceListFixture::addRow(const QString& table, const QString& key, const QVariantMap& values) {
    try {
        RecordsetPtr rs = db->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
                                                            QStringLiteral(" WHERE 1 = 0;"));
        rs->AddNew();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            rs->SetValue(it.key(), it.value());
        rs->Update();
        return key.isEmpty() ? QVariant() : rs->Value(key);
    } catch (const AppError& error) {
        ADD_FAILURE() << "adding to " << qPrintable(table) << ": " << error.what();
        return {};
    }
}

qint64 PriceListFixture::addEntry(const QString& lnr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("LNR"), lnr);
    return addRow(QStringLiteral("PL"), QStringLiteral("ID"), values).toLongLong();
}

qint64 PriceListFixture::addCustomer(const QString& knr, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KNR"), knr);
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
    values.insert(QStringLiteral("LNRNr"), lnr);
    return addRow(QStringLiteral("DLIst"), QStringLiteral("ID"), values).toLongLong();
}

void PriceListFixture::setRegion(int land, int bundesland) {
    exec(QStringLiteral("UPDATE FS SET Code_Land = %1, Code_Bundesland = %2;").arg(land).arg(bundesland));
}
