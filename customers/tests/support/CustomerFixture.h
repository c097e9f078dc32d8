#pragma once

#include "reference/tests/support/ReferenceFixture.h"

#include <QVariant>
#include <QVariantMap>
#include <memory>

class clsDatabase;

// The program's own company database (company 1) for tests of the customer
// master and the subsystems above it, with helpers that add customers and
// their info lines.
class CustomerFixture : public ReferenceFixture {
protected:
    // Inserts a customer with the given number and name; further columns by
    // name. Returns its ID.
    long addCustomer(const QString& knr, const QString& name1, const QVariantMap& columns = {});
    // Inserts an info line; returns its row id.
    qint64 addInfoLine(long customerId, int nr, const QString& text, const QVariantMap& columns = {});
};
