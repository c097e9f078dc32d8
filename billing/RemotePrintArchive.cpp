#include "billing/RemotePrintArchive.h"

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

// Copies one opened entry into a new file; false with the reason.
bool copyEntry(zip_file_t* entry, const QString& target, qint64 maxBytes, QString& why) {
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        why = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                  .arg(target, out.errorString());
        return false;
    }
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer, sizeof buffer);
        if (read < 0) {
            why = QString::fromLocal8Bit(zip_file_strerror(entry));
            break;
        }
        if (read == 0)
            return out.flush();
        total += read;
        if (total > maxBytes) {
            why = QStringLiteral("Der Eintrag ist größer als erlaubt.");
            break;
        }
        if (out.write(buffer, read) != read) {
            why = out.errorString();
            break;
        }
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
        if (index < 0 && source)
            zip_source_free(source);
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0 ||
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, key.constData()) < 0) {
            const QString why = zipErrorText(archive);
            zip_discard(archive);
            return archiveFailure(kArchiveNotFound, QStringLiteral("%1: %2").arg(file, why));
        }
    }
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
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
            stat.size > zip_uint64_t(maxBytes)) {
            result = archiveFailure(kArchiveDamaged,
                                    QStringLiteral("%1: Der Eintrag ist größer als erlaubt.").arg(name));
            break;
        }
        zip_file_t* entry = zip_fopen_index_encrypted(archive, zip_uint64_t(index), 0, key.constData());
        if (!entry) {
            result =
                archiveFailure(kArchiveDamaged, QStringLiteral("%1: %2").arg(name, zipErrorText(archive)));
            break;
        }
        QString why;
        const bool copied = copyEntry(entry, QDir(folder).filePath(name), maxBytes, why);
        zip_fclose(entry);
        if (!copied) {
            result = archiveFailure(kArchiveDamaged, QStringLiteral("%1: %2").arg(name, why));
            break;
        }
    }
    zip_discard(archive);
    return result;
}

} // namespace RemotePrintArchive
