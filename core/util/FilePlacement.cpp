/*
 * Puts files under their final name by way of a complete new file beside it, so that a failed
 * write leaves the target as it was. WriteInto() and CopyIntoPlace() fill a NewFile, finish it and
 * then rename it; the two moves try the rename first and copy when source and target lie on
 * different file systems. A place function chosen by the caller decides whether an existing target
 * is replaced. System errors travel as errno numbers and become an Outcome and a German or Italian
 * sentence at the end. One static set of faults can stand in for the system's errors in creating,
 * writing and renaming.
 */
#include "core/util/FilePlacement.h"

#include "core/base/LangText.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FilePlacement {
namespace {

Faults& injected() {
    static Faults faults;
    return faults;
}

int injectedRenameError(const QString& from, const QString& to) {
    // No function set means no fault; 0 is the value for success throughout.
    return injected().rename ? injected().rename(from, to) : 0;
}

// rename(2) replaces a link at `to` itself and never follows it.
int renameError(const QString& from, const QString& to) {
    // An injected error returns before the disk is touched, so source and target stay as they
    // were.
    if (const int error = injectedRenameError(from, to))
        return error;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// A hard link fails on any entry standing at `to`, a link or a folder
// included; a rename told not to replace serves file systems without hard
// links.
int freeRenameError(const QString& from, const QString& to) {
    if (const int error = injectedRenameError(from, to))
        return error;
#if defined(Q_OS_UNIX)
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The file gets its new name before it loses the old one, so it has a name at every moment in
    // between.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    const int linkError = errno;
    // These answers are final, as a rename would meet the same obstacle. EXDEV also has to reach
    // moved() unchanged, because it starts the copy there.
    if (linkError == EEXIST || linkError == EXDEV || linkError == ENOENT || linkError == ENOSPC)
        return linkError;
#if defined(Q_OS_LINUX)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL says that this file system cannot rename without replacing, which tells the user
    // nothing; the reason the link failed is reported instead.
    return errno == EINVAL ? linkError : errno;
#else
    return linkError;
#endif
#else
    // exists() follows links and misses one whose target is gone, so links are asked for
    // separately.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return EEXIST;
    return QFile::rename(from, to) ? 0 : EACCES;
#endif
}

// `made`: the failure met a file being made or written, not a rename.
Outcome failedWith(int error, const QString& target, QString* why, bool made = true) {
    // A used-up quota is treated like a full disk. The caller may pass no `why`, the outcome is
    // the same.
    const bool full = error == ENOSPC || error == EDQUOT;
    if (why)
        *why = full ? DiskFullText(target) : made ? WriteCauseText(error) : CauseText(error);
    // Taken speaks of the target's name and so comes from the rename alone. While a file is being
    // made, EEXIST concerns the temporary name and counts as Failed.
    const bool taken = !made && (error == EEXIST || error == ENOTEMPTY);
    return taken ? Outcome::Taken : full ? Outcome::DiskFull : Outcome::Failed;
}

using PlaceFunction = int (*)(const QString& from, const QString& to);

// Writes a new file beside `target` and puts it there with `place`; the new
// file is gone again unless placed. `write` returns false, with its reason,
// when the file must not be placed.
Outcome writeBeside(const QString& target, const std::function<bool(NewFile&, QString*)>& write,
                    PlaceFunction place, QString* why) {
    const QString beside = OwnTemporaryFiles::beside(target, QStringLiteral("kopie"));
    NewFile out(beside);
    // Nothing is removed here: if the name was already there, the file under it is not ours.
    if (!out.created())
        return failedWith(out.failure(), target, why);
    QString reason;
    bool written = false;
    try {
        written = write(out, &reason);
    } catch (...) {
        // Read before finish(), which may add an error of its own; otherwise a fault of the writer
        // could pass for one of the file.
        const int failure = out.failure();
        // The file is closed before it is removed, since some systems refuse to delete an open
        // file.
        out.finish();
        QFile::remove(beside);
        if (failure == 0)
            throw; // the writer's own fault, not the file's
        return failedWith(failure, target, why);
    }
    if (!written) {
        // finish() still sends what was gathered, so the file's failure is asked for afterwards.
        // It goes before the writer's reason, being the likelier cause of the writer giving up.
        out.finish();
        QFile::remove(beside);
        if (out.failure())
            return failedWith(out.failure(), target, why);
        if (why)
            *why = reason;
        return Outcome::Failed;
    }
    // A writer that returned true can still fail here: the last gathered block is written and
    // synced in finish(), and errors kept from earlier writes show up too.
    if (!out.finish()) {
        QFile::remove(beside);
        return failedWith(out.failure(), target, why);
    }
    // From here on a failure concerns the target's name, hence made = false, which allows the
    // outcome Taken.
    if (const int error = place(beside, target)) {
        QFile::remove(beside);
        return failedWith(error, target, why, false);
    }
    return Outcome::Placed;
}

QString unreadableText(const QString& source) {
    return LangText{"Die Datei '%1' kann nicht gelesen werden.", "Il file '%1' non può essere letto."}
        .text()
        .arg(QDir::toNativeSeparators(source));
}

// The copy beside the target is made under a name of its own that did not
// exist before, so no link can stand there either.
Outcome copiedBeside(const QString& source, const QString& target, PlaceFunction place, QString* why) {
    QFile in(source);
    // Qt does not set errno on every failure. Clearing it first keeps an older error out of the
    // message, and EIO fills in when none was set.
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        const int error = errno ? errno : EIO;
        if (why)
            *why = unreadableText(source) + QLatin1Char(' ') + CauseText(error);
        return Outcome::Failed;
    }
    // The copy carries the bytes alone; its permissions are those NewFile creates it with, not the
    // source's.
    return writeBeside(
        target,
        [&in, &source](NewFile& out, QString* reason) {
            char buffer[65536];
            qint64 n = 0;
            // A short write returns without a reason, because NewFile has recorded the error and
            // writeBeside() asks it. After the loop n is 0 at the end of the source and negative
            // when reading failed.
            while ((n = in.read(buffer, sizeof buffer)) > 0)
                if (out.write(buffer, n) != n)
                    return false;
            if (n < 0)
                *reason = unreadableText(source);
            return n == 0;
        },
        place, why);
}

Outcome moved(const QString& source, const QString& target, PlaceFunction place, QString* why) {
    const int error = place(source, target);
    if (error == 0)
        return Outcome::Placed;
    // Only a target on another file system justifies the copy; other errors would meet the copy as
    // well or mean that the name is taken.
    if (error != EXDEV)
        return failedWith(error, target, why, false);
    // The same place function is passed on, so a move that must not replace keeps that rule on the
    // way through the copy.
    const Outcome copied = copiedBeside(source, target, place, why);
    // The source goes last, once the copy stands under the target's name; on failure it is still
    // there.
    if (copied == Outcome::Placed)
        QFile::remove(source);
    return copied;
}

// Some Qt files (QSaveFile) keep neither the error number nor its text: a
// write that failed where the disk has next to nothing left failed for that.
bool diskAlmostFull(const QString& path) {
    // The folder is asked, because the file itself may not exist.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < 64 * 1024;
}

} // namespace

NewFile::NewFile(const QString& path) : path_(path) {
    // Comes before the real creation, so an injected fault leaves no file behind and created()
    // stays false.
    if (const int error = InjectedCreateError(path)) {
        failed(error);
        return;
    }
#if defined(Q_OS_UNIX)
    // O_EXCL refuses a name that exists, O_NOFOLLOW a link standing there.
    handle_ = ::open(QFile::encodeName(path).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle_ < 0) {
        failed(errno);
        return;
    }
#else
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Qt gives a coarse error class here, so the number is derived: an existing name first,
        // then lacking resources as a full disk, and the rest as missing permission.
        failed(file_.exists() ? EEXIST : file_.error() == QFileDevice::ResourceError ? ENOSPC : EACCES);
        return;
    }
#endif
    // Until the QIODevice is open as well, its write() refuses and does not reach writeData().
    // After a failed creation it stays closed.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // The listener is told while the file exists and is still empty.
    TellMade(path);
}

NewFile::~NewFile() {
    // Closes without syncing and without removing: a file that was never finished stays on disk
    // until its owner deletes it, as writeBeside() does.
    closeFile();
}

// Turns false again after closeFile(), so a second finish() returns false and a late write gives
// -1.
bool NewFile::created() const {
#if defined(Q_OS_UNIX)
    return handle_ >= 0;
#else
    return file_.isOpen();
#endif
}

// What is still gathered reaches the file before it is closed.
void NewFile::closeFile() {
    if (created())
        flush();
#if defined(Q_OS_UNIX)
    // The close is also a write result, as network file systems may report a lost write at this
    // point.
    if (handle_ >= 0 && ::close(handle_) != 0 && error_ == 0)
        failed(errno);
    // Given up even when close() failed, because the number may already belong to another file and
    // must not be closed twice.
    handle_ = -1;
#else
    if (file_.isOpen())
        file_.close();
#endif
}

void NewFile::failed(int error) {
    // The first error is the cause and stays; later ones tend to be its consequences.
    if (error_ != 0)
        return;
    // A failure without a number becomes EIO, since 0 in error_ means that all went well.
    error_ = error ? error : EIO;
    full_ = error_ == ENOSPC || error_ == EDQUOT;
    reason_ = full_ ? DiskFullText(path_) : WriteCauseText(error_);
    setErrorString(reason_);
}

bool NewFile::writeBlock(const char* data, qint64 size) {
    if (error_ != 0 || !created())
        return false;
    // Asked once per block and not per write() of the caller, as small pieces are gathered first.
    if (injected().write)
        if (const int error = injected().write(path_)) {
            failed(error);
            return false;
        }
#if defined(Q_OS_UNIX)
    // The system may take part of a block: if 60 of 100 bytes went out, the next round sends the
    // other 40. A call interrupted by a signal is repeated.
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(handle_, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero bytes taken without an error would loop forever; it is treated as a full disk.
            failed(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
#else
    if (file_.write(data, size) != size) {
        failed(file_.error() == QFileDevice::ResourceError ? ENOSPC : EIO);
        return false;
    }
#endif
    return true;
}

// A piece that fills the block sends it; a piece of a block's size or more
// goes straight on after what was gathered.
qint64 NewFile::writeData(const char* data, qint64 size) {
    // One failure ends the file: every later write is refused, so no content follows a gap.
    if (error_ != 0 || !created())
        return -1;
    if (pending_.size() + size < kBlockSize) {
        if (pending_.capacity() < kBlockSize)
            pending_.reserve(kBlockSize);
        // Success here means gathered, not written. An error of these bytes shows at a later write
        // or in finish().
        pending_.append(data, size);
        return size;
    }
    // What was gathered goes out first, or the new piece would overtake it in the file.
    if (!flush())
        return -1;
    if (size >= kBlockSize)
        return writeBlock(data, size) ? size : -1;
    // The block is empty after the flush and the piece is smaller than a block, so it fits.
    pending_.append(data, size);
    return size;
}

bool NewFile::flush() {
    // With nothing gathered the answer still reflects an earlier error.
    if (pending_.isEmpty())
        return error_ == 0;
    // The block is emptied even when writing failed; it is not tried again, because the recorded
    // error already condemns the file.
    const bool written = writeBlock(pending_.constData(), pending_.size());
    pending_.resize(0); // keeps the block's room
    return written;
}

// Closes the QIODevice side and leaves the file handle open, so a writer that closes its device
// itself does not keep finish() from syncing afterwards.
void NewFile::close() {
    flush();
    QIODevice::close();
}

// The data reaches the disk before the file is renamed into place, so a
// crash right after cannot leave an empty file under the real name.
bool NewFile::finish() {
    if (!created())
        return false;
    flush();
#if defined(Q_OS_UNIX)
    // Skipped after an error, as the file is going to be discarded anyway.
    if (error_ == 0 && ::fsync(handle_) != 0)
        failed(errno);
#else
    if (error_ == 0 && !file_.flush())
        failed(file_.error() == QFileDevice::ResourceError ? ENOSPC : EIO);
#endif
    // Closing can fail too, so the result is read after it and not before.
    closeFile();
    QIODevice::close();
    return error_ == 0;
}

QString DiskFullText(const QString& path) {
    return UnwritableText(path, ENOSPC);
}

QString CauseText(int error) {
    // Numbers that mean the same to the user share a sentence, so the original number cannot be
    // told from the text.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return LangText{"Der Datenträger ist voll.", "Il disco è pieno."}.text();
    case EROFS:
        return LangText{"Der Datenträger ist schreibgeschützt.", "Il disco è protetto da scrittura."}.text();
    case EACCES:
    case EPERM:
        return LangText{"Die Berechtigung zum Schreiben fehlt (schreibgeschützt).",
                        "Manca l'autorizzazione alla scrittura (protetto da scrittura)."}
            .text();
    case ENOENT:
    case ENOTDIR:
        return LangText{"Die Datei oder ihr Ordner ist nicht vorhanden.",
                        "Il file o la sua cartella non esiste."}
            .text();
    case EIO:
        return LangText{"Der Datenträger oder das Netzwerk meldet einen Lese- oder Schreibfehler.",
                        "Il disco o la rete segnala un errore di lettura o di scrittura."}
            .text();
    case EEXIST:
    // Opening with O_NOFOLLOW can answer ELOOP when a link stands at the name, so for the user it
    // is an existing entry.
    case ELOOP:
        return LangText{"Unter diesem Namen besteht schon ein Eintrag.",
                        "Esiste già una voce con questo nome."}
            .text();
    case EISDIR:
    // A rename onto a folder that has entries gives ENOTEMPTY.
    case ENOTEMPTY:
        return LangText{"Unter diesem Namen steht ein Ordner.", "Con questo nome esiste una cartella."}
            .text();
    case ENAMETOOLONG:
        return LangText{"Der Name ist zu lang.", "Il nome è troppo lungo."}.text();
    case EMFILE:
    case ENFILE:
        return LangText{"Es sind zu viele Dateien geöffnet.", "Ci sono troppi file aperti."}.text();
    case EBUSY:
    case ETXTBSY:
        return LangText{"Die Datei wird gerade verwendet.", "Il file è in uso."}.text();
    default:
        return LangText{"Das System meldet den Fehler %1.", "Il sistema segnala l'errore %1."}.text().arg(
            error);
    }
}

// Where a file is being made or written, a missing entry is its folder.
QString WriteCauseText(int error) {
    // CauseText() leaves open whether the file or its folder is missing, which is right for a
    // rename, where the source may be gone.
    if (error == ENOENT || error == ENOTDIR)
        return LangText{"Der Ordner ist nicht vorhanden.", "La cartella non esiste."}.text();
    return CauseText(error);
}

QString LinkText(const QString& path) {
    return LangText{"'%1' ist eine Verknüpfung an einen anderen Ort; durch sie wird nicht geschrieben.",
                    "'%1' è un collegamento a un'altra posizione; attraverso di esso non si scrive."}
        .text()
        .arg(QDir::toNativeSeparators(path));
}

bool HasOtherNames(const QString& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    // lstat() looks at a link itself and not at its target. Folders are left out because their
    // link count is normally above one on many file systems, through their own entries.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_nlink > 1;
#else
    Q_UNUSED(path);
    // Without this information the answer is false, so on such systems no name is refused for
    // having others.
    return false;
#endif
}

QString OtherNamesText(const QString& path) {
    return LangText{"'%1' ist eine feste Verknüpfung: dieselbe Datei steht noch unter einem anderen Namen; "
                    "durch sie wird nicht geschrieben.",
                    "'%1' è un collegamento fisso: lo stesso file si trova anche sotto un altro nome; "
                    "attraverso di esso non si scrive."}
        .text()
        .arg(QDir::toNativeSeparators(path));
}

QString NameRefusalText(const QString& path) {
    // An empty result means that nothing speaks against the name. The link is asked first;
    // HasOtherNames() looks at regular files and would pass it over.
    if (QFileInfo(path).isSymLink())
        return LinkText(path);
    if (HasOtherNames(path))
        return OtherNamesText(path);
    return QString();
}

QString LinkOnPath(const QString& path) {
    QString walked;
    for (const QString& part :
         QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Grows the path from the root: /a, /a/b, /a/b/c. The link nearest the root is returned,
        // and a part that does not exist is no link, so the path need not be there yet.
        walked += QLatin1Char('/') + part;
        if (QFileInfo(walked).isSymLink())
            return walked;
    }
    return QString();
}

QString UnwritableText(const QString& path, int error) {
    return UnwritableText(path, WriteCauseText(error));
}

QString UnwritableText(const QString& path, const QString& cause) {
    const QFileInfo file(path);
    // All three values go into one arg() call; with separate calls a "%2" inside a file name would
    // be replaced as well.
    return LangText{"Die Datei '%1' kann im Ordner '%2' nicht geschrieben werden: %3",
                    "Il file '%1' non può essere scritto nella cartella '%2': %3"}
        .text()
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), cause);
}

int ErrorOf(const QFileDevice& file) {
    if (file.error() == QFileDevice::NoError)
        return 0;
    // Qt keeps the error number only in its text, which it made from it.
    for (const int error : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EIO, EISDIR, EEXIST})
        if (file.errorString() == qt_error_string(error))
            return error;
    // No text matched, so the cause is estimated: lacking resources or hardly any free space count
    // as a full disk, and after that the error class decides.
    if (file.error() == QFileDevice::ResourceError || diskAlmostFull(file.fileName()))
        return ENOSPC;
    return file.error() == QFileDevice::PermissionsError ? EACCES : EIO;
}

QString WriteFailureText(const QIODevice& device) {
    // A NewFile knows its error number exactly, so it is asked before the other kinds. Its stored
    // reason for a full disk is already a whole sentence with the path.
    if (const auto* file = dynamic_cast<const NewFile*>(&device))
        return file->diskFull() ? file->reason() : UnwritableText(file->path(), file->failure());
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return UnwritableText(file->fileName(), ErrorOf(*file));
    // A device of ours that stands before a file says why in its own words.
    if (const QString own = device.errorString();
        !own.isEmpty() && own != QCoreApplication::translate("QIODevice", "Unknown error"))
        return own;
    return LangText{"Die Daten konnten nicht geschrieben werden.", "Non è stato possibile scrivere i dati."}
        .text();
}

Outcome WriteInto(const QString& target, const std::function<void(QIODevice&)>& write, QString* why) {
    return writeBeside(
        target,
        [&write](NewFile& out, QString*) {
            write(out);
            // The writer returns nothing, so it always counts as done. A write that failed is
            // remembered in the NewFile and comes out in finish(), and an exception is handled in
            // writeBeside().
            return true;
        },
        renameError, why);
}

Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why) {
    // Replaces a file standing at the target.
    return moved(source, target, renameError, why);
}

Outcome MoveIntoFreePlace(const QString& source, const QString& target, QString* why) {
    // Leaves whatever stands at the target and answers Taken, also when the file had to be copied
    // across file systems.
    return moved(source, target, freeRenameError, why);
}

Outcome CopyIntoPlace(const QString& source, const QString& target, QString* why) {
    // The source stays, whatever the outcome.
    return copiedBeside(source, target, renameError, why);
}

void InjectFaults(Faults faults) {
    // The whole set is replaced, so a fault from an earlier call that is not given again is gone.
    injected() = std::move(faults);
}

int InjectedCreateError(const QString& path) {
    return injected().create ? injected().create(path) : 0;
}

void TellMade(const QString& path) {
    // May be called without a listener, which is the normal case outside of injected faults.
    if (injected().made)
        injected().made(path);
}

} // namespace FilePlacement
