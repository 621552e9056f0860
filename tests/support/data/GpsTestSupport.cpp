// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsTestSupport.h"

#include "TestSupport.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

FakeReceiver::FakeReceiver(const TempDeviceRoot &root, bool raw)
{
    int slave = -1;
    char name[128] = {};
    // On failure m_master stays -1, so isOpen() tells the test.
    if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        m_master = -1;
        return;
    }
    // Raw mode turns off echo, line assembly and the change of CR to LF, so the reader gets the
    // bytes as sent.
    if (raw) {
        termios settings{};
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
    }
    ::close(slave);
    const QString link = root.place(QStringLiteral("/dev/rfcomm0"));
    // QFile::link does not replace an existing name, and hangUp() leaves the old link behind.
    QFile::remove(link);
    if (!QFile::link(QString::fromLocal8Bit(name), link)) {
        ::close(m_master);
        m_master = -1;
    }
}

FakeReceiver::~FakeReceiver()
{
    hangUp();
}

void FakeReceiver::send(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A write may take just part of the bytes, so the loop goes on from there. After hangUp()
        // the descriptor is -1, the write fails and the rest is dropped.
        const ssize_t n = ::write(m_master, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

void FakeReceiver::hangUp()
{
    if (m_master >= 0)
        ::close(m_master);
    // The -1 keeps a second call, such as the destructor's, from closing a descriptor number since
    // reused.
    m_master = -1;
}

QByteArray nmeaSentence(const QByteArray &body)
{
    // The checksum is the XOR of the body's bytes, as two upper-case hex digits: "AB" gives 41 xor
    // 42 = 3, so "$AB*03". No line end is added.
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

QByteArray nmeaEpoch(int second, int altitude)
{
    // Second 7 and altitude 300 give time 123507, latitude 48° 07.038' and 300.4 m. Keep second
    // within 0 to 59: the minutes wrap at 60, the time does not.
    const QByteArray time = "1235" + QByteArray::number(second).rightJustified(2, '0');
    const QByteArray minutes = QByteArray::number(second % 60).rightJustified(2, '0');
    return nmeaSentence("GPGGA," + time + ",48" + minutes + ".038,N,01131.000,E,1,08,0.9,"
                        + QByteArray::number(altitude) + ".4,M,46.9,M,,")
        + "\r\n"
        + nmeaSentence("GPRMC," + time + ",A,48" + minutes + ".0380,N,01131.0000,E,022.4,084.4,230394,003.1,W")
        + "\r\n";
}

QByteArrayList captureLines(const QString &fileName)
{
    const QString dir = sharedDataDir();
    if (dir.isEmpty())
        return {};
    QFile file(dir + QStringLiteral("/nmea/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.startsWith('#'))
            lines << line + '\n';
    return lines;
}
