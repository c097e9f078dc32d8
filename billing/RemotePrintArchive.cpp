/*
 * Packs files into an encrypted zip and unpacks named entries from one, both through libzip. Pack
 * only registers each file as a source; libzip reads, compresses and encrypts them when zip_close
 * writes the archive, so the files must stay in place until then. Unpack looks each name up and
 * lets unpackEntry stream the entry into a new file under a size limit. An opened archive is
 * closed or discarded on every path.
 */
#include "billing/RemotePrintArchive.h"

#include "core/tools/BoundedZipEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace {

constexpr int kArchiveNotFound = 100;
constexpr int kArchiveDamaged = 110;
constexpr int kArchiveWriteFailed = 300;
constexpr int kArchiveCreateFailed = 310;

QString zipErrorText(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

RemotePrintArchive::Result archiveFailure(int code, const QString& detail) {
    return {.code = code, .detail = detail, .missing = {}};
}

// Unpacks one entry into a new file, no more than `maxBytes`; false with
// the reason (a file begun is removed again).
bool unpackEntry(zip_t* archive, zip_uint64_t index, const QString& target, qint64 maxBytes,
                 const QByteArray& password, QString& why) {
    QFile out(target);
    // NewOnly makes the open fail when the target exists, so nothing is overwritten and the remove
    // further down can only hit a file begun here.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        why = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                  .arg(target, out.errorString());
        return false;
    }
    const BoundedZipEntry::Result copied = BoundedZipEntry::copy(
        archive, index, maxBytes,
        [&out](const char* data, qint64 size) { return out.write(data, size) == size; }, password);
    // Written data may still sit in the file's buffer, so a full disk can show only at the flush.
    // The copy itself then ended well, which is why Read stands beside WriteFailed below.
    if (copied.ok() && out.flush())
        return true;
    switch (copied.outcome) {
    case BoundedZipEntry::Outcome::TooLarge:
        why = QStringLiteral("Der Eintrag ist größer als erlaubt.");
        break;
    case BoundedZipEntry::Outcome::WriteFailed:
    case BoundedZipEntry::Outcome::Read:
        why = out.errorString();
        break;
    case BoundedZipEntry::Outcome::Damaged:
        why = copied.why.isEmpty() ? zipErrorText(archive) : copied.why;
        break;
    }
    out.close();
    out.remove();
    return false;
}

} // namespace

namespace RemotePrintArchive {

Result Pack(const QString& zipPath, const QStringList& files, const QString& password) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return archiveFailure(kArchiveCreateFailed,
                              QStringLiteral("Das Archiv \"%1\" kann nicht angelegt werden.").arg(zipPath));
    const QByteArray key = password.toUtf8();
    for (const QString& file : files) {
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index = source
                                      ? zip_file_add(archive, QFileInfo(file).fileName().toUtf8().constData(),
                                                     source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                      : -1;
        // zip_file_add takes over the source only when it succeeds; after a failure it still
        // belongs to this code.
        if (index < 0 && source)
            zip_source_free(source);
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0 ||
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, key.constData()) < 0) {
            // Copied before the discard, because the text of zip_strerror belongs to the archive
            // that zip_discard frees.
            const QString why = zipErrorText(archive);
            zip_discard(archive);
            return archiveFailure(kArchiveNotFound, QStringLiteral("%1: %2").arg(file, why));
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) < 0) {
        const QString why = zipErrorText(archive);
        zip_discard(archive);
        QFile::remove(zipPath);
        return archiveFailure(kArchiveWriteFailed, why);
    }
    return {};
}

Result Unpack(const QString& zipPath, const QStringList& names, const QString& folder,
              const QString& password, qint64 maxBytes) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return archiveFailure(QFile::exists(zipPath) ? kArchiveDamaged : kArchiveNotFound,
                              QStringLiteral("Das Archiv \"%1\" kann nicht geöffnet werden.").arg(zipPath));
    Result result;
    const QByteArray key = password.toUtf8();
    for (const QString& name : names) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index < 0) {
            result.missing << name;
            continue;
        }
        QString why;
        if (!unpackEntry(archive, zip_uint64_t(index), QDir(folder).filePath(name), maxBytes, key, why)) {
            // Replaces the whole result, so names noted as missing before this entry are dropped
            // and only the error is returned.
            result = archiveFailure(kArchiveDamaged, QStringLiteral("%1: %2").arg(name, why));
            break;
        }
    }
    // Nothing was changed in the archive, so it is let go without writing.
    zip_discard(archive);
    return result;
}

} // namespace RemotePrintArchive
