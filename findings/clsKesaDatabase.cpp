/*
 * Opens the optional manufacturer catalogue on construction and keeps two cases apart: an absent
 * file sets missing_ and is logged, an unreadable one leaves its reason with the reader.
 */
#include "findings/clsKesaDatabase.h"

#include "core/base/AppPath.h"
#include "core/ui/ShowMessage.h"

#include <QDir>
#include <QFileInfo>

clsKesaDatabase::clsKesaDatabase() : clsKesaDatabase(DefaultPath()) {}

clsKesaDatabase::clsKesaDatabase(const QString& path) {
    // Tested before Open, so that an absent file does not turn into a reader error.
    if (!QFileInfo::exists(path)) {
        missing_ = true;
        Globales::WriteLog(QStringLiteral("Kein Herstellerkatalog: %1").arg(QDir::toNativeSeparators(path)), 4);
        return;
    }
    reader_.Open(path); // a file that cannot be read: its reader says why (Reader().Error())
}

QString clsKesaDatabase::DefaultPath() {
    return QDir(Globales::AppPath()).filePath(QStringLiteral("RvAnlagen.mdb"));
}
