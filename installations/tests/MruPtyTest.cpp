/*
 * Runs the link against a real serial device file, with a thread or a helper playing the measuring
 * device at the other end. Received bytes reach the link through the Qt event loop, while tick is
 * called by hand and the quiet time is skipped by moving Clock. The upload goes the opposite way,
 * and the last test points the port name at a path that cannot be opened.
 */
#include "core/base/Clock.h"
#include "core/util/AppError.h"
#include "installations/DeviceSettings.h"
#include "installations/MruLink.h"
#include "installations/MruRecords.h"
#include "installations/clsZIVMessdaten.h"
#include "installations/tests/MruTestRecords.h"
#include "installations/tests/support/SerialPtyPair.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// The program's side of a socat pseudo-terminal pair is the serial port, the
// other side plays the device; the device side writes one byte every 8.3 ms
// as a 1200-baud line would.
class MruPty : public RuvolTest {
protected:
    void SetUp() override {
        QString error;
        // A fatal failure here keeps the test body from running, so no test works on a missing
        // pair.
        ASSERT_TRUE(pty_.start(env.folder(), &error)) << error.toStdString();
        devicePath = pty_.devicePath;
        programPath = pty_.programPath;
    }

    QString devicePath;
    QString programPath;
    SerialPtyPair pty_;
};

TEST_F(MruPty, FixtureRecordArrivesAndIsHandedOnAfterTheQuietTime) {
    MruLink link;
    int handed = 0;
    QString identifier, flueGas;
    link.setRecordsHandler([&](clsZIVMessdaten& records) {
        handed = records.Count();
        identifier = records.Item(1)->text(25);
        flueGas = records.Item(1)->text(41);
    });
    ASSERT_TRUE(link.startReceiving());
    EXPECT_TRUE(link.status().startsWith(QStringLiteral("Verbindung auf COM1 hergestellt.")));

    const QByteArray sent = mruFixtureRecord() + '\r';
    // The path and the bytes are copied into the thread, which therefore shares nothing with the
    // test's own variables.
    std::thread device([path = devicePath.toLocal8Bit(), sent] {
        const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY);
        if (fd < 0)
            return;
        for (char byte : sent) {
            if (::write(fd, &byte, 1) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(8300));
        }
        ::close(fd);
    });
    // The result is kept and asserted only after the join: leaving the test with the thread still
    // joinable would terminate the program. At 8.3 ms a byte the 171 bytes need about 1.4 seconds,
    // well within the limit.
    const bool arrived = WaitForCondition([&] { return link.receiver().buffer().size() >= sent.size(); }, 20000);
    device.join();
    ASSERT_TRUE(arrived) << link.receiver().buffer().size() << " of " << sent.size() << " bytes";

    link.tick();
    EXPECT_EQ(link.status(), QStringLiteral("Datenübertragung läuft!"));
    EXPECT_EQ(handed, 0);
    // Nine seconds exceed the quiet time of 8640 ms, so the next tick hands the records on without
    // real waiting.
    Clock::fix(Clock::now().addSecs(9));
    link.tick();
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(identifier, QStringLiteral("812/2"));
    EXPECT_EQ(flueGas, QStringLiteral(" 180"));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.status(), QStringLiteral("Verarbeitung der Daten abgschlossen!"));
}

TEST_F(MruPty, UploadSendsTheEntriesAndTheClosingEntry) {
    // Two customers and the closing entry, 60 bytes each, make 180.
    const int expected = 3 * MruRecords::customerEntryLength;
    const QByteArray received = pty_.receive(expected, [] {
        EXPECT_NO_THROW(MruLink::Send({{QStringLiteral("812"), 2}, {QStringLiteral("4711"), 0}}));
    });
    EXPECT_EQ(received, MruRecords::customerEntry(QStringLiteral("812"), 2) +
                            MruRecords::customerEntry(QStringLiteral("4711"), 0) +
                            MruRecords::closingEntry());
}

TEST_F(MruPty, APortThatCannotBeOpenedIsReportedAndTheLinkStaysClosed) {
    // This replaces the resolver set by the pair. The lambda holds the fixture, and the pair's
    // destructor clears the resolver while the fixture is being destroyed.
    DeviceSettings::setPortNameResolver([this](int) { return env.file(QStringLiteral("kein-port")); });
    MruLink link;
    EXPECT_FALSE(link.startReceiving());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.receiver().state(), MruReceiver::State::Closed);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    // Receiving reports a failure by its result and one message, whereas Send throws.
    EXPECT_THROW(MruLink::Send({}), AppError);
}
