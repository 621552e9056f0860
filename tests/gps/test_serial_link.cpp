// SPDX-License-Identifier: GPL-3.0-or-later
// The serial poll of the window over a real pseudo-terminal linked as the
// serial device under a temporary device root: the line set-up, lines that
// arrive in pieces, a burst handled as its newest position, a silent
// receiver, a receiver that goes away and comes back, the descriptor closed
// on every way it is dropped (and descriptor 0 taken as a good one), a 64 KB
// backlog read in one tick, and the give-up after a minute of failed opens.
#include "GpsSerialPoll.h"
#include "GpsTestSupport.h"
#include "MapBTGPS.h"
#include "ModalAnswers.h"
#include "OrvaneUI.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QString tracksDir = QStringLiteral("/diska/MyPrograms");

// Descriptors of this process open on `target` (a file, or a terminal by
// its /dev/pts path; once the other side has closed, the kernel shows the
// terminal as deleted).
int descriptorsOn(const QString &target)
{
    int n = 0;
    for (const QFileInfo &entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString open = entry.symLinkTarget();
        n += open == target || open == target + QStringLiteral(" (deleted)");
    }
    return n;
}

QByteArrayList trackLines(const TempDeviceRoot &root)
{
    const QDir dir(root.path() + tracksDir);
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (files.size() != 1)
        return {QByteArray("files: ") + QByteArray::number(files.size())};
    QFile file(dir.filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    lines.removeLast(); // after the last "\n"
    return lines;
}

// Starts a recording; it needs a known position first.
void startRecording(OrvaneUI &w, const TempDeviceRoot &root)
{
    QVERIFY(root.mkdir(tracksDir));
    w.gpsLong = 1;
    w.gpsLat = 1;
    w.StartRecGpsLog();
    QCOMPARE(w.recording, char(1));
}
} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT
private slots:
    void setUpOperations_data();
    void setUpOperations();
    void lineConfiguredAtOpen();
    void descriptorClosedWhenDropped_data();
    void descriptorClosedWhenDropped();
    void openWithStandardInputClosed();
    void lineArrivingInPieces();
    void burstGivesItsNewestPosition_data();
    void burstGivesItsNewestPosition();
    void silentReceiverKeepsTheTickShort();
    void receiverGoesAwayAndComesBack();
    void endOfDataIsALostLink();
    void backlogGivesItsNewestPositionInOneTick();
    void shortLinesAreNoSentences_data();
    void shortLinesAreNoSentences();
    void givesUpAfter61FailedOpens();
    void heightOfReceiverSendingRmcFirst();
};

void TestSerialLink::setUpOperations_data()
{
    // A pseudo-terminal always keeps 8 data bits and parity generation off
    // (it has no wire), so those two are not checked here; the odd flag, the
    // input check and the stop bits are kept as set.
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("odd");
    QTest::addColumn<bool>("twoStops");
    QTest::addColumn<bool>("inputCheck");
    QTest::addColumn<bool>("fromOdd"); // the line had odd parity before
    QTest::newRow("8N1") << 8 << 1 << int('N') << true << false << false << false << false;
    QTest::newRow("8O1") << 8 << 1 << int('o') << true << true << false << true << false;
    QTest::newRow("7E2") << 7 << 2 << int('E') << true << false << true << true << false;
    QTest::newRow("8E1 after odd parity") << 8 << 1 << int('e') << true << false << false << true << true;
    QTest::newRow("8S1") << 8 << 1 << int('s') << true << false << false << false << false;
    QTest::newRow("9 data bits") << 9 << 1 << int('N') << false << false << false << false << false;
    QTest::newRow("3 stop bits") << 8 << 3 << int('N') << false << false << false << false << false;
    QTest::newRow("parity X") << 8 << 1 << int('X') << false << false << false << false << false;
}

void TestSerialLink::setUpOperations()
{
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(int, parity);
    QFETCH(bool, applied);
    QFETCH(bool, fromOdd);
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    QVERIFY(receiver.isOpen());
    const QByteArray device = QFile::encodeName(root.path() + QStringLiteral("/dev/rfcomm0"));
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    MapBTGPS worker(nullptr, false);
    worker.set_speed(fd, 4800);
    termios before{};
    tcgetattr(fd, &before);
    if (fromOdd) {
        before.c_cflag |= PARENB | PARODD;
        QCOMPARE(tcsetattr(fd, TCSANOW, &before), 0);
        tcgetattr(fd, &before);
        QVERIFY(before.c_cflag & PARODD);
    }
    QCOMPARE(worker.set_Parity(fd, dataBits, stopBits, parity), applied);
    termios after{};
    tcgetattr(fd, &after);
    ::close(fd);
    QCOMPARE(cfgetispeed(&after), speed_t(B4800));
    QCOMPARE(cfgetospeed(&after), speed_t(B4800));
    if (!applied) {
        QCOMPARE(after.c_cflag, before.c_cflag);
        QCOMPARE(after.c_cc[VTIME], before.c_cc[VTIME]);
        return;
    }
    QTEST(bool(after.c_cflag & PARODD), "odd");
    QTEST(bool(after.c_cflag & CSTOPB), "twoStops");
    QTEST(bool(after.c_iflag & INPCK), "inputCheck");
    QCOMPARE(after.c_cc[VTIME], cc_t(150));
    QCOMPARE(after.c_cc[VMIN], cc_t(0));
    QCOMPARE(after.c_lflag, before.c_lflag); // local modes left as they were
}

void TestSerialLink::lineConfiguredAtOpen()
{
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    auto *w = new OrvaneUI;
    w->OpenRfcomm0();
    const int fd = w->serialFd;
    QVERIFY(fd >= 0);
    termios settings{};
    QCOMPARE(tcgetattr(fd, &settings), 0);
    QCOMPARE(cfgetispeed(&settings), speed_t(B19200));
    QCOMPARE(settings.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
    QCOMPARE(w->openAttempts, 0);
    // The window owns the descriptor: a window dropped does not leak it.
    delete w;
    QCOMPARE(fcntl(fd, F_GETFD), -1);
    QCOMPARE(errno, EBADF);
}

void TestSerialLink::descriptorClosedWhenDropped_data()
{
    QTest::addColumn<QString>("drop");
    // The terminal no longer answers (its settings cannot be read).
    QTest::newRow("receiver gone") << QStringLiteral("hang-up");
    // The settings still read, the wait for input reports the hang-up: a
    // pseudo-terminal's master side whose other side has closed.
    QTest::newRow("hang-up seen while waiting") << QStringLiteral("hang-up while waiting");
    QTest::newRow("set-up refused after the open") << QStringLiteral("device is a plain file");
}

// Every way the poll drops its descriptor closes it: afterwards no
// descriptor of the process is open on the device.
void TestSerialLink::descriptorClosedWhenDropped()
{
    QFETCH(QString, drop);
    TempDeviceRoot root;
    std::optional<FakeReceiver> receiver;
    QString device; // what the window's descriptor is open on
    OrvaneUI w;
    if (drop == u"device is a plain file") {
        device = root.place(QStringLiteral("/dev/rfcomm0"));
        QVERIFY(writeFileBytes(device, "not a terminal"));
    } else {
        receiver.emplace(root);
        QVERIFY(receiver->isOpen());
        device = QFile::symLinkTarget(root.path() + QStringLiteral("/dev/rfcomm0"));
        w.OpenRfcomm0();
        QVERIFY(w.serialFd >= 0);
        receiver->hangUp();
    }
    if (drop == u"hang-up while waiting") {
        int master = -1, slave = -1;
        QCOMPARE(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ::close(slave);
        QCOMPARE(::dup2(master, w.serialFd), w.serialFd);
        ::close(master);
        device = QStringLiteral("/dev/ptmx");
    }
    if (w.serialFd >= 0)
        QCOMPARE(descriptorsOn(device), 1);
    w.OpenRfcomm0();
    QCOMPARE(w.serialFd, -1);
    QCOMPARE(descriptorsOn(device), 0);
    QCOMPARE(w.openAttempts, 0); // the open worked, so no failure is counted
}

// With standard input closed, the device's descriptor is 0: a working one.
void TestSerialLink::openWithStandardInputClosed()
{
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    const int savedInput = ::dup(STDIN_FILENO);
    QVERIFY(savedInput > 0);
    ::close(STDIN_FILENO);
    int fd = -1, openAttempts = -1, height = -1;
    {
        OrvaneUI w;
        w.OpenRfcomm0();
        fd = w.serialFd;
        receiver.send(nmeaEpoch(1, 77));
        w.OpenRfcomm0();
        openAttempts = w.openAttempts;
        height = w.gpsHeight;
    } // the window closes the device on descriptor 0
    ::dup2(savedInput, STDIN_FILENO); // put back before any check can end the test
    ::close(savedInput);
    QCOMPARE(fd, 0);
    QCOMPARE(openAttempts, 0);
    QCOMPARE(height, 77);
}

void TestSerialLink::lineArrivingInPieces()
{
    // Bytes that come after the set-up stay for the tick (no flush on later
    // ticks), and a line cut between ticks is completed by the next one.
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    OrvaneUI w;
    w.OpenRfcomm0();
    QVERIFY(w.serialFd >= 0);
    const QByteArray epoch = nmeaEpoch(7, 545);
    const qsizetype cut = epoch.indexOf("$GPRMC") + 20;
    receiver.send(epoch.left(cut));
    w.OpenRfcomm0();
    QCOMPARE(w.gpsHeight, 545);
    QCOMPARE(w.gpsLat, 0);
    receiver.send(epoch.mid(cut, 5));
    w.OpenRfcomm0();
    QCOMPARE(w.gpsLat, 0);
    receiver.send(epoch.mid(cut + 5));
    w.OpenRfcomm0();
    QCOMPARE(w.gpsLat, 481172995);
    QCOMPARE(w.gpsLong, 115166646);
    QCOMPARE(w.gpsSpeed, 22);
    QCOMPARE(w.gpsHeading, 84);
}

void TestSerialLink::burstGivesItsNewestPosition_data()
{
    QTest::addColumn<bool>("raw");
    QTest::newRow("raw bytes") << true;
    QTest::newRow("terminal in line mode") << false;
}

void TestSerialLink::burstGivesItsNewestPosition()
{
    QFETCH(bool, raw);
    TempDeviceRoot root;
    FakeReceiver receiver(root, raw);
    OrvaneUI w;
    startRecording(w, root);
    w.OpenRfcomm0();
    // Five seconds of sentences, then one more GGA after the last RMC.
    QByteArray burst;
    for (int s = 1; s <= 5; ++s)
        burst += nmeaEpoch(s, 100 + s);
    burst += nmeaSentence("GPGGA,123506,4806.038,N,01131.000,E,1,08,0.9,-3.4,M,46.9,M,,") + "\r\n";
    receiver.send(burst);
    w.OpenRfcomm0();
    QCOMPARE(w.gpsLat, 48 * 10000000 + 5 * 166666 + 6333);
    QCOMPARE(w.gpsHeight, -3); // the GGA after the last RMC
    // One line for the tick: the newest RMC, with the altitude before it.
    QCOMPARE(trackLines(root), QByteArrayList{"123505,230394,115166646,480839663,22,84,105"});
    w.OpenRfcomm0();
    QCOMPARE(trackLines(root).size(), 1);
}

void TestSerialLink::silentReceiverKeepsTheTickShort()
{
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    OrvaneUI w;
    w.OpenRfcomm0();
    const int fd = w.serialFd;
    QVERIFY(fd >= 0);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        w.OpenRfcomm0();
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(w.serialFd, fd); // nothing pending is no lost link
    }
}

void TestSerialLink::receiverGoesAwayAndComesBack()
{
    TempDeviceRoot root;
    OrvaneUI w;
    {
        FakeReceiver receiver(root);
        w.OpenRfcomm0();
        receiver.send(nmeaEpoch(1, 10));
        w.OpenRfcomm0();
        QCOMPARE(w.gpsHeight, 10);
        receiver.send(nmeaEpoch(2, 20).left(40)); // a partial line of the old link
        w.OpenRfcomm0();
    }
    w.OpenRfcomm0(); // the hang-up is seen
    QCOMPARE(w.serialFd, -1);
    QCOMPARE(w.openAttempts, 0);
    QFile::remove(root.path() + QStringLiteral("/dev/rfcomm0"));
    w.OpenRfcomm0();
    QCOMPARE(w.openAttempts, 1);

    FakeReceiver again(root);
    w.OpenRfcomm0();
    QVERIFY(w.serialFd >= 0);
    again.send(nmeaEpoch(3, 30));
    w.OpenRfcomm0();
    QCOMPARE(w.gpsHeight, 30);
    QCOMPARE(w.gpsLat, 48 * 10000000 + 3 * 166666 + 6333);
    QCOMPARE(w.openAttempts, 1); // a successful open does not reset it
}

void TestSerialLink::endOfDataIsALostLink()
{
    // A descriptor that reports itself readable and then reads nothing has
    // lost its other side (a socket here, which hangs up without POLLHUP).
    int ends[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    GpsSerialPoll poll;
    QVERIFY(!poll.tick(ends[0], 10).linkGone); // silent, not gone
    const QByteArray epoch = nmeaEpoch(1, 10);
    QCOMPARE(::write(ends[1], epoch.constData(), size_t(epoch.size())), ssize_t(epoch.size()));
    shutdown(ends[1], SHUT_WR);
    const GpsTickResult first = poll.tick(ends[0]);
    QVERIFY(first.haveFix);
    QVERIFY(!first.linkGone); // the data came first
    QVERIFY(poll.tick(ends[0]).linkGone);
    ::close(ends[0]);
    ::close(ends[1]);
}

// A receiver that ran ahead of the window: 64 KB of sentences wait. The
// tick reads them all and shows the newest position (a pseudo-terminal
// holds only about 11 KB before its writer waits, so a socket stands in).
void TestSerialLink::backlogGivesItsNewestPositionInOneTick()
{
    int ends[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    int buffer = 256 * 1024;
    setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    QByteArray backlog;
    int seconds = 0;
    while (backlog.size() < 64 * 1024) {
        ++seconds;
        backlog += nmeaEpoch(seconds, seconds);
    }
    QCOMPARE(::write(ends[1], backlog.constData(), size_t(backlog.size())), ssize_t(backlog.size()));
    GpsSerialPoll poll;
    const GpsTickResult tick = poll.tick(ends[0]);
    QVERIFY(tick.haveFix);
    QCOMPARE(tick.fix.height, seconds); // the altitude of the last second, before its RMC
    QCOMPARE(tick.fix.lat, 48 * 10000000 + (seconds % 60) * 166666 + 6333);
    ::close(ends[0]);
    ::close(ends[1]);
}

void TestSerialLink::shortLinesAreNoSentences_data()
{
    // A terminal in line mode delivered a line with its line end, and only
    // chunks of more than 30 characters counted: 30 before the end is taken.
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("RMC of 30") << QByteArray("GPRMC") << 30 << true;
    QTest::newRow("RMC of 29") << QByteArray("GPRMC") << 29 << false;
    QTest::newRow("GGA of 30") << QByteArray("GPGGA") << 30 << true;
    QTest::newRow("GGA of 29") << QByteArray("GPGGA") << 29 << false;
}

void TestSerialLink::shortLinesAreNoSentences()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, length);
    // "$" + body + "*HH": the first field pads the body to the length.
    const QByteArray rest = tag == "GPRMC" ? ",A,4807.038,N" : ",,,,,,,,-12";
    const QByteArray pad(length - 4 - tag.size() - 1 - rest.size(), '1');
    const QByteArray line = nmeaSentence(tag + "," + pad + rest);
    QCOMPARE(line.size(), length);
    int ends[2];
    QCOMPARE(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const QByteArray bytes = line + "\r\n";
    QCOMPARE(::write(ends[1], bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    GpsSerialPoll poll;
    const GpsTickResult tick = poll.tick(ends[0]);
    QTEST(tick.haveFix || tick.heightSet, "taken");
    if (tick.haveFix)
        QCOMPARE(tick.fix.lat, 481172995);
    if (tick.heightSet)
        QCOMPARE(tick.height, -12);
    ::close(ends[0]);
    ::close(ends[1]);
}

void TestSerialLink::givesUpAfter61FailedOpens()
{
    TempDeviceRoot root; // no device at all
    OrvaneUI w;
    w.serialTimer->start(1000000);
    for (int i = 1; i <= 61; ++i)
        w.OpenRfcomm0();
    QCOMPARE(w.openAttempts, 61);
    QVERIFY(w.serialTimer->isActive());
    QStringList texts;
    closeNextBox(&texts);
    w.OpenRfcomm0();
    QCOMPARE(texts, QStringList{QStringLiteral("Bluetooth Comm Apart  ")});
    QVERIFY(!w.serialTimer->isActive());
    QCOMPARE(w.openAttempts, 0);
    QCOMPARE(w.serialFd, -1);
}

void TestSerialLink::heightOfReceiverSendingRmcFirst()
{
    // This receiver sends each second's RMC before its GGA: the first RMC has
    // no altitude yet, and each later one carries the previous second's.
    const QByteArrayList lines = captureLines(QStringLiteral("quectel-l76k-nmea.log"));
    if (lines.isEmpty())
        QSKIP("no ../shared/nmea/quectel-l76k-nmea.log");
    TempDeviceRoot root;
    FakeReceiver receiver(root);
    OrvaneUI w;
    startRecording(w, root);
    w.OpenRfcomm0();
    int rmcSeen = 0;
    for (const QByteArray &line : lines) {
        if (line.startsWith("$GNRMC") && ++rmcSeen == 3)
            break;
        receiver.send(line);
        if (line.startsWith("$GNGGA"))
            w.OpenRfcomm0(); // a tick after each second
    }
    QCOMPARE(w.gpsHeight, 76);
    QCOMPARE(trackLines(root), QByteArrayList({"055234.000,050826,-1223263923,476619790,0,286,0",
                                               "055234.200,050826,-1223263923,476619790,0,286,76"}));
}

QTEST_MAIN(TestSerialLink)
#include "test_serial_link.moc"
