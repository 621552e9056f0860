// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The device tables of the Bluetooth scan hold this many entries.
constexpr int scanTableSize = 20;

// A device line of the scan file, split at its first ":" (position p), which
// lies in the address: positions 0 to p + 14 are the address with what comes
// before it, p + 15 one separator, the rest the name with its line end:
//     \t00:0B:0D:88:A1:5C\tDemo GPS\n        p = 3
// Both fields stay raw bytes. A line too short for the layout keeps what it
// has (an address that is no address, maybe an empty name): it still takes
// its place in the tables, so that table entries and dialog rows stay aligned.
struct ScanDeviceLine
{
    QByteArray address;
    QByteArray name;

    static ScanDeviceLine fromLine(const QByteArray &line);
};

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
