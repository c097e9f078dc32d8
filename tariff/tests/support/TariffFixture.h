#pragma once

#include "services/tests/support/ServicesFixture.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

// A Wien firm (sweep letter "K") for the tariff's tests, with readable
// pictures of what a pricing wrote.
class TariffFixture : public ServicesFixture {
protected:
    TariffFixture();

    // A performed line of the customer with done, unpriced months of 2026
    // (month → code); returns the line's ID.
    qint64 addLine(qint64 customer, const QString& lnr, const QMap<int, QString>& months,
                   const QVariantMap& lineColumns = {}, const QVariantMap& monthColumns = {});
    // The customer's month rows as "LNR/lfdNr/month:code quantity×price=amount
    // +surcharge -discount" with the marks "d" done, "t" calculated,
    // "f" invoiced, in number, running number and month order.
    QString rows(qint64 customer);
    // The customer's stored priced lines as "LNR/lfdNr/month quantity×price=amount".
    QString stored(qint64 customer);
};
