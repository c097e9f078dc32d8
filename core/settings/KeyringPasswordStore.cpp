/*
 * Reads, writes and removes passwords through asynchronous keyring jobs that are made to look
 * synchronous. Each operation tries the keyring until one finds it unusable; that operation is
 * then repeated on a password file, and later ones go straight there. The state that decides this
 * is fallback_, which stays set for the life of the object.
 */
#include "core/settings/KeyringPasswordStore.h"

#include "core/settings/PasswordFile.h"
#include "core/ui/ShowMessage.h"

#include <QDir>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString kKeyringService = QStringLiteral("Ruvol7100");

// Runs a keyring job to its end; the keyring answers through the event loop.
void runKeyringJob(QKeychain::Job& job) {
    // The jobs live on the caller's stack, so they must not delete themselves; the callers also
    // read error() after the loop has ended.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // User input waits until the job is done, so no click can start another action halfway
    // through.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Errors that mean the keyring itself is not there, as opposed to a missing entry.
bool keyringMissing(QKeychain::Error error) {
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}

} // namespace

KeyringPasswordStore::KeyringPasswordStore() = default;
KeyringPasswordStore::~KeyringPasswordStore() = default;

// Creates the file store on the first call and returns the same one afterwards, so the warning is
// logged once per object.
PasswordFile& KeyringPasswordStore::fallback(const QString& reason) {
    if (!fallback_) {
        fallback_ = std::make_unique<PasswordFile>(PasswordFile::DefaultPath());
        Globales::WriteLog(
            QStringLiteral("Kein Schlüsselbund verfügbar (%1): Passwörter werden in der nur für "
                           "den Benutzer lesbaren Datei \"%2\" gespeichert.")
                .arg(reason, QDir::toNativeSeparators(fallback_->path())),
            2);
    }
    return *fallback_;
}

std::optional<QString> KeyringPasswordStore::read(const QString& key) {
    if (fallback_)
        return fallback_->read(key);
    QKeychain::ReadPasswordJob job(kKeyringService);
    // Keys are lower-cased in all three operations, so "FTPPasswort" and "ftppasswort" name one
    // entry.
    job.setKey(key.toLower());
    runKeyringJob(job);
    if (job.error() == QKeychain::NoError)
        return job.textData();
    if (keyringMissing(job.error()))
        return fallback(job.errorString()).read(key);
    return std::nullopt;
}

bool KeyringPasswordStore::write(const QString& key, const QString& password) {
    if (fallback_)
        return fallback_->write(key, password);
    QKeychain::WritePasswordJob job(kKeyringService);
    job.setKey(key.toLower());
    job.setTextData(password);
    runKeyringJob(job);
    if (job.error() == QKeychain::NoError)
        return true;
    if (keyringMissing(job.error()))
        return fallback(job.errorString()).write(key, password);
    return false;
}

bool KeyringPasswordStore::remove(const QString& key) {
    if (fallback_)
        return fallback_->remove(key);
    QKeychain::DeletePasswordJob job(kKeyringService);
    job.setKey(key.toLower());
    runKeyringJob(job);
    // An entry that does not exist counts as removed, so removing twice succeeds both times.
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return true;
    if (keyringMissing(job.error()))
        return fallback(job.errorString()).remove(key);
    return false;
}
