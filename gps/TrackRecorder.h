// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

#include <QString>

class QDateTime;
class QFile;
class QTextStream;

// Track files are named after the local time their recording started: year,
// month, day, hour, minute and second in decimal, one after the other without
// leading zeros (8 March 2007, 09:05:04 -> "200738954").
QString trackBaseName(const QDateTime &localStart);

// A new, empty track file in `folder`: "NAME.txt", or when that is taken
// "NAME-2.txt", "NAME-3.txt" and so on. Each name is tried with an exclusive
// create, so an older track is never opened, let alone cut; only "file
// exists" moves on to the next name. nullptr when the file cannot be made.
// The caller owns the file, which is open for writing.
QFile *createTrackFile(const QString &folder, const QString &baseName);

// A text stream over a track file: bytes pass through unchanged (Latin-1).
QTextStream *trackStreamFor(QFile *file);

// Writes the fix's line and flushes it to the file system. False when the
// line did not reach the file completely (full disk, failing device); the
// file is then cut back to the lines before it.
bool writeTrackLine(QTextStream &stream, QFile &file, const GpsFix &fix);

// Ends a recording: flushes and closes the file, releases it and its stream
// and sets both to nullptr (nothing happens when there is no stream). False
// when the last of the track did not reach the file.
bool closeTrackFile(QFile *&file, QTextStream *&stream);
