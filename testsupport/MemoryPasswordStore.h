#pragma once

#include "core/settings/PasswordStore.h"

#include <QMap>

// The tests' password store: passwords in memory, nothing reaches a keyring.
class MemoryPasswordStore final : public PasswordStore {
public:
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& password) override;
    bool remove(const QString& key) override;

    const QMap<QString, QString>& entries() const { return entries_; }

private:
    QMap<QString, QString> entries_; // keys in lower case
};
