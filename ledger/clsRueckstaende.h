#pragma once

#include "core/util/InstanceList.h"
#include "ledger/clsRueckstand.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;

// The arrears or credit of many customers at once, computed in one step from
// their open items (not settled, not with the collection agency) so that an
// invoice, a list or an export shows it beside a new amount. A customer in
// credit shows his whole credit; a customer in debt what he owes from
// documents up to Datum. Each item's open amount is rounded to cents before
// it is summed.
//
// Entries are keyed by the customer's ID followed by "#" ("4711#"); Item
// also takes "#4711", and ItemByKundenID looks a customer up by number.
class clsRueckstaende {
public:
    clsRueckstaende();
    // Reads through the caller's connection (inside its transaction).
    explicit clsRueckstaende(Connection& connection);
    ~clsRueckstaende();

    // Adds an entry, under sKey when it is not empty; returns it.
    clsRueckstand* Add(const QString& Key, long KundenID, Cents SummeEUR, Cents SummeATS, const QString& sKey);
    // By 1-based index (a number) or key text; nullptr when there is none.
    clsRueckstand* Item(const QVariant& indexOrKey) const;
    clsRueckstand* ItemByKundenID(long kundenId) const;
    int Count() const { return int(entries_.size()); }
    void Remove(const QVariant& indexOrKey);

    // The entries in order, for iteration.
    QList<clsRueckstand*> entries() const;

    // Replaces the entries by the balances of the open items; statements
    // that fail are shown and the rest goes on.
    void Initialize();

    // The last document date that counts for arrears; invalid: today.
    void Datum(const QDate& datum) { datum_ = datum; }
    QDate Datum() const { return datum_; }

    // The customers looked at: an SQL condition of the program's own
    // callers beginning with "AND" (empty: all), or, set by the typed
    // members, customer IDs or a customer-number range whose values are bound.
    void Kundenselektion(const QString& condition);
    void KundenselektionIDs(const QList<long>& customerIds);
    // Compared as text; an empty bound leaves that end open.
    void KundenselektionKNR(const QString& von, const QString& bis);

private:
    struct Entry {
        QString key; // empty: added without a key
        std::unique_ptr<clsRueckstand> value;
    };
    int indexOf(const QVariant& indexOrKey) const;
    void reindexFrom(size_t first);
    QString selectionCondition() const;

    InstanceRegistration registration_;
    Connection* connection_ = nullptr;
    std::vector<Entry> entries_;
    // Each key's first entry: a run looks up every customer it bills, so a
    // scan per look-up would grow with the square of the firm.
    QHash<QString, int> indexByKey_;
    QDate datum_;
    QString conditionText_;
    QList<long> customerIds_;
    bool byIds_ = false;
    QString knrVon_;
    QString knrBis_;
    bool byRange_ = false;
};
