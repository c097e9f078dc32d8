#pragma once

#include <QString>

// The firm of the invoice output after a billing run: the benchmark firm of
// 20,000 customers with 100,000 older invoices, printed, and 20,000 new ones
// of ten lines (numbers above 100,000), not printed; customers A4 (even ID)
// or slip (odd), every one lagging behind his calculated month. The invoice
// output and the remote-print benchmarks run on it.
namespace OutputFirm {

constexpr int kCustomers = 20000;
constexpr int kOlder = 100000;
constexpr int kNew = 20000;

// The kept firm, built on first use (BenchFirm::BuildOnce).
QString Ensure();

} // namespace OutputFirm
