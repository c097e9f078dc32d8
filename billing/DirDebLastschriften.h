#pragma once

#include "billing/DirDebLastschrift.h"

#include <deque>

// The debits of one order group in the order they were added. A debit stays
// where it is while more are added, so callers may hold on to it.
class DirDebLastschriften {
public:
    // The debtor name is cut to the 35 characters a name may have in the file;
    // the last argument is kept for the callers' sake and means nothing.
    DirDebLastschrift& Add(const QString& referenz, Cents betrag, int waehrung, const QString& zweck,
                           const QString& konto, const QString& name, const QString& kundennummer,
                           const QString& bankleitzahl, const QString& = {});
    int Count() const { return int(items_.size()); }
    // From 1, as the callers count.
    const DirDebLastschrift& Item(int index) const { return items_.at(std::size_t(index - 1)); }
    Cents Summe() const;
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

private:
    std::deque<DirDebLastschrift> items_;
};
