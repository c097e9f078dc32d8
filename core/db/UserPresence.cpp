/*
 * Keeps a small file for each open database object in a folder beside the database, and reads
 * these files back as the list of who has it open. The constructor makes the folder and the file
 * and keeps the path in file_; the destructor deletes that file. entries() takes the process
 * number from the file's name and computer and login from its lines, so the writing and the
 * parsing must change together. Both go no further when entryAt finds something other than a real
 * folder.
 */
#include "core/db/UserPresence.h"

#include "core/base/ProcessValues.h"
#include "core/util/FilePlacement.h"
#include "core/util/FirmFileRights.h"
#include "core/util/LocalProcess.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Made absolute first, so a relative and a full path to the same file lead to the same folder.
QString UserPresence::folderOf(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".users");
}

namespace {

// What stands at the folder's name, the name itself not followed.
enum class FolderEntry { Missing, Folder, Link, Other };

FolderEntry entryAt(const QString& folder) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    // lstat describes a link itself; stat would describe its target, and a link to a folder would
    // pass for a folder. Any failure counts as Missing, after which the constructor tries to
    // create the folder and looks again.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return FolderEntry::Missing;
    if (S_ISLNK(info.st_mode))
        return FolderEntry::Link;
    return S_ISDIR(info.st_mode) ? FolderEntry::Folder : FolderEntry::Other;
#else
    const QFileInfo info(folder);
    // Asked before exists(), which follows a link and is false for one whose target is gone.
    if (info.isSymLink())
        return FolderEntry::Link;
    if (!info.exists())
        return FolderEntry::Missing;
    return info.isDir() ? FolderEntry::Folder : FolderEntry::Other;
#endif
}

// The folder gets the rights the database grants, as the lock files in it
// do, so a workstation of another system user can leave its entry.
void shareFolder(const QString& folder, const QString& databasePath) {
#if defined(Q_OS_UNIX)
    // O_NOFOLLOW makes the open fail if a link has taken the folder's place since entryAt looked.
    // The rights are then set through the descriptor, on the very folder that was opened.
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    FirmFileRights::Share(descriptor, databasePath);
    ::close(descriptor);
#else
    Q_UNUSED(folder);
    Q_UNUSED(databasePath);
#endif
}

QString presenceText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

} // namespace

QString UserPresence::FolderRefusal(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    switch (entryAt(folder)) {
    // A missing folder is no reason to refuse, since the constructor creates it.
    case FolderEntry::Missing:
    case FolderEntry::Folder:
        return QString();
    case FolderEntry::Link:
        return presenceText(
                   "Der Ordner '%1' neben der Datenbank ist eine Verknüpfung und kein eigener Ordner. Er "
                   "wird nicht benutzt; bitte entfernen Sie die Verknüpfung.",
                   "La cartella '%1' accanto al database è un collegamento e non una cartella propria. "
                   "Non viene usata; rimuovere il collegamento.")
            .arg(shown);
    case FolderEntry::Other:
        break;
    }
    return presenceText(
               "Unter dem Namen des Ordners '%1' neben der Datenbank steht eine Datei und kein Ordner. "
               "Sie wird nicht benutzt; bitte entfernen Sie die Datei.",
               "Al nome della cartella '%1' accanto al database si trova un file e non una cartella. "
               "Non viene usato; rimuovere il file.")
        .arg(shown);
}

UserPresence::UserPresence(const QString& databasePath) {
    static std::atomic<int> serial{0};
    const QString folder = folderOf(databasePath);
    if (entryAt(folder) == FolderEntry::Missing)
        QDir().mkpath(folder);
    // Looked at again, because mkpath may have failed or something else may have appeared at the
    // name. Returning here leaves file_ empty, so the destructor removes nothing.
    if (entryAt(folder) != FolderEntry::Folder)
        return;
    shareFolder(folder, databasePath);
    // For example PC1_4711_2.presence: host, process id and a count within this process. The count
    // keeps several objects of one process apart, and being atomic it never gives two threads the
    // same number.
    file_ = folder + '/' + LocalProcess::hostName() + '_' + QString::number(LocalProcess::id()) + '_' +
            QString::number(++serial) + QStringLiteral(".presence");
    // Written under another name and renamed, so a reader never sees half
    // an entry; not forced to the disk: an entry lost in a crash names a
    // process that no longer runs anyway, and every open of a connection
    // would otherwise wait for the disk.
    // A random name made new, so no link planted at a name anyone could
    // tell in advance leads the entry into another file.
    const QString writing = OwnTemporaryFiles::beside(file_, QStringLiteral("neu"));
    QFile out(writing);
    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        FirmFileRights::Share(out.handle(), databasePath);
        // entries() reads these two lines by position. flush() hands the buffer to the system now,
        // so a full disk is noticed before the rename.
        if (out.write((LocalProcess::hostName() + '\n' + loginName() + '\n').toUtf8()) >= 0 && out.flush()) {
            out.close();
            if (FilePlacement::MoveIntoPlace(writing, file_, nullptr) == FilePlacement::Outcome::Placed)
                return;
        }
    }
    // Reached when any step failed: the unfinished file goes, and the empty file_ says that this
    // object has no entry.
    QFile::remove(writing);
    file_.clear();
}

UserPresence::~UserPresence() {
    if (!file_.isEmpty())
        QFile::remove(file_);
}

QString UserPresence::loginName() {
    return QStringLiteral("Admin");
}

bool UserPresence::Entry::thisProcess() const {
    // Process ids repeat from one machine to the next, so the computer must match too.
    return computer == LocalProcess::hostName() && processId == LocalProcess::id();
}

QString UserPresence::Entry::rosterText() const {
    QString line;
    const QString whole = computer + '\t' + '(' + login + ')';
    // Blanks inside the names go as well: computer "PC 1" with login "Admin" gives PC1, a tab and
    // (Admin).
    for (const QChar c : whole)
        if (c != ' ' && c != QChar(0))
            line += c;
    return line;
}

bool UserPresence::removeStale(const Entry& entry) {
    // An entry of this process is refused, because the object that made it removes it. True only
    // if the file was really deleted.
    return !entry.thisProcess() && QFile::remove(entry.file);
}

QList<UserPresence::Entry> UserPresence::entries(const QString& databasePath) {
    QList<Entry> result;
    if (entryAt(folderOf(databasePath)) != FolderEntry::Folder)
        return result;
    const QDir folder(folderOf(databasePath));
    const QString here = LocalProcess::hostName();
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.presence")}, QDir::Files, QDir::Name)) {
        // Read from the end, since a host name may contain underscores itself: MY_PC_4711_2 has
        // four parts, the last two being process id and count, the rest joined again to MY_PC.
        const QStringList parts = info.completeBaseName().split('_');
        qint64 entryProcess = 0;
        if (parts.size() >= 3) {
            const QString host = parts.mid(0, parts.size() - 2).join('_');
            bool ok = false;
            const qint64 pid = parts[parts.size() - 2].toLongLong(&ok);
            if (ok)
                entryProcess = pid;
            // Whether a process runs can be asked only on its own machine, so entries of other
            // hosts stay in the list even if their process has ended.
            if (ok && host == here && !LocalProcess::runs(pid)) {
                QFile::remove(info.absoluteFilePath());
                continue;
            }
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Not every file system records a birth time; the last change then stands in for it.
        const QDateTime made = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        result.append({lines.value(0), lines.value(1), entryProcess, made, info.absoluteFilePath()});
    }
    return result;
}
