// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialLineSetup.h"

#include <QStringList>
#include <cerrno>
#include <cstring>

namespace {
// Puts a serial line into raw mode, with speeds taken from one table. speedCode() and speedList()
// both walk speedRows, so a new row is accepted and listed at once. configureRaw() reads the
// current settings, changes its copy and writes that back last, so an unsupported speed leaves the
// line untouched.
struct SpeedRow
{
    int baud;
    speed_t code;
};
constexpr SpeedRow speedRows[] = {
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Call this straight after the failed call, before another one can change errno.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

std::optional<speed_t> SerialLineSetup::speedCode(int baud)
{
    for (const SpeedRow &row : speedRows)
        if (row.baud == baud)
            return row.code;
    return std::nullopt;
}

QString SerialLineSetup::speedList()
{
    QStringList speeds;
    for (const SpeedRow &row : speedRows)
        speeds << QString::number(row.baud);
    return speeds.join(QStringLiteral(", "));
}

bool SerialLineSetup::configureRaw(int fd, int baud, QString &error)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        error = systemReason();
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With both at 0 a read returns at once, even when no byte has arrived.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (baud != 0) {
        const std::optional<speed_t> code = speedCode(baud);
        if (!code) {
            error = QStringLiteral("unsupported speed %1").arg(baud);
            return false;
        }
        cfsetispeed(&settings, *code);
        cfsetospeed(&settings, *code);
    }
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        error = systemReason();
        return false;
    }
    return true;
}
