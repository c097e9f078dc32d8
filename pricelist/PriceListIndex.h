#pragma once

#include "pricelist/PriceListEntry.h"

#include <QHash>
#include <QString>
#include <vector>

class Connection;

// Every entry of table PL in memory, found by ID, by service number (the
// entry with the lowest ID where a number is kept twice) and by letter code
// (case-insensitive, as the database compares). A firm keeps a few hundred to
// a few thousand entries; reading them takes milliseconds, a lookup no SQL.
class PriceListIndex {
public:
    // Reads the entries on the connection; throws AppError when it cannot.
    void load(Connection& connection);

    int size() const { return int(entries_.size()); }
    const PriceListEntry& at(int index) const { return entries_[size_t(index)]; }
    // The index of an entry; -1 when there is none.
    int indexOfId(qint64 id) const { return byId_.value(id, -1); }
    int indexOfNumber(const QString& lnr) const;
    // By the order of the list (Gruppe, LNR) where a code is kept twice.
    int indexOfCodeInListOrder(const QString& code) const;
    // By ID where a code is kept twice.
    int indexOfCodeById(const QString& code) const;

private:
    std::vector<PriceListEntry> entries_; // by ID
    QHash<qint64, int> byId_;
    QHash<QString, int> byNumber_;
    QHash<QString, int> byCodeListOrder_;
    QHash<QString, int> byCodeId_;
};
