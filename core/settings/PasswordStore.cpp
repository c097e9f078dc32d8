/*
 * Hands out the one password store of the process and moves passwords out of the settings file
 * into it. StoredPassword and StorePassword both go through current(), so an installed store takes
 * effect for both at once.
 */
#include "core/settings/PasswordStore.h"

#include "core/base/Registry.h"
#include "core/settings/KeyringPasswordStore.h"

#include <QStringList>

namespace {

// A static inside the function exists from its first use on, whatever the order in which other
// statics are built.
std::unique_ptr<PasswordStore>& installedPasswordStore() {
    static std::unique_ptr<PasswordStore> store;
    return store;
}

const QString kPasswordTextBoxes = QStringLiteral("Options\\TextBox_Values");

} // namespace

PasswordStore& PasswordStore::current() {
    std::unique_ptr<PasswordStore>& store = installedPasswordStore();
    if (!store)
        store = std::make_unique<KeyringPasswordStore>();
    return *store;
}

// Installing null brings the default back, because current() then creates a keyring store on its
// next call.
std::unique_ptr<PasswordStore> PasswordStore::install(std::unique_ptr<PasswordStore> store) {
    std::unique_ptr<PasswordStore> previous = std::move(installedPasswordStore());
    installedPasswordStore() = std::move(store);
    return previous;
}

namespace Globales {

bool IsPasswordKey(const QString& key) {
    static const QStringList keys{QStringLiteral("SMTPServerPassword"), QStringLiteral("mySQLPasswort"),
                                  QStringLiteral("FTPPasswort")};
    return keys.contains(key, Qt::CaseInsensitive);
}

QString StoredPassword(const QString& key) {
    PasswordStore& store = PasswordStore::current();
    if (Registry::contains(kPasswordTextBoxes, key)) {
        // Left in clear text by an older version: into the store, out of the file.
        const QString password = Registry::value(kPasswordTextBoxes, key);
        // The settings entry goes only once the store has the password. If writing fails it stays,
        // the password is still returned, and the next call tries again.
        if (password.isEmpty() || store.write(key, password))
            Registry::remove(kPasswordTextBoxes, key);
        if (!password.isEmpty())
            return password;
    }
    return store.read(key).value_or(QString());
}

bool StorePassword(const QString& key, const QString& password) {
    PasswordStore& store = PasswordStore::current();
    // Removed first, because StoredPassword prefers an entry found here and would return it
    // instead of the new password.
    if (Registry::contains(kPasswordTextBoxes, key))
        Registry::remove(kPasswordTextBoxes, key);
    return password.isEmpty() ? store.remove(key) : store.write(key, password);
}

} // namespace Globales
