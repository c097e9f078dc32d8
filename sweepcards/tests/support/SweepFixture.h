#pragma once

#include "sweepcards/SweepArguments.h"
#include "tours/tests/support/TourFixture.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The company database for the tests of the sweep documents: customers on a
// tour, marked for the sweep documents, with their planned services.
class SweepFixture : public TourFixture {
protected:
    SweepFixture();

    // A customer on the fixture's tour; further columns by name.
    qint64 addSweepCustomer(const QString& knr, const QVariantMap& columns = {});
    // A card print of the year over every customer and month, with the
    // dialog's criterion.
    static SweepArguments cardArguments(const QString& formKey, int year = 2026);
    static QString dialogCriterion() { return QStringLiteral(" AND (DS.KehrkarteiDrucken=TRUE) "); }
    // The firm's user codes, in UserCode01 on; every other one cleared.
    void userCodes(const QList<int>& codes);

    qint64 tour = 0;
};
