#include "core/tools/BoundedZipEntry.h"

#include "core/base/RegionalLocale.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <zip.h>

namespace BoundedZipEntry {

namespace {

constexpr qint64 kPiece = 64 * 1024;
using Receiver = std::function<bool(const char* data, qint64 size)>;

// The entry's name and stated size; false when it states none or more than
// the bound (the outcome then says which).
bool readStatement(zip* archive, quint64 index, qint64 bound, Result& result) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        result.why = QString::fromLocal8Bit(zip_strerror(archive));
        return false;
    }
    if (stat.valid & ZIP_STAT_NAME)
        result.name = QString::fromUtf8(stat.name);
    if (!(stat.valid & ZIP_STAT_SIZE))
        return false;
    // Compared unsigned: a stated size beyond qint64 is refused as well.
    constexpr quint64 kLargest = quint64(std::numeric_limits<qint64>::max());
    result.stated = qint64(std::min(quint64(stat.size), kLargest));
    if (quint64(stat.size) > quint64(bound)) {
        result.outcome = Outcome::TooLarge;
        return false;
    }
    return true;
}

// Reads the opened entry to its end in pieces, no further than it states.
Outcome pump(zip_file_t* file, qint64 stated, qint64 bound, const Receiver& receive, QString& why) {
    char piece[kPiece];
    qint64 total = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(file, piece, sizeof piece)) > 0) {
        total += n;
        // More than stated is damage even below the bound: the statement is
        // what the bound was held against.
        if (total > stated)
            return total > bound ? Outcome::TooLarge : Outcome::Damaged;
        if (!receive(piece, n))
            return Outcome::WriteFailed;
    }
    if (n < 0)
        why = QString::fromLocal8Bit(zip_file_strerror(file));
    return n < 0 || total != stated ? Outcome::Damaged : Outcome::Read;
}

} // namespace

Result copy(zip* archive, quint64 index, qint64 bound, const Receiver& receive, const QByteArray& password) {
    Result result;
    if (!readStatement(archive, index, bound, result))
        return result;
    zip_file_t* file = password.isEmpty()
                           ? zip_fopen_index(archive, index, 0)
                           : zip_fopen_index_encrypted(archive, index, 0, password.constData());
    if (!file) {
        result.why = QString::fromLocal8Bit(zip_strerror(archive));
        return result;
    }
    result.outcome = pump(file, result.stated, bound, receive, result.why);
    // Closing checks the entry's checksum once all of it was read.
    if (const int closed = zip_fclose(file); closed != 0 && result.ok()) {
        result.outcome = Outcome::Damaged;
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        result.why = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
    return result;
}

Result read(zip* archive, quint64 index, qint64 bound, QByteArray& data) {
    data.clear();
    QByteArray collected;
    Result result = copy(archive, index, bound, [&collected](const char* piece, qint64 size) {
        // Reserved by what arrives, never by what the entry states.
        collected.append(piece, qsizetype(size));
        return true;
    });
    if (result.ok())
        data = std::move(collected);
    return result;
}

QString sizeText(qint64 bytes) {
    return RegionalLocale::ofFirmLanguage().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

} // namespace BoundedZipEntry
