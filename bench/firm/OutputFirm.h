#pragma once

#include <QString>

// The firm of the invoice output after a billing run: the benchmark firm of
// 20,000 customers with 100,000 older invoices, printed, and 20,000 new ones
// of ten lines (numbers above 100,000), not printed; customers A4 (even ID)
// or slip (odd), every one lagging behind his calculated month. The invoice
// output and the remote-print benchmarks run on it.
namespace OutputFirm {

// The firm's customers (BenchFirm::Customers()), its older invoices (five
// per customer) and its new ones (one per customer).
int Customers();
int Older();
int New();
// The new invoices' numbers follow this one, whatever the firm's size.
constexpr int kLastOlder = 100000;

// The kept firm, built on first use (BenchFirm::BuildOnce).
QString Ensure();

} // namespace OutputFirm
