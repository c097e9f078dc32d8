#include "customers/tests/support/CustomerFixture.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"

namespace {

// Adds a row through an updatable recordset, so values keep their types.
QVariant addRow(clsDatabase& db, const QString& table, const QString& key, const QVariantMap& values) {
    try {
        RecordsetPtr rs = db.GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM ") + table +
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

} // namespace

long CustomerFixture::addCustomer(const QString& knr, const QString& name1, const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KNR"), knr);
    values.insert(QStringLiteral("Name1"), name1);
    return addRow(*db, QStringLiteral("DS"), QStringLiteral("ID"), values).toLongLong();
}

qint64 CustomerFixture::addInfoLine(long customerId, int nr, const QString& text,
                                    const QVariantMap& columns) {
    QVariantMap values = columns;
    values.insert(QStringLiteral("KundenNr"), QVariant::fromValue(customerId));
    values.insert(QStringLiteral("NR"), nr);
    values.insert(QStringLiteral("Text"), text);
    addRow(*db, QStringLiteral("DI"), QString(), values);
    return scalar(QStringLiteral("SELECT rowid FROM DI WHERE KundenNr = %1 AND NR = %2;")
                      .arg(customerId)
                      .arg(nr))
        .toLongLong();
}
