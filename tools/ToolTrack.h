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
