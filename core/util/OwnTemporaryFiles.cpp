/*
 * Names, makes and removes temporary entries whose names tell which host and process made them.
 * The same suffix is written by suffixWith and read back by ourName, which isOurs and clearStale
 * use to recognise entries. Folders are created under random names with a retry on collision, and
 * removal goes one level deep, entry by entry, so that nothing is followed through a link.
 */
#include "core/util/OwnTemporaryFiles.h"

#include "core/util/FilePlacement.h"
#include "core/util/LocalProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// The pattern below repeats this mark and the order of host, process id and serial; change them
// together, or leftovers are no longer recognised.
const QString kMark = QStringLiteral(".ruvoltmp-");

// "<anything>.ruvoltmp-<host>-<pid>-<serial>", optionally followed by the
// name of a journal file SQLite kept beside it.
const QRegularExpression& ourName() {
    // The host part is greedy, so a host name may contain hyphens: ".ruvoltmp-my-pc-412-9-wal"
    // gives the host "my-pc" and the process 412.
    static const QRegularExpression pattern(
        QStringLiteral("\\.ruvoltmp-(.+)-(\\d+)-(\\d+)(-wal|-shm|-journal)?$"));
    return pattern;
}

QString suffixWith(const QString& serial) {
    return kMark + LocalProcess::hostName() + QLatin1Char('-') + QString::number(LocalProcess::id()) +
           QLatin1Char('-') + serial;
}

// A name nobody can tell in advance, so nobody can plant a link under it.
QString randomSuffix() {
    return suffixWith(QString::number(QRandomGenerator::system()->bounded(Q_UINT64_C(1) << 62)));
}

// mkdir(2) refuses a name that exists in any form, a link included; 0 or
// the error number.
int madeNew(const QString& path) {
    // An injected error number is returned as if the system had reported it, before anything is
    // created.
    if (const int error = FilePlacement::InjectedCreateError(path))
        return error;
#if defined(Q_OS_UNIX)
    // Mode 0700 is set by the creating call itself, so the folder is never open to other users,
    // not even briefly.
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
#else
    // exists() follows links and is false for a dangling one, hence the second test.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return EEXIST;
    return QDir().mkdir(path) ? 0 : EACCES;
#endif
}

} // namespace

namespace OwnTemporaryFiles {

QString beside(const QString& target, const QString& purpose) {
    return target + QLatin1Char('.') + purpose + randomSuffix();
}

QString makeFolderIn(const QString& folder, const QString& purpose, int* error) {
    int failure = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = QDir(folder).absoluteFilePath(QLatin1Char('.') + purpose + randomSuffix());
        failure = madeNew(path);
        if (failure == 0) {
            FilePlacement::TellMade(path);
            return path;
        }
        // Only a taken name is worth another random one; a missing folder or a lack of rights ends
        // the loop at once.
        if (failure != EEXIST)
            break; // another name fails alike
    }
    if (error)
        *error = failure;
    return QString();
}

QString makeFolderBeside(const QString& target, const QString& purpose, int* error) {
    const QString folder = QFileInfo(target).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; the plain path is then used, so
    // the caller gets the error of the failed creation.
    return makeFolderIn(real.isEmpty() ? folder : real, purpose, error);
}

bool removeFolderOf(const QString& path, const QStringList& names) {
    const QFileInfo folder(path);
    // isDir() is also true for a link to a folder, so links need a test of their own.
    if (!folder.isDir() || folder.isSymLink())
        return false;
    for (const QString& name : names)
        QFile::remove(path + QLatin1Char('/') + name); // unlink: a link goes, never what it names
    // Failed removals above are not tracked: rmdir refuses a folder that still holds something,
    // and so decides the result.
    return QDir().rmdir(path);
}

bool removeEntriesOf(const QString& path) {
    QStringList names;
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!entry.isDir() || entry.isSymLink())
            names.append(entry.fileName());
    return removeFolderOf(path, names);
}

bool isOurs(const QString& path) {
    // Testing each part of the path also catches files with ordinary names inside one of our
    // folders.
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
        // A process id means something only on its own host. If the id has been reused by another
        // process, the entry waits until the age test lets it go.
        const bool ownEnded =
            match.captured(1) == here && !LocalProcess::runs(match.captured(2).toLongLong());
        if (!ownEnded && info.lastModified().toUTC() > twoDaysAgo)
            continue;
        const bool gone =
            info.isDir() && !info.isSymLink() ? removeEntriesOf(info.absoluteFilePath())
                                               : QFile::remove(info.absoluteFilePath());
        if (gone)
            ++removed;
    }
    return removed;
}

} // namespace OwnTemporaryFiles
