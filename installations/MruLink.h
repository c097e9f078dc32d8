#pragma once

#include "installations/MruReceiver.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QSerialPort;
class QTimer;
class clsZIVMessdaten;

// The serial link to an MRU analyser at 1200,N,8,1 with RTS handshaking.
// Receiving: the window starts it, the bytes are collected, a timer ticks
// once a second, and when the device has been quiet long enough the buffer
// is cut into records and handed to the imports. Sending: the customer
// entries of an upload, then the closing entry.
class MruLink : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString customerNumber;
        long number = 0;
    };
    // Receives the records of a complete transfer.
    using RecordsHandler = std::function<void(clsZIVMessdaten&)>;

    explicit MruLink(QObject* parent = nullptr);
    ~MruLink() override;

    void setRecordsHandler(RecordsHandler handler) { recordsHandler_ = std::move(handler); }

    // Opens the port of "MessSchnittCOM" (a setting other than COM1 to COM8
    // keeps the port used last, 1 at first) and waits for data. A port that
    // cannot be opened is reported with its own description; false then.
    bool startReceiving();
    // The timer's tick; public so the clock can drive it in tests.
    void tick();
    // Closes the port when it is open and stops the timer.
    void close();
    bool isOpen() const;
    const MruReceiver& receiver() const { return receiver_; }
    QString status() const { return status_; }

    // Sends the entries and the closing entry on the port of "MessSchnittCOM"
    // (port 1 for any other setting); throws AppError when the port cannot
    // be opened or written.
    static void Send(const std::vector<Entry>& entries);

signals:
    void statusChanged(const QString& text);

private:
    void readAvailable();
    void showStatus(const QString& text);
    void processTransfer();

    QSerialPort* port_;
    QTimer* timer_;
    MruReceiver receiver_;
    RecordsHandler recordsHandler_;
    QString status_;
    int portNumber_ = 1;
};
