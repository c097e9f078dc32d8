/*
 * Keeps passwords in a small text file that is read whole and written whole. Each operation loads
 * the entries into a map anew, so nothing is cached between calls; write and remove then change
 * the map and save it. Keys are lower-cased on the way in and when looked up, which makes them
 * case-insensitive.
 */
#include "core/settings/PasswordFile.h"

#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/ui/ShowMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kPasswordFileOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void reportPasswordFileFailure(const QString& path) {
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Das Passwort konnte nicht in der Datei \"%1\" "
                                         "gespeichert werden.",
                                         "Impossibile salvare la password nel file \"%1\"."))
            .arg(QDir::toNativeSeparators(path)),
        16, QStringLiteral("Ruvol 7100"));
}

} // namespace

PasswordFile::PasswordFile(QString path) : path_(std::move(path)) {}

QString PasswordFile::DefaultPath() {
    return QFileInfo(Registry::fileName())
        .absoluteDir()
        .filePath(QStringLiteral("Ruvol7100-Passwoerter.dat"));
}

// A file that does not exist yet gives an empty map, so the first write needs no special case.
QMap<QString, QString> PasswordFile::load() const {
    QMap<QString, QString> entries;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        // Skips lines without a tab or with an empty key, among them the empty piece after the
        // last line break.
        if (tab <= 0)
            continue;
        // The password "abc" for "FTPPasswort" stands as "ftppasswort", a tab and "YWJj". If a key
        // occurs twice, the later line wins.
        entries.insert(QString::fromUtf8(line.left(tab)).toLower(),
                       QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1).trimmed())));
    }
    return entries;
}

bool PasswordFile::save(const QMap<QString, QString>& entries) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one on commit(), so a failed save
    // leaves the earlier passwords in place.
    QSaveFile file(path_);
    // Owner-only before the first byte is written, so no other user ever
    // sees a readable copy.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kPasswordFileOwnerOnly)) {
        file.cancelWriting();
        reportPasswordFileFailure(path_);
        return false;
    }
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        file.write(entry.key().toUtf8() + '\t' + entry.value().toUtf8().toBase64() + '\n');
    // QSaveFile remembers a failed write, so this one check also covers the write() calls in the
    // loop.
    if (!file.commit()) {
        reportPasswordFileFailure(path_);
        return false;
    }
    return QFile::setPermissions(path_, kPasswordFileOwnerOnly);
}

std::optional<QString> PasswordFile::read(const QString& key) {
    const QMap<QString, QString> entries = load();
    const auto found = entries.constFind(key.toLower());
    if (found == entries.cend())
        return std::nullopt;
    return *found;
}

bool PasswordFile::write(const QString& key, const QString& password) {
    QMap<QString, QString> entries = load();
    entries.insert(key.toLower(), password);
    return save(entries);
}

bool PasswordFile::remove(const QString& key) {
    QMap<QString, QString> entries = load();
    // With nothing to remove the file is not rewritten, and the call counts as success.
    if (entries.remove(key.toLower()) == 0)
        return true;
    return save(entries);
}
