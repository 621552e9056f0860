// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <optional>
#include <termios.h>

// The line of a receiver named by the user: raw mode (no echo, no line
// editing, no translation of line ends: the program cuts lines itself), 8
// data bits, no parity, 1 stop bit, the receiver lines ignored, and reads that
// never wait. The speed is set only when one is given: a USB receiver ignores
// it, a UART receiver needs the one it sends at.
namespace SerialLineSetup {
// The terminal code of a speed in baud, for the speeds receivers use
// (4800 to 230400); nothing for any other number.
std::optional<speed_t> speedCode(int baud);
// The speeds speedCode takes, as a text for messages ("4800, 9600, ...").
QString speedList();
// Applies the settings above; `baud` 0 keeps the line's speed. On failure
// `error` gets the system's reason.
bool configureRaw(int fd, int baud, QString &error);
} // namespace SerialLineSetup
