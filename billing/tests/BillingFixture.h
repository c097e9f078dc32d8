#pragma once

#include "billing/clsFakturierung.h"
#include "ledger/tests/support/LedgerFixture.h"

#include <QDate>
#include <functional>

// A company with customers, priced performed services and the firm values
// of a billing run; runs the billing on the test's database.
class BillingFixture : public LedgerFixture {
public:
    struct Month {
        int jahr = 2025;
        int monat = 1;
        double betrag = 0;
        QVariantMap columns{}; // further DLIstDetail columns (Datum, HauptGebuehr, Teiler, Z1, ...)
    };

protected:
    static inline const QDate kRechnungsdatum{2026, 3, 2};

    BillingFixture();

    // The firm settings row: columns by name.
    void setFirm(const QVariantMap& columns);
    // A customer billed up to (faktJahr, faktMonat) and calculated up to
    // 2025/12 unless the columns say otherwise.
    long customer(const QString& knr, const QVariantMap& columns = {});

    // A performed service with its performed, calculated, unbilled months;
    // returns DLIst.ID.
    qint64 service(long customer, const QString& lnr, const QList<Month>& months, const QVariantMap& columns = {});

    // The usual settings of a run: all customers, bank 1, journal 7, the
    // invoice date above.
    static void usualSettings(clsFakturierung& run);
    // Removes customers, services, invoices and bookings, for cases of a
    // table that each start afresh.
    void clearCompany();

    using Setup = std::function<void(clsFakturierung&)>;
    // Runs the billing with the usual settings, changed by setup.
    void bill(const Setup& setup = {}, bool immerFakturieren = false);

    // The first column of each row, joined by blanks.
    QString column(const QString& sql);
    void expectLedgerConsistent();
};
