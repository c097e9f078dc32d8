#pragma once

class clsDatabase;

// Changing a customer's billing mode (0 detailed, 1 instalments, 2
// instalments with a final settlement) together with its performed
// services, in one transaction.
namespace CustomerConversion {

struct Request {
    long customerId = 0;
    int previousMode = 0;
    int mode = 0;
    int instalments = 0; // per year; must be above 0 for modes 1 and 2
    double flatAmount = 0.0;
    int billedYear = 0;  // FaktJahr
    int billedMonth = 0; // FaktMonat
};

// The year and month after which the performed services are rebuilt: the
// year after a fully billed year from month 0, the current year when nothing
// was billed, else the billed year and month.
struct Point {
    int year = 0;
    int month = 0;
};
Point RegenerationPoint(int billedYear, int billedMonth, int currentYear);

// Writes the mode, the number of instalments and the flat amount and
// converts the services: to mode 0 (and to mode 2 from mode 0) the
// services are regenerated from the plan, to mode 1 the unbilled performed
// services' detail lines are removed. True when everything was done; on
// false nothing was changed. Errors are reported.
bool Convert(clsDatabase& db, const Request& request);

} // namespace CustomerConversion
