// SPDX-License-Identifier: GPL-3.0-or-later
// A receiver named by its device path, on a real pseudo-terminal: raw mode
// at the speed given (or the line's own), fixes through the serial link's
// decoder, a device that appears later, one that is lost, and a file that is
// no terminal.
#include "DeviceSource.h"
#include "GpsTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

Q_DECLARE_METATYPE(GpsFix)

namespace {
// A pseudo-terminal whose slave side is set to 9600 baud and line mode with
// echo (the defaults a receiver's line must not keep). The test keeps both
// sides: the slave side to look at the line's settings.
struct Pty
{
    int master = -1;
    int slave = -1;
    QString name;

    Pty()
    {
        char path[128] = {};
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0)
            return;
        name = QString::fromLocal8Bit(path);
        termios settings{};
        tcgetattr(slave, &settings);
        settings.c_lflag |= ECHO | ICANON;
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        tcsetattr(slave, TCSANOW, &settings);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty()
    {
        closeMaster();
        if (slave >= 0)
            ::close(slave);
    }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void send(const QByteArray &bytes) const { QCOMPARE(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    termios settings() const
    {
        termios s{};
        tcgetattr(slave, &s);
        return s;
    }
};
} // namespace

class TestDeviceSource : public QObject
{
    Q_OBJECT
private slots:
    void rawLineAtItsSpeed_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("expected");
        QTest::newRow("no @BAUD: the line's own") << 0 << int(B9600);
        QTest::newRow("@4800") << 4800 << int(B4800);
        QTest::newRow("@230400") << 230400 << int(B230400);
    }
    void rawLineAtItsSpeed()
    {
        QFETCH(int, baud);
        QFETCH(int, expected);
        Pty pty;
        QVERIFY(pty.master >= 0);
        DeviceSource source(pty.name, baud);
        QSignalSpy up(&source, &PositionSource::linkUp);
        QSignalSpy fixes(&source, &PositionSource::fixReady);
        source.start();
        QCOMPARE(up.size(), 1);
        const termios line = pty.settings();
        QCOMPARE(int(cfgetispeed(&line)), expected);
        QCOMPARE(int(cfgetospeed(&line)), expected);
        QCOMPARE(line.c_lflag & (ECHO | ICANON), tcflag_t(0));

        // A line in two parts, a GGA then the RMC.
        const QByteArray epoch = nmeaEpoch(19, 545);
        pty.send(epoch.left(20));
        QTest::qWait(50);
        pty.send(epoch.mid(20));
        QVERIFY(fixes.wait(3000));
        const GpsFix fix = fixes.first().first().value<GpsFix>();
        QCOMPARE(fix.time, QByteArray("123519"));
        QCOMPARE(fix.height, 545);
        QCOMPARE(fix.lat, 48 * 10000000 + 19 * 166666 + (380 * 166666) / 10000);
        // Nothing came back to the receiver: the line does not echo.
        char back[256];
        QCOMPARE(::read(pty.master, back, sizeof back), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
    }

    // Missing at the start: tried again every second, quietly; plugged in,
    // it is read; unplugged, the link is lost and tried again.
    void appearsLaterAndGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyACM0"));
        DeviceSource source(path, 0);
        QSignalSpy failed(&source, &PositionSource::attemptFailed);
        QSignalSpy up(&source, &PositionSource::linkUp);
        QSignalSpy lost(&source, &PositionSource::linkLost);
        QSignalSpy fixes(&source, &PositionSource::fixReady);
        source.start();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(1).toBool(), false); // waiting may help

        Pty pty;
        QVERIFY(QFile::link(pty.name, path));
        QVERIFY(up.wait(3000));
        pty.send(nmeaEpoch(20, 10));
        QVERIFY(fixes.wait(3000));

        // Closing the test's slave side too leaves the master's close a hang-up.
        ::close(pty.slave);
        pty.slave = -1;
        pty.closeMaster();
        QVERIFY(lost.wait(3000));
        // Unplugged for good (the terminal's number may go to another
        // program's pseudo-terminal): tried again, and failing.
        QVERIFY(QFile::remove(path));
        QVERIFY(failed.wait(3000));
    }

    void notATerminal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capture.nmea"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DeviceSource source(path, 4800);
        QSignalSpy failed(&source, &PositionSource::attemptFailed);
        source.start();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("not a terminal"));
        QCOMPARE(failed.first().at(1).toBool(), true); // the user must act
    }
};

QTEST_GUILESS_MAIN(TestDeviceSource)
#include "test_device_source.moc"
