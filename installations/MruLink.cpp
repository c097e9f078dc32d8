/*
 * Runs one transfer between a measuring device and the program over a serial port, in either
 * direction. Receiving lives on the event loop: startReceiving() opens the port and starts the
 * timer, incoming bytes go to receiver_, and tick() asks it once a second what to do next. A
 * complete transfer is cut into records and handed on after the port is closed. Send() shares none
 * of this state: it opens a port of its own and waits for each entry to be written.
 */
#include "installations/MruLink.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "installations/DeviceSettings.h"
#include "installations/MruRecords.h"
#include "installations/clsZIVMessdaten.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>

namespace {

const QString mruTitle = QStringLiteral("Ruvol 7100");

// A port that refuses a setting (a pseudo-terminal has no RTS line) is
// logged and used as it is.
void mruRefused(QSerialPort& port, const char* what) {
    Globales::WriteLog(QStringLiteral("Serielle Schnittstelle %1: %2 nicht möglich (%3)")
                           .arg(port.portName(), QString::fromLatin1(what), port.errorString()),
                       2);
    // Comes after the log line because it resets errorString(); left standing, the refusal could
    // pass for the error of a later call.
    port.clearError();
}

// Each setting is tried on its own, so one refusal does not keep the others from being set. With
// start and stop bit a byte takes 10 bits, so 1200 baud carries 120 bytes a second.
void mruConfigure(QSerialPort& port) {
    if (!port.setBaudRate(1200))
        mruRefused(port, "1200 Baud");
    if (!port.setDataBits(QSerialPort::Data8))
        mruRefused(port, "8 Datenbits");
    if (!port.setParity(QSerialPort::NoParity))
        mruRefused(port, "keine Parität");
    if (!port.setStopBits(QSerialPort::OneStop))
        mruRefused(port, "1 Stoppbit");
    if (!port.setFlowControl(QSerialPort::HardwareControl))
        mruRefused(port, "RTS-Handshake");
}

} // namespace

MruLink::MruLink(QObject* parent) : QObject(parent), port_(new QSerialPort(this)), timer_(new QTimer(this)) {
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MruLink::tick);
    connect(port_, &QSerialPort::readyRead, this, &MruLink::readAvailable);
}

// QObject deletes the port and the timer as children only after receiver_ is gone, so both are
// stopped here while it still exists.
MruLink::~MruLink() {
    close();
}

bool MruLink::isOpen() const {
    return port_->isOpen();
}

bool MruLink::startReceiving() {
    // Ends a reception still under way, so the port can be renamed and opened again.
    close();
    portNumber_ = DeviceSettings::configuredPort().value_or(portNumber_);
    port_->setPortName(DeviceSettings::portName(portNumber_));
    port_->setReadBufferSize(1024);
    // Started before the open, since a closed receiver ignores bytes; a failed open closes it
    // again.
    receiver_.start();
    if (!port_->open(QIODevice::ReadOnly)) {
        receiver_.close();
        Globales::ShowMessage(LangText{"Die serielle Schnittstelle %1 konnte nicht geöffnet werden: %2",
                                       "Impossibile aprire la porta seriale %1: %2"}
                                  .text()
                                  .arg(port_->portName(), port_->errorString()),
                              MsgStyle::Information, mruTitle);
        return false;
    }
    mruConfigure(*port_);
    showStatus(QStringLiteral("Verbindung auf COM%1 hergestellt. Drücken Sie nun 'Messdaten exportieren' im "
                              "ASCII-Format am Gerät!")
                   .arg(portNumber_));
    timer_->start();
    return true;
}

void MruLink::readAvailable() {
    receiver_.received(port_->readAll());
}

void MruLink::tick() {
    switch (receiver_.tick()) {
    case MruReceiver::TickResult::Complete:
        processTransfer();
        break;
    case MruReceiver::TickResult::Running:
        showStatus(QStringLiteral("Datenübertragung läuft!"));
        break;
    case MruReceiver::TickResult::Abandoned:
        showStatus(QStringLiteral("Verbindung ohne Datenübertragung abgebrochen! Versuchen Sie es erneut."));
        // close() leaves status_ alone, so the message above stays.
        close();
        break;
    case MruReceiver::TickResult::None:
        break;
    }
}

void MruLink::processTransfer() {
    showStatus(QStringLiteral("Datenübertragung vollständig. Beginne Verarbeitung der Daten!"));
    // Lets the window show the status before the import holds up the event loop. A tick or bytes
    // arriving here change nothing, because the receiver is already in Processing and ignores
    // both.
    QCoreApplication::processEvents();
    timer_->stop();
    if (port_->isOpen())
        port_->close();
    const auto records = MruRecords::translate(receiver_.buffer(), Clock::today());
    if (!records) {
        receiver_.close();
        Globales::ShowMessage(QStringLiteral("Fehlerhafte Daten. Bearbeitung wird abgebrochen!"),
                              MsgStyle::Information, mruTitle);
        return;
    }
    // The records belong to this function, so the handler's reference ends with the call. Without
    // a handler they are dropped.
    if (recordsHandler_)
        recordsHandler_(*records);
    receiver_.close();
    showStatus(QStringLiteral("Verarbeitung der Daten abgschlossen!"));
}

void MruLink::close() {
    timer_->stop();
    if (port_->isOpen())
        port_->close();
    // Only the state changes; the bytes stay readable through receiver() until the next start().
    receiver_.close();
}

void MruLink::showStatus(const QString& text) {
    // Stored first, so a slot that calls status() reads the new text.
    status_ = text;
    emit statusChanged(text);
}

void MruLink::Send(const std::vector<Entry>& entries) {
    QSerialPort port;
    port.setPortName(DeviceSettings::portName(DeviceSettings::configuredPort().value_or(1)));
    if (!port.open(QIODevice::WriteOnly))
        throw AppError(8002,
                       LangText{"Die serielle Schnittstelle %1 konnte nicht geöffnet werden: %2",
                                "Impossibile aprire la porta seriale %1: %2"}
                           .text()
                           .arg(port.portName(), port.errorString()),
                       QStringLiteral("MruLink.Send"));
    // When hardware handshaking is refused, flowControl() keeps its former value and RTS is raised
    // by hand below.
    mruConfigure(port);
    // With hardware handshaking the driver raises RTS itself.
    if (port.flowControl() != QSerialPort::HardwareControl && !port.setRequestToSend(true))
        mruRefused(port, "RTS");
    auto writeEntry = [&port](const QByteArray& entry) {
        // At 1200 baud 60 bytes take half a second; a device that does not
        // take them within five is not there.
        if (port.write(entry) != entry.size() || !port.waitForBytesWritten(5000))
            throw AppError(8003,
                           LangText{"Das Messgerät an %1 nimmt keine Daten an: %2",
                                    "Lo strumento di misura su %1 non accetta dati: %2"}
                               .text()
                               .arg(port.portName(), port.errorString()),
                           QStringLiteral("MruLink.Send"));
    };
    for (const Entry& entry : entries)
        writeEntry(MruRecords::customerEntry(entry.customerNumber, entry.number));
    // Goes out even when entries is empty. Ten entries and this one make 660 bytes, about 5.5
    // seconds of blocking.
    writeEntry(MruRecords::closingEntry());
    port.close();
}
