#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <utility>
#include <vector>

// A map of a bounded size that, when full, drops the entries used least
// recently (not all of them at once). Entries that may not be dropped yet
// (a statement in use) are skipped.
template <typename Value>
class LruCache {
public:
    explicit LruCache(int capacity) : capacity_(capacity) {}

    // The entry for key, now the most recently used; nullptr when there is none.
    Value* find(const QString& key) {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            return nullptr;
        recency_.splice(recency_.begin(), recency_, found->position);
        return &found->value;
    }

    // Adds (or replaces) the entry for key and returns the entries dropped to
    // make room, oldest first; canDrop(value) says whether an entry may go.
    template <typename CanDrop>
    std::vector<Value> insert(const QString& key, Value value, CanDrop canDrop) {
        std::vector<Value> dropped;
        if (Value* existing = find(key)) {
            dropped.push_back(std::exchange(*existing, std::move(value)));
            return dropped;
        }
        for (auto it = recency_.end(); entries_.size() >= capacity_ && it != recency_.begin();) {
            --it;
            const auto entry = entries_.find(*it);
            if (!canDrop(entry->value))
                continue;
            dropped.push_back(std::move(entry->value));
            entries_.erase(entry);
            it = recency_.erase(it);
        }
        recency_.push_front(key);
        entries_.insert(key, Entry{std::move(value), recency_.begin()});
        return dropped;
    }
    std::vector<Value> insert(const QString& key, Value value) {
        return insert(key, std::move(value), [](const Value&) { return true; });
    }

    // Removes every entry and returns them.
    std::vector<Value> takeAll() {
        std::vector<Value> all;
        all.reserve(entries_.size());
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            all.push_back(std::move(it->value));
        entries_.clear();
        recency_.clear();
        return all;
    }

    template <typename Visit>
    void forEach(Visit visit) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            visit(it->value);
    }

    qsizetype size() const { return entries_.size(); }
    qsizetype capacity() const { return capacity_; }

private:
    struct Entry {
        Value value;
        std::list<QString>::iterator position;
    };
    qsizetype capacity_;
    QHash<QString, Entry> entries_;
    std::list<QString> recency_; // most recently used first
};
