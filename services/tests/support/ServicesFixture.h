#pragma once

#include "pricelist/tests/support/PriceListFixture.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// The company database for the tests of the services and the subsystems
// above them: customers with planned services and their months, and a
// readable picture of a customer's performed services.
class ServicesFixture : public PriceListFixture {
protected:
    ServicesFixture();

    // A planned service of the customer with its months (month → code), all
    // with the same interval and start year. Returns DLSoll.ID.
    qint64 addPlan(qint64 customer, const QString& lnr, const QMap<int, QString>& months, int intervall = 1,
                   int startJahr = 2020, const QVariantMap& columns = {});
    // One planned month; returns its key.
    qint64 addPlannedMonth(qint64 sollId, int monat, const QString& code, const QVariantMap& columns = {});
    // A performed line and one month entry of it; returns the entry's key.
    qint64 addPerformedMonth(qint64 lineId, int jahr, int monat, const QString& code,
                             const QVariantMap& columns = {});

    // The customer's performed months of a year as "LNR/month:code" items in
    // service-number and month order, e.g. "1010/3:K 1010/6:k"; a done entry
    // is marked "+" after its code, a calculated one "t", an invoiced one "f".
    QString performed(qint64 customer, int jahr);
    qint64 count(const QString& table, const QString& where = QString());
};
