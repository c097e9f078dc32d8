#pragma once

#include "sweepcards/ServiceCrosstab.h"

#include <QString>
#include <memory>

class BoundStatement;
class Connection;
struct SweepArguments;

// A customer's services on the standard cards and the number of cards they
// fill. The fronts and the register backs are counted by this one rule, so
// that each back lies behind the front of its own customer.
class StandardCardServices {
public:
    StandardCardServices(Connection& connection, const SweepArguments& a);
    ~StandardCardServices();
    StandardCardServices(const StandardCardServices&) = delete;
    StandardCardServices& operator=(const StandardCardServices&) = delete;

    // The crosstab of the customer's and its dependants' due services,
    // without the excluded ones.
    ServiceCrosstab Crosstab(qint64 customerId, const QString& knr);
    // The due services with an interval, the excluded ones counted when the
    // dialog says so.
    int DueCount(qint64 customerId, const QString& knr);
    // The cards of `rows` rows the customer gets: as many as the due count
    // asks for and as show every column of its crosstab.
    int Cards(qint64 customerId, const QString& knr, int rows);
    static int Cards(int dueCount, const ServiceCrosstab& crosstab, int rows);

private:
    Connection& connection_;
    const SweepArguments& a_;
    // Prepared with the first customer: the statements run for every one.
    std::unique_ptr<BoundStatement> crosstabRows_;
    std::unique_ptr<BoundStatement> dueServices_;
};
