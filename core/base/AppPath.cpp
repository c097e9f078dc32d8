/*
 * Works out the program folder anew on each call: a set override wins, then the executable's
 * folder, then the working directory while no application object exists.
 */
#include "core/base/AppPath.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridePath() {
    static QString path;
    return path;
}
} // namespace

namespace Globales {

QString AppPath() {
    if (!overridePath().isEmpty())
        return overridePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void SetAppPath(const QString& folder) {
    // cleanPath also drops a trailing separator.
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString AppFile(const QString& fileName) {
    return QDir(AppPath()).filePath(fileName);
}

} // namespace Globales
