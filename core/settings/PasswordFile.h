#pragma once

#include "core/settings/PasswordStore.h"

#include <QMap>

// Passwords in a file that only its owner may read or write, for desktops
// without a keyring service. One line per key: the key, a tab and the
// password in Base64 (which only keeps line breaks out of the format).
class PasswordFile final : public PasswordStore {
public:
    explicit PasswordFile(QString path);

    // Beside the settings file: "Passwoerter.dat" in its folder.
    static QString DefaultPath();

    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& password) override;
    bool remove(const QString& key) override;

    const QString& path() const { return path_; }

private:
    QMap<QString, QString> load() const;
    bool save(const QMap<QString, QString>& entries);

    QString path_;
};
