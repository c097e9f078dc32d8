#pragma once

#include <QString>
#include <memory>
#include <optional>

// Where the program keeps the passwords of the servers it talks to (SMTP,
// FTP, the MySQL appointment server): never in the settings file, so neither
// the settings export nor the options dialog's list shows them. The program
// uses the desktop keyring; tests install a double.
class PasswordStore {
public:
    virtual ~PasswordStore() = default;

    // The stored password; nullopt when none is stored.
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when it could not be stored (reported by the store).
    virtual bool write(const QString& key, const QString& password) = 0;
    virtual bool remove(const QString& key) = 0;

    // The store in use: the keyring store unless another was installed.
    static PasswordStore& current();
    // Installs a store; returns the one installed before (null for the default).
    static std::unique_ptr<PasswordStore> install(std::unique_ptr<PasswordStore> store);
};

namespace Globales {

// Whether a key of "Options\TextBox_Values" names a password
// ("SMTPServerPassword", "mySQLPasswort", "FTPPasswort").
bool IsPasswordKey(const QString& key);

// The password of a key, empty when none is stored. A password that an
// older version left in the settings file moves into the store on the way.
QString StoredPassword(const QString& key);
// Stores the password (an empty one removes it); false when that failed.
bool StorePassword(const QString& key, const QString& password);

} // namespace Globales
