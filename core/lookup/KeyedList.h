#pragma once

#include <QList>
#include <QString>

// An ordered collection whose entries carry a text key, as the criteria
// collections of the selection dialog and its callers keep them: entries stay
// in the order added, a key occurs once (compared without regard to case),
// and removing an absent key does nothing.
template <typename T> class KeyedList {
public:
    struct Entry {
        QString key;
        T value;
    };

    // False, adding nothing, when the key is taken.
    bool Add(const QString& key, const T& value) {
        if (Contains(key))
            return false;
        entries_.append({key, value});
        return true;
    }
    void Remove(const QString& key) {
        const int i = indexOf(key);
        if (i >= 0)
            entries_.removeAt(i);
    }
    bool Contains(const QString& key) const { return indexOf(key) >= 0; }
    const T* Find(const QString& key) const {
        const int i = indexOf(key);
        return i >= 0 ? &entries_[i].value : nullptr;
    }
    int Count() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.isEmpty(); }
    void Clear() { entries_.clear(); }
    const QList<Entry>& Entries() const { return entries_; }
    QList<T> Values() const {
        QList<T> values;
        for (const Entry& e : entries_)
            values.append(e.value);
        return values;
    }
    QStringList Keys() const {
        QStringList keys;
        for (const Entry& e : entries_)
            keys.append(e.key);
        return keys;
    }

private:
    int indexOf(const QString& key) const {
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QList<Entry> entries_;
};
