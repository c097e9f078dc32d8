#pragma once

#include <QByteArray>
#include <QString>

class clsZIVMessung;

// The log of the device records that an import could not assign: per record
// a block of labelled lines ending with the reason, 8-bit text with CR LF
// line ends. The numbers are written in the regional number format.
class DeviceRejectLog {
public:
    explicit DeviceRejectLog(QString path) : path_(std::move(path)) {}

    void add(const clsZIVMessung& record, const QString& reason);
    int count() const { return count_; }
    const QString& path() const { return path_; }
    const QByteArray& bytes() const { return bytes_; }

    // Removes the log of an earlier import (a missing file is no error).
    void removeOld() const;
    // Writes the collected blocks (nothing when there are none); throws
    // AppError when the file cannot be written.
    void write() const;

    // The block of one record.
    static QString entryOf(const clsZIVMessung& record, const QString& reason);

private:
    QString path_;
    QByteArray bytes_;
    int count_ = 0;
};
