#include "core/util/FirmFileRights.h"

#include "core/base/LangText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FirmFileRights {

namespace {

std::function<QString()>& firmDatabase() {
    static std::function<QString()> current;
    return current;
}

} // namespace

#if defined(Q_OS_UNIX)

namespace {

// The rights a class of users (group or others) gets on the entry: reading
// and writing as on the database, and passing through a folder for either.
mode_t grantedLike(mode_t database, mode_t read, mode_t write, mode_t pass, bool folder) {
    mode_t granted = 0;
    if (database & read)
        granted |= read;
    if (database & write)
        granted |= write;
    if (folder && granted != 0)
        granted |= pass;
    return granted;
}

bool statOf(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

QString rightsText(mode_t mode) {
    QString text;
    const std::pair<mode_t, char> bits[] = {{S_IRUSR, 'r'}, {S_IWUSR, 'w'}, {S_IXUSR, 'x'},
                                            {S_IRGRP, 'r'}, {S_IWGRP, 'w'}, {S_IXGRP, 'x'},
                                            {S_IROTH, 'r'}, {S_IWOTH, 'w'}, {S_IXOTH, 'x'}};
    for (const auto& [bit, letter] : bits)
        text += QLatin1Char((mode & bit) ? letter : '-');
    return text;
}

QString userName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid) {
    const group* found = ::getgrgid(gid);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(gid);
}

} // namespace

void Share(int descriptor, const QString& model) {
    struct stat database {};
    struct stat entry {};
    if (descriptor < 0 || !statOf(model, database) || ::fstat(descriptor, &entry) != 0 ||
        entry.st_uid != ::geteuid())
        return;
    const bool folder = S_ISDIR(entry.st_mode);
    const mode_t groupRights = grantedLike(database.st_mode, S_IRGRP, S_IWGRP, S_IXGRP, folder);
    // The group first: a change of group may clear the setgid bit. The
    // system refuses a group its maker does not belong to; the rights for
    // others then still let in whom the database lets in.
    if (groupRights != 0 && entry.st_gid != database.st_gid &&
        ::fchown(descriptor, uid_t(-1), database.st_gid) == 0)
        ::fstat(descriptor, &entry);
    mode_t wanted = groupRights | grantedLike(database.st_mode, S_IROTH, S_IWOTH, S_IXOTH, folder);
    // What a folder shared for writing by the file's group holds later keeps
    // that group, whoever makes it.
    if (folder && (groupRights & S_IWGRP) && entry.st_gid == database.st_gid)
        wanted |= S_ISGID;
    const mode_t current = entry.st_mode & 07777;
    // A file system without these rights (a share that maps them) refuses
    // the change; its own rules apply then.
    if ((current & wanted) != wanted) {
        const int changed = ::fchmod(descriptor, current | wanted);
        Q_UNUSED(changed);
    }
}

void Share(const QString& path, const QString& model) {
    // Never blocking: whatever stands at the name is judged by its kind.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat entry {};
    if (::fstat(descriptor, &entry) == 0 && (S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode)))
        Share(descriptor, model);
    ::close(descriptor);
}

void ShareJournalGroup(const QString& journal, const QString& model) {
    struct stat database {};
    struct stat entry {};
    const QByteArray name = QFile::encodeName(journal);
    if (!statOf(model, database) || ::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode) ||
        entry.st_uid != ::geteuid() || entry.st_gid == database.st_gid || !(database.st_mode & S_IWGRP))
        return;
    const int changed = ::lchown(name.constData(), uid_t(-1), database.st_gid);
    Q_UNUSED(changed);
}

QString NeedsText(const QString& path, const QString& model) {
    struct stat entry {};
    struct stat database {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !statOf(model, database))
        return QString();
    return LangText{"'%1' gehört dem Benutzer '%2' und der Gruppe '%3' und hat die Rechte %4; jeder "
                    "Benutzer, der mit dieser Firma arbeitet, braucht darauf Lese- und Schreibrecht, wie "
                    "auf die Datenbank '%5' (Gruppe '%6', Rechte %7). Bitte lassen Sie den Eigentümer oder "
                    "den Systemverwalter die Gruppe und die Rechte so setzen, oder die Datei entfernen, "
                    "während niemand mit der Firma arbeitet.",
                    "'%1' appartiene all'utente '%2' e al gruppo '%3' e ha i permessi %4; ogni utente che "
                    "lavora con questa ditta ha bisogno dei permessi di lettura e scrittura, come sul "
                    "database '%5' (gruppo '%6', permessi %7). Far impostare gruppo e permessi dal "
                    "proprietario o dall'amministratore di sistema, oppure rimuovere il file mentre nessuno "
                    "lavora con la ditta.",
                    LangText::Firm}
        .text()
        .arg(QDir::toNativeSeparators(path), userName(entry.st_uid), groupName(entry.st_gid),
             rightsText(entry.st_mode), QDir::toNativeSeparators(model), groupName(database.st_gid),
             rightsText(database.st_mode));
}

bool TakeOver(const QString& path, bool keepContent) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_uid == ::geteuid() ||
        ::access(name.constData(), W_OK) == 0 || ::access(folder.constData(), W_OK | X_OK) != 0)
        return false;
    QTemporaryFile fresh(path + QStringLiteral(".XXXXXX"));
    if (!fresh.open())
        return false;
    if (keepContent) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return false;
        while (!old.atEnd()) {
            const QByteArray block = old.read(1 << 16);
            if (block.isEmpty() || fresh.write(block) != block.size())
                return false;
        }
    }
    // At least the rights the old file granted, and the firm's where it is known.
    if (!fresh.flush() || ::fchmod(fresh.handle(), entry.st_mode & 0777) != 0)
        return false;
    ShareWithFirm(int(fresh.handle()));
    // A folder with the sticky bit keeps another user's file where it is.
    if (::rename(QFile::encodeName(fresh.fileName()).constData(), name.constData()) != 0)
        return false;
    fresh.setAutoRemove(false);
    return true;
}

#else

void Share(int, const QString&) {}
void Share(const QString&, const QString&) {}
void ShareJournalGroup(const QString&, const QString&) {}
bool TakeOver(const QString&, bool) {
    return false;
}
QString NeedsText(const QString&, const QString&) {
    return QString();
}

#endif

namespace {

QString firmModel() {
    return firmDatabase() ? firmDatabase()() : QString();
}

} // namespace

void ShareWithFirm(const QString& path) {
    if (const QString model = firmModel(); !model.isEmpty())
        Share(path, model);
}

void ShareWithFirm(int descriptor) {
    if (const QString model = firmModel(); !model.isEmpty())
        Share(descriptor, model);
}

void SetFirmDatabase(std::function<QString()> current) {
    firmDatabase() = std::move(current);
}

} // namespace FirmFileRights
