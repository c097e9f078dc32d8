#include "core/util/FilePlacement.h"

#include "core/base/LangText.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace FilePlacement {
namespace {

Faults& injected() {
    static Faults faults;
    return faults;
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// rename(2) replaces a link at `to` itself and never follows it.
int renameError(const QString& from, const QString& to) {
    if (injected().rename)
        if (const int error = injected().rename(from, to))
            return error;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

bool renamed(const QString& from, const QString& to, QString* why, int* error) {
    *error = renameError(from, to);
    if (*error && why)
        *why = errorText(*error);
    return *error == 0;
}

// The copy beside the target is made under a name of its own that did not
// exist before, so no link can stand there either.
Outcome copiedBeside(const QString& source, const QString& target, QString* why) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return Outcome::Failed;
    }
    return WriteInto(
        target,
        [&in](QIODevice& out) {
            char buffer[65536];
            qint64 n = 0;
            while ((n = in.read(buffer, sizeof buffer)) > 0)
                if (out.write(buffer, n) != n)
                    return;
        },
        why);
}

} // namespace

NewFile::NewFile(const QString& path) : file_(path) {
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    else
        reason_ = file_.errorString();
}

NewFile::~NewFile() {
    if (file_.isOpen())
        file_.close();
}

void NewFile::failed(int error) {
    if (!reason_.isEmpty())
        return;
    full_ = error == ENOSPC || error == EDQUOT || file_.error() == QFileDevice::ResourceError;
    reason_ = full_ ? DiskFullText(file_.fileName()) : error ? errorText(error) : file_.errorString();
}

qint64 NewFile::writeData(const char* data, qint64 size) {
    if (!reason_.isEmpty())
        return -1;
    if (injected().write)
        if (const int error = injected().write(file_.fileName())) {
            failed(error);
            return -1;
        }
    errno = 0;
    if (file_.write(data, size) != size) {
        failed(errno);
        return -1;
    }
    return size;
}

// The data reaches the disk before the file is renamed into place, so a
// crash right after cannot leave an empty file under the real name.
bool NewFile::finish() {
    if (!file_.isOpen())
        return false;
    bool written = reason_.isEmpty();
    errno = 0;
    if (written && !file_.flush()) {
        failed(errno);
        written = false;
    }
#if defined(Q_OS_UNIX)
    if (written && ::fsync(file_.handle()) != 0) {
        failed(errno);
        written = false;
    }
#endif
    file_.close();
    QIODevice::close();
    return written;
}

QString DiskFullText(const QString& path) {
    const QFileInfo file(path);
    return LangText{"Die Datei '%1' kann im Ordner '%2' nicht geschrieben werden: Der Datenträger ist voll.",
                    "Il file '%1' non può essere scritto nella cartella '%2': il disco è pieno."}
        .text()
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

Outcome WriteInto(const QString& target, const std::function<void(QIODevice&)>& write, QString* why) {
    const QString beside = OwnTemporaryFiles::beside(target, QStringLiteral("kopie"));
    NewFile out(beside);
    QString reason = out.reason();
    Outcome outcome = Outcome::Failed;
    if (out.created()) {
        write(out);
        if (out.finish()) {
            int error = 0;
            if (renamed(beside, target, &reason, &error))
                return Outcome::Placed;
            outcome = error == ENOSPC ? Outcome::DiskFull : Outcome::Failed;
            if (outcome == Outcome::DiskFull)
                reason = DiskFullText(target);
        } else {
            reason = out.diskFull() ? DiskFullText(target) : out.reason();
            outcome = out.diskFull() ? Outcome::DiskFull : Outcome::Failed;
        }
        QFile::remove(beside);
    }
    if (why)
        *why = reason;
    return outcome;
}

Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why) {
    QString reason;
    int error = 0;
    if (renamed(source, target, &reason, &error))
        return Outcome::Placed;
    if (error != EXDEV) {
        if (why)
            *why = reason;
        return Outcome::Failed;
    }
    const Outcome copied = copiedBeside(source, target, &reason);
    if (copied == Outcome::Placed)
        QFile::remove(source);
    if (why)
        *why = reason;
    return copied;
}

void InjectFaults(Faults faults) {
    injected() = std::move(faults);
}

} // namespace FilePlacement
