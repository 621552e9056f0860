// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The device tables of the Bluetooth scan hold this many entries.
constexpr int scanTableSize = 20;

// The device lines of a scan file (the output of "hcitool scan"):
//     Scanning ...
//     \t00:11:22:33:44:55\tGPS Receiver
// The file is read in pieces of at most 1023 bytes, each ending at a line
// feed where one comes first; every piece that holds a ":" is a device line,
// the rest (the header, empty lines) is skipped. At most `limit` lines are
// returned, so that no device line is offered without a table entry; the
// file is read only up to the last of them, and never past scanFileLimit
// bytes (a scan file of any size costs no more).
// Nothing when the file is missing or cannot be opened.
std::optional<QList<QByteArray>> readScanDeviceLines(const QString &path, int limit = scanTableSize);
