#include "core/util/OwnTemporaryFiles.h"

#include "core/util/LocalProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

namespace {

const QString kMark = QStringLiteral(".ruvoltmp-");

// "<anything>.ruvoltmp-<host>-<pid>-<serial>", optionally followed by the
// name of a journal file SQLite kept beside it.
const QRegularExpression& ourName() {
    static const QRegularExpression pattern(
        QStringLiteral("\\.ruvoltmp-(.+)-(\\d+)-(\\d+)(-wal|-shm|-journal)?$"));
    return pattern;
}

QString ownSuffix() {
    static std::atomic<int> serial{0};
    return kMark + LocalProcess::hostName() + QLatin1Char('-') + QString::number(LocalProcess::id()) +
           QLatin1Char('-') + QString::number(++serial);
}

} // namespace

namespace OwnTemporaryFiles {

QString beside(const QString& target, const QString& purpose) {
    return target + QLatin1Char('.') + purpose + ownSuffix();
}

QString makeFolderIn(const QString& folder, const QString& purpose) {
    const QString path = QDir(folder).absoluteFilePath(QLatin1Char('.') + purpose + ownSuffix());
    return QDir().mkpath(path) ? path : QString();
}

bool isOurs(const QString& path) {
    for (const QString& part : QDir::fromNativeSeparators(path).split(QLatin1Char('/')))
        if (ourName().match(part).hasMatch())
            return true;
    return false;
}

int clearStale(const QString& folder) {
    int removed = 0;
    const QString here = LocalProcess::hostName();
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        const QRegularExpressionMatch match = ourName().match(info.fileName());
        if (!match.hasMatch())
            continue;
        const bool ownEnded =
            match.captured(1) == here && !LocalProcess::runs(match.captured(2).toLongLong());
        if (!ownEnded && info.lastModified().toUTC() > twoDaysAgo)
            continue;
        const bool gone = info.isDir() && !info.isSymLink()
                              ? QDir(info.absoluteFilePath()).removeRecursively()
                              : QFile::remove(info.absoluteFilePath());
        if (gone)
            ++removed;
    }
    return removed;
}

} // namespace OwnTemporaryFiles
