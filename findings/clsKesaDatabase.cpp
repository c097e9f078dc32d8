#include "findings/clsKesaDatabase.h"

#include "core/base/AppPath.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"

#include <QDir>
#include <QFileInfo>

clsKesaDatabase::clsKesaDatabase() : clsKesaDatabase(DefaultPath()) {}

clsKesaDatabase::clsKesaDatabase(const QString& path) {
    if (!QFileInfo::exists(path)) {
        missing_ = true;
        Globales::WriteLog(QStringLiteral("Kein Herstellerkatalog: %1").arg(QDir::toNativeSeparators(path)), 4);
        return;
    }
    if (!reader_.Open(path))
        clsErrHandler::Report(clsErrObject{.Number = -1, .Description = reader_.Error(),
                                           .Source = QStringLiteral("clsKesaDatabase")});
}

QString clsKesaDatabase::DefaultPath() {
    return QDir(Globales::AppPath()).filePath(QStringLiteral("RvAnlagen.mdb"));
}
