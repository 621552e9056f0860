// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QTextStream;
class TrackFileReader;

// Opens the track file a subcommand reads, "-" being standard input. A file
// that cannot be opened is reported on `err` as
//   orvanetool <command>: cannot open <path>: <reason>
// and gives false.
bool openToolTrack(QTextStream &err, const char *command, const QString &path, TrackFileReader &reader);

// Why the file an argument names did not open as a regular file for reading.
QString whyNotOpened(const QString &path);

// A read of that file that failed part way, reported as
//   orvanetool <command>: cannot read <path>: <reason>
// Returns the status 2: nothing is written from a track cut short.
int toolReadError(QTextStream &err, const char *command, const QString &path, const TrackFileReader &reader);
