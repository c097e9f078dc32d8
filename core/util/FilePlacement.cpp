#include "core/util/FilePlacement.h"

#include "core/util/OwnTemporaryFiles.h"

#include <QFile>
#include <filesystem>

namespace FilePlacement {
namespace {

bool renamed(const QString& from, const QString& to, QString* why) {
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code && why)
        *why = QString::fromStdString(code.message());
    return !code;
}

// The copy beside the target is made under a name of its own that did not
// exist before (NewOnly), so no link can stand there either.
Outcome copiedBeside(const QString& source, const QString& target, QString* why) {
    const QString beside = OwnTemporaryFiles::beside(target, QStringLiteral("kopie"));
    QFile in(source);
    QFile out(beside);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *why = in.isOpen() ? out.errorString() : in.errorString();
        return Outcome::Failed;
    }
    char buffer[65536];
    qint64 n = 0;
    while ((n = in.read(buffer, sizeof buffer)) > 0)
        if (out.write(buffer, n) != n)
            break;
    const bool complete = n == 0 && out.flush();
    const bool full = out.error() == QFileDevice::ResourceError;
    *why = out.errorString();
    out.close();
    if (complete && renamed(beside, target, why)) {
        QFile::remove(source);
        return Outcome::Placed;
    }
    QFile::remove(beside);
    return full ? Outcome::DiskFull : Outcome::Failed;
}

} // namespace

Outcome MoveIntoPlace(const QString& source, const QString& target, QString* why) {
    QString reason;
    if (renamed(source, target, &reason))
        return Outcome::Placed;
    const Outcome copied = copiedBeside(source, target, &reason);
    if (why)
        *why = reason;
    return copied;
}

} // namespace FilePlacement
