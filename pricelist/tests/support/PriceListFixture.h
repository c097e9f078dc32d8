#pragma once

#include "reference/tests/support/ReferenceFixture.h"

#include <QVariantMap>

// The program's company database (company 1) for the price list's tests:
// entries, customers and the planned and performed services that use them.
class PriceListFixture : public ReferenceFixture {
protected:
    // Inserts a price-list entry with that number; further columns by name.
    // Returns its ID.
    qint64 addEntry(const QString& lnr, const QVariantMap& columns = {});
    qint64 addCustomer(const QString& knr, const QVariantMap& columns = {});
    // A planned or performed service line of a customer; returns its ID.
    qint64 addPlanned(qint64 customer, const QString& lnr, const QVariantMap& columns = {});
    qint64 addPerformed(qint64 customer, const QString& lnr, const QVariantMap& columns = {});
    // The firm's country and federal state.
    void setRegion(int land, int bundesland);
};
