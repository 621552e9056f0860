// SPDX-License-Identifier: GPL-3.0-or-later
// The two serial line set-up operations of the worker class. They use none
// of the worker's state; the serial poll calls them on a worker it never
// starts, right after it has opened the device.
#include "MapBTGPS.h"

#include <cstdio>
#include <termios.h>

namespace {
// The seven speeds, listed twice; name_arr in baud, speed_arr the matching
// terminal speed codes.
const speed_t speed_arr[14] = {B38400, B19200, B9600, B4800, B2400, B1200, B300,
                               B38400, B19200, B9600, B4800, B2400, B1200, B300};
const int name_arr[14] = {38400, 19200, 9600, 4800, 2400, 1200, 300, 38400, 19200, 9600, 4800, 2400, 1200, 300};

// Read time-out of the line: 15 seconds without data, no minimum count.
constexpr cc_t readTenths = 150;
} // namespace

void MapBTGPS::set_speed(int fd, int speed)
{
    termios options{};
    tcgetattr(fd, &options); // a failure shows when the settings are applied
    for (int i = 0; i < 14; ++i) {
        tcflush(fd, TCIOFLUSH);
        if (speed != name_arr[i])
            continue;
        cfsetispeed(&options, speed_arr[i]);
        cfsetospeed(&options, speed_arr[i]);
        if (tcsetattr(fd, TCSANOW, &options) != 0)
            perror("tcsetattr fd1");
        return;
    }
}

bool MapBTGPS::set_Parity(int fd, int databits, int stopbits, int parity)
{
    termios options{};
    if (tcgetattr(fd, &options) != 0)
        return false;

    options.c_cflag &= ~tcflag_t(CSIZE);
    switch (databits) {
    case 7: options.c_cflag |= CS7; break;
    case 8: options.c_cflag |= CS8; break;
    default: return false;
    }

    switch (parity) {
    case 'n':
    case 'N':
        options.c_cflag &= ~tcflag_t(PARENB);
        options.c_iflag &= ~tcflag_t(INPCK);
        break;
    case 'o':
    case 'O':
        options.c_cflag |= PARODD | PARENB;
        options.c_iflag |= INPCK;
        break;
    case 'e':
    case 'E':
        options.c_cflag |= PARENB;
        options.c_cflag &= ~tcflag_t(PARODD);
        options.c_iflag |= INPCK;
        break;
    case 's':
    case 'S':
        options.c_cflag &= ~tcflag_t(PARENB);
        options.c_cflag &= ~tcflag_t(CSTOPB);
        break;
    default: return false;
    }

    switch (stopbits) {
    case 1: options.c_cflag &= ~tcflag_t(CSTOPB); break;
    case 2: options.c_cflag |= CSTOPB; break;
    default: return false;
    }

    options.c_cc[VTIME] = readTenths;
    options.c_cc[VMIN] = 0;

    tcflush(fd, TCIFLUSH);
    return tcsetattr(fd, TCSANOW, &options) == 0;
}
