/*
 * Runs two queries per customer, one for the grid of services and one for the due count, and
 * combines their results into a number of cards. Each statement is built on first use and then run
 * again with the next customer's values.
 */
#include "sweepcards/StandardCardServices.h"

#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepSql.h"

StandardCardServices::StandardCardServices(Connection& connection, const SweepArguments& a)
    : connection_(connection), a_(a) {}

StandardCardServices::~StandardCardServices() = default;

ServiceCrosstab StandardCardServices::Crosstab(qint64 customerId, const QString& knr) {
    // The year and the exclusion condition go into the SQL text here, so a later change of the
    // arguments has no effect on this object.
    if (!crosstabRows_)
        crosstabRows_ = std::make_unique<BoundStatement>(
            connection_, SweepSql::StandardCrosstabRows(a_.iJahr, a_.strLNR, Globales::AktuelleSprache == 1));
    crosstabRows_->query(customerId, knr);
    return ServiceCrosstab::Pivot(*crosstabRows_);
}

int StandardCardServices::DueCount(qint64 customerId, const QString& knr) {
    // An empty condition leaves the excluded services in the count, while the crosstab still omits
    // them.
    if (!dueServices_)
        dueServices_ = std::make_unique<BoundStatement>(
            connection_, SweepSql::DueServices(a_.iJahr, a_.optCountAlleLeistungen ? QString() : a_.strLNR));
    int count = 0;
    for (dueServices_->query(customerId, knr); dueServices_->next();)
        ++count;
    return count;
}

int StandardCardServices::Cards(qint64 customerId, const QString& knr, int rows) {
    return Cards(DueCount(customerId, knr), Crosstab(customerId, knr), rows);
}

// For callers that already hold the count and the crosstab, so that neither query runs twice.
int StandardCardServices::Cards(int dueCount, const ServiceCrosstab& crosstab, int rows) {
    return CardSpread::Cards(dueCount, crosstab.columnCount(), rows);
}
