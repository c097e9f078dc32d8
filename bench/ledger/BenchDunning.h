#pragma once

#include "bench/firm/BenchFirm.h"

#include <QString>

class DatabaseFile;

// What dunning needs of the benchmark firm beyond its ledger: the firm's
// dunning settings and a bank, customers that may be dunned, a dunning
// history (letters with their lines) behind the levels the unsettled items
// carry, and a last run's letters not printed yet.
namespace BenchDunning {

struct Size {
    int customers = BenchFirm::Customers();
    int dunnableEvery = 4;                     // a customer in four may be dunned: 5,000
    int unprintedLetters = customers * 3 / 20; // the last letter of the first customers with one: 3,000
};

// The ledger firm of that many customers (BenchLedger) with the dunning
// history, built once and kept like the other firms.
QString Ensure(const Size& size);

constexpr int kRevision = 1;

// Fills the dunning side of a company database that holds the ledger of
// BenchLedger (unsettled items at levels 0 to 5: customer c's at c % 6).
// Customer c has c % 6 letters, each listing both of his unsettled items,
// the j-th of level j dated 7 x j days after 1 October 2026; his date of
// last dunning is that of his last letter.
void Fill(DatabaseFile& file, const Size& size);

} // namespace BenchDunning
