#pragma once

#include "bench/firm/BenchFirm.h"
#include "testsupport/TestEnvironment.h"

#include <QString>

class DatabaseFile;

// The services side of the benchmark firm: its customers on the twenty
// tours of the benchmark firm (with their dates), a price list, the planned
// services of every customer with their months, the performed services of
// one year, and customers who pay flat rates (some of them depending on
// another customer). The price list, the tariff and the billing benchmarks
// build on it. Rows go in by bulk SQL, each table in one transaction.
namespace BenchServices {

struct Size {
    int customers = BenchFirm::Customers();
    int priceList = 2000;
    int plannedPerCustomer = 10;  // 200,000 planned lines
    int monthsPerLine = 4;        // 800,000 planned months
    bool performed = true;        // a year of performed lines and months like the plan
    int year = 2026;              // of the performed services
    int flatRateCustomers = customers / 4; // AbrechArt 1 or 2 with a JahresPauschale
    int bundesland = 1;           // the firm's federal state (Wien)

    int plannedLines() const { return customers * plannedPerCustomer; }
};

// The company database of a firm of that size, built once and kept in the
// folder $RUVOL_BENCH_FIRMS (default: the temporary folder,
// "ruvol-bench-firms"); the name carries the size, the program version and
// the generator's revision. Aborts the benchmark when it cannot be built.
QString Ensure(const Size& size);

// Raised whenever what Ensure builds changes, so that kept firms are built anew.
constexpr int kRevision = 2;

// Fills a company database that holds the firm's customers (IDs 1 to
// size.customers) with the services side of the firm.
void Fill(DatabaseFile& file, const Size& size);

// Copies a kept firm into the program folder as company 1, so that a
// benchmark can change it.
void InstallAsCompany(const QString& firm);

// The firm of the default size with the test environment its benchmarks run
// in, made on first use and kept for the whole benchmark program.
struct DefaultFirm {
    TestEnvironment env;
    QString firm;
    DefaultFirm();
};
DefaultFirm& SharedDefaultFirm();

} // namespace BenchServices
