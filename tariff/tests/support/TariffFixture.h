#pragma once

#include "services/tests/support/ServicesFixture.h"
#include "tariff/TariffOutcome.h"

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

    // The items of a picture (rows or stored) that start with the prefix.
    static QString itemsOf(const QString& items, const QString& prefix);

    // Prices the customer (with its dependants) for 2026 with a new engine:
    // permanent mode, or store mode over the plan or the performed months
    // not yet done. The engine's log and outcome are kept below.
    bool price(qint64 customer, bool permanent = true, int von = 1, int bis = 12, bool planned = true);
    QString priceLog;
    TariffOutcome priceOutcome = TariffOutcome::Failed;

    // One case in both modes: a customer with the months performed (done,
    // unpriced) after a permanent run, and one with them planned after a
    // store run over the plan; each gets the customer columns.
    struct BothModes {
        QString permanent;
        QString store;
    };
    BothModes priceBoth(const QString& knr, const QString& lnr, const QMap<int, QString>& months,
                        const QVariantMap& customer = {});

    // Lines priced in two runs, the later ones added after the first run,
    // against the same lines priced in one run: the pictures (rows) of a
    // customer for each, and its lines as "LNR/lfdNr" (with those left
    // without months). Each line gets its own running number.
    struct Line {
        QString lnr;
        QMap<int, QString> months;
        QVariantMap monthColumns{};
    };
    struct TwoRuns {
        QString twoRuns;
        QString oneRun;
        QString twoRunsLines;
        QString oneRunLines;
    };
    TwoRuns priceInTwoRuns(const QString& knr, const QList<Line>& first, const QList<Line>& later,
                           const QVariantMap& customer = {});
};
