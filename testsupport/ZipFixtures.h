#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Zip archives written byte by byte, for tests of what a reader does with
// the sizes an archive states: every entry is stored uncompressed with its
// real data and checksum, but states the uncompressed size the test names
// (in the 64-bit fields where that needs them), as a damaged or hostile
// file may.
namespace ZipFixtures {

struct Entry {
    QByteArray name;
    QByteArray data;
    quint64 statedSize; // what the headers give as the uncompressed size
};

QByteArray archive(const QList<Entry>& entries);
// Writes the archive to the path; false when it cannot be written.
bool write(const QString& path, const QList<Entry>& entries);

// Four tebibytes, more than any machine of the office can hold in memory.
inline constexpr quint64 kFourTebibytes = quint64(4) << 40;

} // namespace ZipFixtures
