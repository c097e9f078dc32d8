/*
 * Gathers the folders the program writes to and has each one cleared once, adding up the removed
 * files.
 */
#include "core/tools/StaleTemporaryFiles.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Globales {

int ClearStaleTemporaryFiles() {
    // A set of cleaned paths, so a folder shared by several company databases is cleared once.
    QSet<QString> folders{QDir::cleanPath(AppPath())};
    for (int company = 0; company <= 99; ++company)
        folders.insert(QDir::cleanPath(QFileInfo(clsDatabase::CompanyDatabasePath(company)).absolutePath()));
    for (const QFileInfo& backup :
         QDir(AppPath()).entryInfoList({QStringLiteral("Sicherung *")}, QDir::Dirs | QDir::NoDotAndDotDot))
        folders.insert(backup.absoluteFilePath());
    int removed = 0;
    // Paths are built for company numbers 0 to 99 whether or not such a company exists, so missing
    // folders are passed over here.
    for (const QString& folder : std::as_const(folders))
        if (QFileInfo(folder).isDir())
            removed += OwnTemporaryFiles::clearStale(folder);
    return removed;
}

} // namespace Globales
