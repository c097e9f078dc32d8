#include "core/base/Clock.h"
#include "core/util/AppError.h"
#include "installations/DeviceSettings.h"
#include "installations/MruLink.h"
#include "installations/MruRecords.h"
#include "installations/clsZIVMessdaten.h"
#include "installations/tests/MruTestRecords.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool mruWaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

// A pseudo-terminal pair made by socat: the program's side is the serial
// port, the other side plays the device. A pty takes 1200 baud but neither
// paces the bytes nor carries RTS, so the device side writes one byte every
// 8.3 ms as the line would.
class MruPty : public RuvolTest {
protected:
    void SetUp() override {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        ASSERT_FALSE(socat.isEmpty())
            << "socat is needed for the serial-link tests (scripts/setup installs it)";
        devicePath = env.file(QStringLiteral("device"));
        programPath = env.file(QStringLiteral("port"));
        socat_.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + devicePath,
                             QStringLiteral("pty,raw,echo=0,link=") + programPath});
        ASSERT_TRUE(socat_.waitForStarted(10000)) << "socat did not start";
        ASSERT_TRUE(mruWaitFor(
            [this] { return QFileInfo::exists(devicePath) && QFileInfo::exists(programPath); }, 10000))
            << "socat made no pseudo-terminal pair";
        const QString port = programPath;
        DeviceSettings::setPortNameResolver([port](int) { return port; });
    }

    void TearDown() override {
        DeviceSettings::setPortNameResolver(nullptr);
        socat_.terminate();
        socat_.waitForFinished(3000);
    }

    QString devicePath;
    QString programPath;

private:
    QProcess socat_;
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
    const bool arrived = mruWaitFor([&] { return link.receiver().buffer().size() >= sent.size(); }, 20000);
    device.join();
    ASSERT_TRUE(arrived) << link.receiver().buffer().size() << " of " << sent.size() << " bytes";

    link.tick();
    EXPECT_EQ(link.status(), QStringLiteral("Datenübertragung läuft!"));
    EXPECT_EQ(handed, 0);
    Clock::fix(Clock::now().addSecs(9));
    link.tick();
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(identifier, QStringLiteral("812/2"));
    EXPECT_EQ(flueGas, QStringLiteral(" 180"));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.status(), QStringLiteral("Verarbeitung der Daten abgschlossen!"));
}

TEST_F(MruPty, UploadSendsTheEntriesAndTheClosingEntry) {
    QByteArray received;
    const int expected = 3 * MruRecords::customerEntryLength;
    std::thread device([path = devicePath.toLocal8Bit(), &received, expected] {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY);
        if (fd < 0)
            return;
        char chunk[256];
        pollfd waiting{fd, POLLIN, 0};
        while (received.size() < expected && ::poll(&waiting, 1, 10000) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            received.append(chunk, static_cast<int>(n));
        }
        ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the device is listening
    EXPECT_NO_THROW(MruLink::Send({{QStringLiteral("812"), 2}, {QStringLiteral("4711"), 0}}));
    device.join();
    EXPECT_EQ(received, MruRecords::customerEntry(QStringLiteral("812"), 2) +
                            MruRecords::customerEntry(QStringLiteral("4711"), 0) +
                            MruRecords::closingEntry());
}

TEST_F(MruPty, APortThatCannotBeOpenedIsReportedAndTheLinkStaysClosed) {
    DeviceSettings::setPortNameResolver([this](int) { return env.file(QStringLiteral("kein-port")); });
    MruLink link;
    EXPECT_FALSE(link.startReceiving());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.receiver().state(), MruReceiver::State::Closed);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_THROW(MruLink::Send({}), AppError);
}
