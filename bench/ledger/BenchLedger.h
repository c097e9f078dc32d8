#pragma once

#include "bench/firm/BenchFirm.h"

#include <QString>

class DatabaseFile;

// The ledger history of the benchmark firm: five years of invoices, dunning
// fees, payments, cancellations and credits of every customer in the open
// items, the account sheet and the journal, consistent per customer except
// for a planted difference at one customer in a hundred, and a pending
// booking batch with its working copy. Rows go in by bulk SQL.
namespace BenchLedger {

struct Size {
    int customers = BenchFirm::Customers();
    int itemsPerCustomer = 15;       // 300,000 open items, two of each customer unsettled
    int batchLines = customers / 20; // the pending booking batch: 1,000
    int plantedEvery = 100;    // a customer in a hundred has a KT/OP difference
};

// The company database of a firm of that size (customers, installations and
// measurements of the firm generator, then the ledger), built once and kept
// like the firm's (see BenchFirm::Ensure).
QString Ensure(const Size& size);

constexpr int kRevision = 3;

// Fills the ledger tables of a company database holding customers 1 to
// size.customers (their Rechnungsformular is set: every fifth pays by
// direct debit).
void Fill(DatabaseFile& file, const Size& size);

// The customers with a planted difference: those whose ID modulo
// size.plantedEvery is this.
constexpr int kPlantedRemainder = 42;

} // namespace BenchLedger
