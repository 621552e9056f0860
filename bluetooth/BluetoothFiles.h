// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The scratch files of the Bluetooth link. The first three lie in the tool
// folder (OrvaneUI::toolFolder()); the adapter dump always on the internal
// disk, as a phone path (it goes through devicePath()).
inline QString btonReportPath(const QString &toolFolder)
{
    return toolFolder + QStringLiteral("/bton_result.txt");
}

inline QString processListingPath(const QString &toolFolder)
{
    return toolFolder + QStringLiteral("/btps.txt");
}

// Kept between runs: the next press of the Bluetooth button offers its list.
inline QString scanFilePath(const QString &toolFolder)
{
    return toolFolder + QStringLiteral("/bthcitool_scan.txt");
}

inline constexpr char adapterDumpPhonePath[] = "/diska/bthciconfig.txt";

// The most bytes of each file that is read, and the cap of the tool output
// that fills it (BluetoothCommand.h): far above what the tools write (a
// report of a few lines, 20 scanned devices, a phone's process listing), so
// that only a tool gone wrong meets them.
inline constexpr qint64 btonReportLimit = 16 * 1024;
inline constexpr qint64 scanFileLimit = 64 * 1024;
inline constexpr qint64 processListingLimit = 1024 * 1024;
inline constexpr qint64 adapterDumpLimit = 64 * 1024; // written, never read

// The RFCOMM device that rfcomm binds the chosen receiver to and the serial
// poll opens, as a phone path.
inline constexpr char serialDevicePhonePath[] = "/dev/rfcomm0";
