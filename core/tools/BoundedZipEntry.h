#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

struct zip;

// Reading one entry of a zip archive no further than a bound. The size an
// entry states comes from the file and may be anything: a damaged or hostile
// archive states terabytes for a few bytes, or unpacks to far more than it
// states. So the stated size is held against the bound before anything is
// read or allocated, the data arrives in small pieces, and what arrived is
// compared with what was stated. Every reader of zip archives (templates,
// backups, remote-print archives, stored customer files) reads through here.
namespace BoundedZipEntry {

enum class Outcome {
    Read,        // the whole entry, exactly its stated size
    TooLarge,    // it states (or unpacks to) more than the bound
    Damaged,     // unreadable, wrong password, a checksum error, or not the size it states
    WriteFailed, // the receiver refused a piece
};

struct Result {
    Outcome outcome = Outcome::Damaged;
    QString name;       // the entry's name in the archive
    qint64 stated = -1; // the size the entry states, -1 when it states none
    QString why;        // Damaged: libzip's reason, when it gave one
    bool ok() const { return outcome == Outcome::Read; }
};

// Hands the entry's data piece by piece to `receive` (which answers false
// to stop: WriteFailed). `password` opens an encrypted entry.
Result copy(zip* archive, quint64 index, qint64 bound,
            const std::function<bool(const char* data, qint64 size)>& receive,
            const QByteArray& password = QByteArray());

// The entry's data in memory; empty unless the result is ok().
Result read(zip* archive, quint64 index, qint64 bound, QByteArray& data);

// A size for messages ("4 TB", "100 MB") in the firm's language.
QString sizeText(qint64 bytes);

} // namespace BoundedZipEntry
