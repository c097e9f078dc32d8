/*
 * Builds a zip archive in memory and writes it to disk on request. For each entry archive()
 * appends a local header, the name, the extra field and the data to the output, and gathers the
 * matching central header in a second buffer, which follows the last entry together with the end
 * record. Both headers come from the same helpers, so they state the same sizes. Offsets, the
 * directory size and the entry count have no 64-bit form here, so an archive must stay below 4 GiB
 * and 65536 entries.
 */
#include "testsupport/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ZipFixtures {

namespace {

constexpr quint32 kMarker32 = 0xFFFFFFFFu; // "see the 64-bit field"
constexpr quint16 kVersion = 45;           // 4.5: 64-bit sizes

quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // Shifts out the lowest bit and applies the polynomial if that bit was 1: 0 - 1 gives a
        // mask of all ones, 0 - 0 a mask of zeros.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Zip numbers have the low byte first: 0x0021 is written as 21 00. put32 and put64 keep that order
// by writing their low half first.
void put16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

void put64(QByteArray& out, quint64 value) {
    put32(out, quint32(value & 0xFFFFFFFFu));
    put32(out, quint32(value >> 32));
}

// The marker value itself needs the 64-bit field too, since a reader would take it for the
// reference to that field.
bool needs64(const Entry& entry) {
    return entry.statedSize >= kMarker32;
}

// The 64-bit sizes: uncompressed, then compressed.
QByteArray extraOf(const Entry& entry) {
    QByteArray extra;
    if (!needs64(entry))
        return extra;
    put16(extra, 0x0001);
    // Length of what follows, two sizes of 8 bytes; with the 4 bytes before them the whole field
    // takes 20.
    put16(extra, 16);
    put64(extra, entry.statedSize);
    put64(extra, quint64(entry.data.size()));
    return extra;
}

// From the version needed to the lengths of name and extra field: the part
// the local and the central header share.
void putCommon(QByteArray& out, const Entry& entry) {
    put16(out, kVersion);
    put16(out, 0);    // flags
    put16(out, 0);    // stored
    put16(out, 0);    // time
    put16(out, 0x21); // 1 January 1980
    put32(out, crc32(entry.data));
    // The compressed size gets the marker along with the stated one, however small it is, because
    // extraOf writes both. Three bytes of data stated as kFourTebibytes give two markers here and
    // the sizes 4 TiB and 3 in the extra field.
    put32(out, needs64(entry) ? kMarker32 : quint32(entry.data.size()));
    put32(out, needs64(entry) ? kMarker32 : quint32(entry.statedSize));
    put16(out, quint16(entry.name.size()));
    put16(out, quint16(extraOf(entry).size()));
}

} // namespace

QByteArray archive(const QList<Entry>& entries) {
    QByteArray out, directory;
    for (const Entry& entry : entries) {
        // Taken before anything of the entry is written: the central header must point at the
        // start of the local one.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        putCommon(out, entry);
        out.append(entry.name).append(extraOf(entry)).append(entry.data);

        put32(directory, 0x02014b50);
        put16(directory, kVersion); // made by
        putCommon(directory, entry);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(entry.name).append(extraOf(entry));
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // the directory's disk
    // The count stands twice, for this disk and for the whole archive, which are the same in an
    // archive of one part.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0); // comment
    return out;
}

bool write(const QString& path, const QList<Entry>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray bytes = archive(entries);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace ZipFixtures
