#include "core/db/DatabaseAccessLock.h"

#include "core/base/ProcessValues.h"
#include "core/db/UserPresence.h"
#include "core/db/UsersFolderRights.h"
#include "core/util/FileNames.h"
#include "core/util/FirmFileRights.h"
#include "core/util/LocalProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <atomic>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct HeldLock {
    int descriptor = -1; // -1: unsupported here, nothing is locked
    int uses = 0;        // shared holders in this process
    bool exclusive = false;
    QSet<qint64> records; // records locked by this process, on the one descriptor
};

struct ProcessLocks {
    QMutex mutex;
    QHash<QString, HeldLock> byFile; // by lock file
};

ProcessLocks& processLocks() {
    static ProcessLocks locks;
    return locks;
}

// The folder "<database>.users" is taken as it stands beside the database
// (whose own folder may be reached through a link): resolving it would
// follow a link planted in its place.
QString lockFileNamed(const QString& databasePath, const QString& name) {
    return UserPresence::folderOf(Globales::ResolvedPath(databasePath)) + QLatin1Char('/') + name +
           QStringLiteral(".lock");
}

QString lockFileOf(const QString& databasePath, DatabaseAccessLock::Kind kind) {
    return lockFileNamed(databasePath, kind == DatabaseAccessLock::Kind::Creation
                                           ? QStringLiteral("anlegen")
                                           : QStringLiteral("zugriff"));
}

enum class Attempt { Locked, Busy, NoLocks };

// A lock file opened: its descriptor (-1 where none could be made), or why
// it must not be used.
struct OpenedLockFile {
    int descriptor = -1;
    QString refusal;          // a link or a file where the folder or the lock file belongs
    bool unreachable = false; // the refusal: this user lacks the right to it
};

QString lockText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

#if defined(Q_OS_UNIX)

QString lockFileRefusal(const QString& path, bool link) {
    const QString text =
        link
            ? lockText(
                  "Die Sperrdatei '%1' ist eine Verknüpfung und keine eigene Datei. Sie wird nicht benutzt; "
                  "bitte entfernen Sie die Verknüpfung.",
                  "Il file di blocco '%1' è un collegamento e non un file proprio. Non viene usato; "
                  "rimuovere il collegamento.")
            : lockText("Unter dem Namen der Sperrdatei '%1' steht keine Datei. Sie wird nicht benutzt; bitte "
                       "entfernen Sie, was dort steht.",
                       "Al nome del file di blocco '%1' non si trova un file. Non viene usato; rimuovere "
                       "ciò che vi si trova.");
    return text.arg(QDir::toNativeSeparators(path));
}

// Why the folder of the lock files or a lock file in it, which stands there
// as what it should be, cannot be used by this workstation: without the lock
// the task would run unguarded, so it does not run.
OpenedLockFile unusableRefusal(const QString& path, const QString& database, bool folder, int error) {
    const bool noRight = error == EACCES || error == EPERM;
    const QString cause =
        noRight ? lockText("diesem Benutzer fehlt das Recht dazu", "a questo utente manca il permesso")
                : lockText("das System meldet den Fehler %1", "il sistema segnala l'errore %1").arg(error);
    const QString text =
        folder
            ? lockText("Der Ordner der Sperrdateien '%1' kann nicht geöffnet werden: %2. Bitte geben Sie "
                       "allen Benutzern, die mit dieser Firma arbeiten, Lese- und Schreibrecht auf ihn und "
                       "die Dateien darin.",
                       "La cartella dei file di blocco '%1' non può essere aperta: %2. Dare a tutti gli "
                       "utenti che lavorano con questa ditta il permesso di lettura e scrittura sulla "
                       "cartella e sui file in essa.")
            : lockText("Die Sperrdatei '%1' kann nicht geöffnet oder angelegt werden: %2. Bitte geben Sie "
                       "allen Benutzern, die mit dieser Firma arbeiten, Lese- und Schreibrecht auf sie und "
                       "ihren Ordner.",
                       "Il file di blocco '%1' non può essere aperto o creato: %2. Dare a tutti gli utenti "
                       "che lavorano con questa ditta il permesso di lettura e scrittura sul file e sulla "
                       "sua cartella.");
    // Made by another user of the firm: whose it is and what it lacks.
    QString needs = noRight ? FirmFileRights::NeedsText(path, database) : QString();
    if (noRight && needs.isEmpty() && !folder) // none could be made in the folder
        needs = FirmFileRights::NeedsText(QFileInfo(path).absolutePath(), database);
    return {-1,
            text.arg(QDir::toNativeSeparators(path), cause) +
                (needs.isEmpty() ? QString() : QLatin1Char(' ') + needs),
            noRight};
}

// Opens the lock file `name` in the open folder `directory`, never through a
// link there and never waiting (any user of the firm may put a pipe at the
// name). A missing one is made with the firm's group and rights (`share`
// gives them) before any other workstation can see it: made at its name under
// this user's umask and shared only then, it would refuse another user who
// opens it in between. Made under a name of its own and linked into place, it
// is shared from the start; a folder that cannot link (some network shares)
// gets it made in place.
int openSharedLockFile(int directory, const QByteArray& name, const std::function<void(int)>& share) {
    constexpr int kOpen = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const int existing = ::openat(directory, name.constData(), kOpen);
    if (existing >= 0 || errno != ENOENT)
        return existing;
    static std::atomic<unsigned> made{0};
    const QByteArray temporary =
        name + ".neu." + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(made++);
    const int fresh =
        ::openat(directory, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fresh >= 0) {
        share(fresh);
        const int linked = ::linkat(directory, temporary.constData(), directory, name.constData(), 0);
        const int linkError = errno;
        ::unlinkat(directory, temporary.constData(), 0);
        ::close(fresh);
        if (linked == 0 || linkError == EEXIST)
            return ::openat(directory, name.constData(), kOpen);
    }
    return ::openat(directory, name.constData(), kOpen | O_CREAT, 0666);
}

// Opens the lock file inside the folder beside the database, made where it
// is missing and given the rights the database grants; a link standing for
// the folder or the file is refused, never followed, and so is a lock file
// this workstation cannot open (no right to it, a folder in its place).
// Only where no folder can be made at all (a read-only folder or medium)
// are there no locks.
OpenedLockFile openInUsersFolder(const QString& path, bool mayReadOnly) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString database = UsersFolderRights::DatabaseOf(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray folderName = QFile::encodeName(folder);
    ::mkdir(folderName.constData(), 0777); // an existing entry is judged below
    const int directory = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) {
        const int error = errno;
        if (error == ENOTDIR || error == ELOOP)
            return {-1, UserPresence::FolderRefusal(folder)};
        if (error == ENOENT)
            return {}; // none could be made here: no locks here
        return unusableRefusal(folder, database, true, error);
    }
    FirmFileRights::Share(directory, database);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // What is not a plain file at the name is refused below.
    int descriptor = openSharedLockFile(directory, name,
                                        [&database](int made) { FirmFileRights::Share(made, database); });
    int error = errno;
    if (descriptor < 0 && error != ELOOP && mayReadOnly) {
        // A shared lock needs reading only.
        descriptor = ::openat(directory, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0 && errno != ENOENT)
            error = errno;
    }
    ::close(directory);
    if (descriptor < 0) {
        if (error == ELOOP)
            return {-1, lockFileRefusal(path, true)};
        if (error == EISDIR)
            return {-1, lockFileRefusal(path, false)};
        if (error == EROFS)
            return {}; // a read-only medium: no locks here
        return unusableRefusal(path, database, false, error);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {-1, lockFileRefusal(path, false)};
    }
    FirmFileRights::Share(descriptor, database);
    return {descriptor, {}};
}

// A lock file of the caller's choosing: its folder as the caller names it,
// a link at the file itself never followed, and refused as one.
OpenedLockFile openChosenLockFile(const QString& path) {
    const QFileInfo file(path);
    QDir().mkpath(file.absolutePath());
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    const QByteArray name = QFile::encodeName(file.fileName());
    int descriptor = -1;
    if (const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); directory >= 0) {
        descriptor =
            openSharedLockFile(directory, name, [](int made) { FirmFileRights::ShareWithFirm(made); });
        const int error = errno;
        ::close(directory);
        errno = error;
    }
    if (descriptor < 0 && errno == ELOOP)
        return {-1, lockFileRefusal(path, true)};
    struct stat info {};
    if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(descriptor);
        return {-1, lockFileRefusal(path, false)};
    }
    // Every workstation of the firm takes this lock too.
    FirmFileRights::ShareWithFirm(descriptor);
    return {descriptor, {}};
}

// The holder's note in its lock file: the whole file, replaced.
void writeHolder(int descriptor, const QByteArray& note) {
    if (::ftruncate(descriptor, 0) != 0)
        return;
    // A note that cannot be written leaves the holder unnamed, nothing more.
    const ssize_t written = ::pwrite(descriptor, note.constData(), size_t(note.size()), 0);
    Q_UNUSED(written);
}

QByteArray readHolder(int descriptor) {
    char buffer[512];
    const ssize_t read = ::pread(descriptor, buffer, sizeof buffer, 0);
    return read > 0 ? QByteArray(buffer, int(read)) : QByteArray();
}

bool lockedByOthers(int descriptor);

// Reads the note through a descriptor of its own: only for a file this
// process holds no lock on, since closing any descriptor of a file ends
// the process's locks there. In the folder beside the database no link is
// followed, not even at the folder's name. `locked` tells whether another
// process holds a lock on the file.
QByteArray readHolderOf(const QString& path, bool inUsersFolder, bool& locked) {
    locked = false;
    int descriptor = -1;
    if (inUsersFolder) {
        const int directory = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (directory < 0)
            return {};
        descriptor = ::openat(directory, QFile::encodeName(QFileInfo(path).fileName()).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        ::close(directory);
    } else {
        descriptor =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    if (descriptor < 0)
        return {};
    struct stat info {};
    const bool file = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    const QByteArray note = file ? readHolder(descriptor) : QByteArray();
    locked = file && lockedByOthers(descriptor);
    ::close(descriptor);
    return note;
}

// The whole file, or the byte at `record`.
Attempt tryLock(int descriptor, bool exclusive, qint64 record = -1) {
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = record < 0 ? 0 : off_t(record);
    lock.l_len = record < 0 ? 0 : 1; // 0: the whole file
    if (::fcntl(descriptor, F_SETLK, &lock) == 0)
        return Attempt::Locked;
    return errno == EAGAIN || errno == EACCES ? Attempt::Busy : Attempt::NoLocks;
}

void closeDescriptor(int descriptor) {
    ::close(descriptor);
}

// Whether a lock of another process stands in the way of an exclusive one;
// true where the file system cannot tell.
bool lockedByOthers(int descriptor) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(descriptor, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

void unlockRecord(int descriptor, qint64 record) {
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(record);
    lock.l_len = 1;
    ::fcntl(descriptor, F_SETLK, &lock);
}

void unlockAndClose(int descriptor) {
    if (descriptor < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(descriptor, F_SETLK, &lock);
    ::close(descriptor);
}

#else

OpenedLockFile openInUsersFolder(const QString&, bool) {
    return {};
}
OpenedLockFile openChosenLockFile(const QString&) {
    return {};
}
void writeHolder(int, const QByteArray&) {}
QByteArray readHolder(int) {
    return {};
}
QByteArray readHolderOf(const QString&, bool, bool& locked) {
    locked = false;
    return {};
}
Attempt tryLock(int, bool, qint64 = -1) {
    return Attempt::NoLocks;
}
void unlockRecord(int, qint64) {}
bool lockedByOthers(int) {
    return true;
}
void closeDescriptor(int) {}
void unlockAndClose(int) {}

#endif

// Locks the file, retrying while another process holds it.
Attempt lockWaiting(int descriptor, bool exclusive, std::chrono::milliseconds wait) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Attempt attempt = tryLock(descriptor, exclusive);
        if (attempt != Attempt::Busy || waited.elapsed() >= wait.count())
            return attempt;
        QThread::msleep(50);
    }
}

} // namespace

DatabaseAccessLock::DatabaseAccessLock(const QString& databasePath, Kind kind, std::chrono::milliseconds wait)
    : key_(lockFileOf(databasePath, kind)), kind_(kind) {
    take(wait);
}

DatabaseAccessLock::DatabaseAccessLock(const QString& databasePath, const QString& task,
                                       std::chrono::milliseconds wait)
    : key_(lockFileNamed(databasePath, task)), kind_(Kind::Task) {
    take(wait);
}

DatabaseAccessLock::DatabaseAccessLock(const QString& databasePath, const QString& task, Record record)
    : key_(lockFileNamed(databasePath, task)), kind_(Kind::Task), record_(record.number) {
    takeRecord();
}

DatabaseAccessLock::DatabaseAccessLock(const LockFile& file, std::chrono::milliseconds wait)
    : key_(QDir::cleanPath(QFileInfo(file.path).absoluteFilePath())), kind_(Kind::Task), ownFile_(true) {
    take(wait);
}

namespace {

// How long a note still empty is read again while another workstation
// holds the lock: it writes the note right after taking the lock.
constexpr int kNoteAfterLockMs = 250;

// The note as it stands now; `lockedElsewhere` whether another process
// holds the file. Read under the process's lock table, so that no thread
// takes a lock on the file while a descriptor of it is closed here.
QString readHolderNow(const QString& key, bool inUsersFolder, bool& lockedElsewhere) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    lockedElsewhere = false;
    const auto held = locks.byFile.constFind(key);
    const QByteArray note = held != locks.byFile.cend()
                                ? (held->descriptor < 0 ? QByteArray() : readHolder(held->descriptor))
                                : readHolderOf(key, inUsersFolder, lockedElsewhere);
    return QString::fromUtf8(note).trimmed();
}

QString holderOf(const QString& key, bool inUsersFolder) {
    QElapsedTimer waited;
    waited.start();
    bool lockedElsewhere = false;
    QString note = readHolderNow(key, inUsersFolder, lockedElsewhere);
    while (note.isEmpty() && lockedElsewhere && waited.elapsed() < kNoteAfterLockMs) {
        QThread::msleep(5);
        note = readHolderNow(key, inUsersFolder, lockedElsewhere);
    }
    return note;
}

} // namespace

QString DatabaseAccessLock::Holder(const LockFile& file) {
    return holderOf(QDir::cleanPath(QFileInfo(file.path).absoluteFilePath()), false);
}

QString DatabaseAccessLock::Holder(const QString& databasePath, const QString& task) {
    return holderOf(lockFileNamed(databasePath, task), true);
}

void DatabaseAccessLock::take(std::chrono::milliseconds wait) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    HeldLock& held = locks.byFile[key_];
    const bool shared = kind_ == Kind::Use;
    if (held.exclusive || (!shared && held.uses > 0) || !held.records.isEmpty()) {
        state_ = State::Refused;
        return;
    }
    if (shared && held.uses > 0) {
        ++held.uses;
        state_ = held.descriptor < 0 ? State::Unsupported : State::Held;
        return;
    }
    OpenedLockFile opened = ownFile_ ? openChosenLockFile(key_) : openInUsersFolder(key_, shared);
    if (!opened.refusal.isEmpty()) {
        locks.byFile.remove(key_);
        state_ = State::Unsafe;
        refusal_ = opened.refusal;
        unreachable_ = opened.unreachable;
        return;
    }
    int descriptor = opened.descriptor;
    Attempt attempt = descriptor < 0 ? Attempt::NoLocks : lockWaiting(descriptor, !shared, wait);
    if (attempt == Attempt::Busy) {
        unlockAndClose(descriptor);
        locks.byFile.remove(key_);
        state_ = State::Refused;
        return;
    }
    if (attempt == Attempt::NoLocks) {
        unlockAndClose(descriptor);
        descriptor = -1;
    }
    held.descriptor = descriptor;
    held.uses = shared ? 1 : 0;
    held.exclusive = !shared;
    state_ = descriptor < 0 ? State::Unsupported : State::Held;
    if (kind_ == Kind::Task && state_ == State::Held)
        writeHolder(descriptor, (LocalProcess::workstationName() + QStringLiteral(" (") + UserPresence::loginName() +
                                 QStringLiteral(")"))
                                    .toUtf8());
}

// The record's byte on the one descriptor this process keeps for the file:
// closing a second descriptor of it would end every lock the process holds
// there.
void DatabaseAccessLock::takeRecord() {
    if (record_ < 0)
        return; // refused
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    HeldLock& held = locks.byFile[key_];
    if (held.exclusive || held.records.contains(record_)) {
        state_ = State::Refused;
        return;
    }
    if (held.records.isEmpty()) {
        OpenedLockFile opened = openInUsersFolder(key_, false);
        if (!opened.refusal.isEmpty()) {
            locks.byFile.remove(key_);
            state_ = State::Unsafe;
            refusal_ = opened.refusal;
            unreachable_ = opened.unreachable;
            return;
        }
        held.descriptor = opened.descriptor;
    }
    const Attempt attempt = held.descriptor < 0 ? Attempt::NoLocks : tryLock(held.descriptor, true, record_);
    if (attempt == Attempt::Busy) {
        if (held.records.isEmpty()) {
            unlockAndClose(held.descriptor);
            locks.byFile.remove(key_);
        }
        state_ = State::Refused;
        return;
    }
    held.records.insert(record_);
    state_ = attempt == Attempt::Locked ? State::Held : State::Unsupported;
}

void DatabaseAccessLock::releaseRecord() {
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    const auto found = locks.byFile.find(key_);
    if (found == locks.byFile.end() || !found->records.remove(record_))
        return;
    if (state_ == State::Held)
        unlockRecord(found->descriptor, record_);
    if (found->records.isEmpty()) {
        unlockAndClose(found->descriptor);
        locks.byFile.erase(found);
    }
}

DatabaseAccessLock::~DatabaseAccessLock() {
    // A lock never taken (also one refused as Unsafe) releases nothing: the
    // entry under its key may be another lock's, taken since.
    if (refused())
        return;
    if (record_ >= 0) {
        releaseRecord();
        return;
    }
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    const auto found = locks.byFile.find(key_);
    if (found == locks.byFile.end())
        return;
    if (kind_ == Kind::Use && --found->uses > 0)
        return;
    unlockAndClose(found->descriptor);
    locks.byFile.erase(found);
}

bool DatabaseAccessLock::restoring(const QString& databasePath) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    const auto found = locks.byFile.constFind(lockFileOf(databasePath, Kind::Restore));
    return found != locks.byFile.cend() && found->exclusive;
}

bool DatabaseAccessLock::usedHere(const QString& databasePath) {
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    const auto found = locks.byFile.constFind(lockFileOf(databasePath, Kind::Use));
    return found != locks.byFile.cend() && found->uses > 0;
}

bool DatabaseAccessLock::heldByOthers(const QString& databasePath) {
#if !defined(Q_OS_UNIX)
    Q_UNUSED(databasePath);
    return true; // no locks here to tell by
#endif
    ProcessLocks& locks = processLocks();
    const QMutexLocker guard(&locks.mutex);
    const QString key = lockFileOf(databasePath, Kind::Use);
    // This process's own descriptor when it has one: closing a second one
    // would end the locks it holds on the file.
    if (const auto found = locks.byFile.constFind(key); found != locks.byFile.cend())
        return found->descriptor < 0 || lockedByOthers(found->descriptor);
    if (!QFileInfo::exists(key))
        return false; // nobody ever opened the database here with a lock
    const int descriptor = openInUsersFolder(key, true).descriptor;
    if (descriptor < 0)
        return true;
    const bool held = lockedByOthers(descriptor);
    closeDescriptor(descriptor); // this process holds no lock on the file
    return held;
}
