#include "testsupport/SettingsOfItsOwn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kMadeBy = "RUVOL_SETTINGS_OF_ITS_OWN";

// The folder this process made, while it is there.
QTemporaryDir*& ownFolder() {
    static QTemporaryDir* folder = nullptr;
    return folder;
}

// Set by a parent that made its own folder and still holds it.
bool inheritedFromParent() {
    const QByteArray made = qgetenv(kMadeBy);
    return !made.isEmpty() && made == qgetenv("XDG_CONFIG_HOME") &&
           QDir(QString::fromLocal8Bit(made)).exists();
}

} // namespace

void UseSettingsOfItsOwn() {
    if (inheritedFromParent())
        return;
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("ruvol-settings-XXXXXX")));
    if (!folder.isValid()) {
        // Running on with the user's settings is what must never happen.
        std::fprintf(stderr, "no temporary folder for the settings: %s\n", qPrintable(folder.errorString()));
        std::exit(2);
    }
    ownFolder() = &folder;
    const QByteArray path = QFile::encodeName(folder.path());
    qputenv("XDG_CONFIG_HOME", path);
    qputenv(kMadeBy, path);
}

void RemoveSettingsOfItsOwn() {
    if (ownFolder())
        ownFolder()->remove();
}
