#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Encrypts a PDF document while it is written, so that neither the whole
// document nor an unprotected copy of it is ever kept: QPdfWriter writes into
// this device, and each object reaches the target as soon as it is complete,
// its strings and streams encrypted. The document is protected with the
// standard security handler (AES-256, revision 6): no password is needed to
// open it, the owner password guards everything but printing and
// accessibility.
//
// The writer's output is read as classic PDF syntax (objects, one
// cross-reference table, one trailer); anything else fails the device with a
// message instead of passing unencrypted bytes on.
class PdfEncryptingDevice : public QIODevice {
public:
    PdfEncryptingDevice(QIODevice& target, const QString& ownerPassword);
    ~PdfEncryptingDevice() override;

    // After the writer has ended: true when a whole document went through to
    // the target; else false, and failure() says why.
    bool finish();
    QString failure() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    class Rewriter;
    std::unique_ptr<Rewriter> rewriter_;
};
