#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// Generates a year's performed services from the customers' plans: for each
// planned month due in the year a performed line of the planned service
// (DLIst, found by Soll_ID) and a month entry of that year (DLIstDetail)
// with the planned code, date, quantity and price; the planned month then
// carries the year in ISTErzeugtJahr.
//
// A planned month is taken when the run overwrites, or when it was last
// generated for an earlier year; a month never generated is taken only by a
// run that overwrites. An existing month entry is rewritten only by a run
// that overwrites and only while it is neither tariff-calculated nor
// invoiced.
//
// Every customer is generated in one transaction level on the connection
// the object was made for: a level of the caller's transaction when it
// holds one, otherwise a transaction of its own, so a run over all customers
// commits customer by customer and can be completed by running it again.
class ServiceGeneration {
public:
    explicit ServiceGeneration(Connection& connection);

    struct Request {
        int Jahr = 0;
        int LetztesMonat = 0; // months after it, and month 0
        qint64 KundenID = 0;
        bool Ueberschreiben = false;
        QStringList LNRs{}; // empty: all services of the customer
        // Without Ueberschreiben, a line found keeps its prices but takes the
        // planned service's number, running number, group, type and count
        // (the run over all customers does so).
        bool RefreshLineIdentity = false;
    };
    // Progress of a one-customer run: percent and the service number of the
    // planned month just processed.
    using RowProgress = std::function<void(int percent, const QString& lnr)>;
    // What a generation found and wrote.
    struct Counts {
        int monthsDue = 0;     // planned months due in the year (month 0 included)
        int monthsWritten = 0; // month entries added or rewritten
    };
    // Generates one customer; throws AppError, the customer's writes then
    // rolled back.
    Counts GenerateCustomer(const Request& request, const RowProgress& progress = {});

    // Progress of a run over all customers, after each customer; returning
    // false stops the run there.
    using CustomerProgress = std::function<bool(int done, int total, const QString& knr)>;
    struct BatchResult {
        int total = 0;            // customers to generate
        int done = 0;             // customers processed (failed ones included)
        int failed = 0;           // customers rolled back after an error (logged)
        int customersWritten = 0; // customers with a month entry added or rewritten
        Counts months{};          // over the customers generated
        bool cancelled = false;
        bool succeeded() const { return failed == 0 && !cancelled && done == total; }
    };
    // Every customer but those paying instalments only (billing kind 1 or
    // none), in customer-number order. A customer whose generation fails is
    // rolled back and logged; the run goes on with the next one.
    BatchResult GenerateAll(int jahr, bool ueberschreiben, const CustomerProgress& progress = {});

private:
    Connection& connection_;
};
