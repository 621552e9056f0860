// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>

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
