#pragma once

#include "core/settings/PasswordStore.h"

class PasswordFile;

// Passwords in the desktop keyring (QtKeychain), under the service
// "Ruvol7100". When no keyring service answers, the passwords go to the
// owner-only file beside the settings instead, with a warning in the log.
class KeyringPasswordStore final : public PasswordStore {
public:
    KeyringPasswordStore();
    ~KeyringPasswordStore() override;

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& password) override;
    bool remove(const QString& key) override;

private:
    // The file store, once the keyring has failed.
    PasswordFile& fallback(const QString& reason);

    std::unique_ptr<PasswordFile> fallback_;
};
