/*
 * Keeps the passwords in a map under lower-cased keys, so reading, writing and removing meet the
 * same entry however the key is spelled.
 */
#include "testsupport/MemoryPasswordStore.h"

std::optional<QString> MemoryPasswordStore::read(const QString& key) {
    const auto found = entries_.constFind(key.toLower());
    if (found == entries_.cend())
        return std::nullopt;
    return *found;
}

bool MemoryPasswordStore::write(const QString& key, const QString& password) {
    entries_.insert(key.toLower(), password);
    return true;
}

bool MemoryPasswordStore::remove(const QString& key) {
    entries_.remove(key.toLower());
    return true;
}
