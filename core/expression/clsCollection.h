#pragma once

#include "core/util/InstanceList.h"

#include <QList>
#include <QString>
#include <QVariant>

// A keyed collection that can report its keys: the items, and beside them
// the keys (each stored under itself at the item's position). Positions are
// 1-based; an index or key argument is a number (position) or a text (key,
// compared without regard to case). Errors are never raised: a bad key or
// position adds nothing, reading something absent gives Null.
class clsCollection {
public:
    struct Entry {
        QString key; // empty when stored without a key
        QVariant value;
    };

    clsCollection() : registration_(QStringLiteral("clsCollection")) {}

    // Adds the item (and its key to the keys) before or after the item at a
    // position or key; both may not be given. Returns false when nothing was
    // added (duplicate key, bad position).
    bool Add(const QVariant& item, const QVariant& key = {}, const QVariant& before = {},
             const QVariant& after = {});
    // The items in order, for enumeration.
    const QList<Entry>& Items() const { return items_; }
    QVariant Item(const QVariant& indexOrKey) const;
    // Removes the item stored under the key and adds the value at the end
    // under the same key; the keys are left as they are.
    void LetItem(const QString& key, const QVariant& value);
    // Replaces the value stored at the position or key in place.
    void SetItem(const QVariant& indexOrKey, const QVariant& value);
    void Remove(const QVariant& indexOrKey);
    void RemoveAll();
    // The key at that position of the keys (or stored under that key).
    QVariant Key(const QVariant& indexOrKey) const;
    int Count() const { return static_cast<int>(items_.size()); }

private:
    InstanceRegistration registration_;
    QList<Entry> items_;
    QList<Entry> keys_;
};
