#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// An ordered list of device records, each optionally under a text key.
template <typename Record> class ZivRecordList {
public:
    using Pointer = std::shared_ptr<Record>;

    int Count() const { return static_cast<int>(records_.size()); }
    // 1-based, as the collection it stands for; null when out of range.
    Pointer Item(int index) const {
        return index >= 1 && index <= Count() ? records_[static_cast<size_t>(index - 1)] : nullptr;
    }
    Pointer Item(const QString& key) const { return keys_.value(key); }
    void Remove(int index) {
        if (const Pointer record = Item(index)) {
            eraseKeyOf(record);
            records_.erase(records_.begin() + (index - 1));
        }
    }
    void Remove(const QString& key) {
        const Pointer record = keys_.value(key);
        for (auto it = records_.begin(); record && it != records_.end(); ++it)
            if (*it == record) {
                records_.erase(it);
                break;
            }
        keys_.remove(key);
    }

    auto begin() const { return records_.cbegin(); }
    auto end() const { return records_.cend(); }

protected:
    // Appends a record, under the key when it is not empty; a key already in
    // use is refused (the record is not appended) and null returned.
    Pointer append(Pointer record, const QString& key) {
        if (!key.isEmpty()) {
            if (keys_.contains(key))
                return nullptr;
            keys_.insert(key, record);
        }
        records_.push_back(record);
        return record;
    }

private:
    void eraseKeyOf(const Pointer& record) {
        for (auto it = keys_.begin(); it != keys_.end(); ++it)
            if (it.value() == record) {
                keys_.erase(it);
                return;
            }
    }

    std::vector<Pointer> records_;
    QHash<QString, Pointer> keys_;
};
