// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

#include <QFile>
#include <QString>

// Reads a track file line by line without holding more than one line of it:
// a block of the file and the line being read. Lines end at "\n"; a "\r"
// before it is dropped, and a last line without "\n" counts. A line longer
// than maxLineLength is cut to that length (no line the recorder writes
// comes near it), so a file of any size and shape reads in bounded memory.
// A read that fails ends the lines too, but is no end of the file: error()
// then holds the system's reason, so that a track cut by a bad disk is not
// taken for a shorter one.
class TrackFileReader
{
public:
    static constexpr qsizetype maxLineLength = 4096;

    // The file by the raw bytes of its path (util/RawPath.h), or by a path in
    // text; only a regular file opens.
    bool open(const QByteArray &rawPath);
    bool open(const QString &path);
    // Reads standard input instead, once through.
    bool openStandardInput();
    void close() { m_file.close(); }
    // The next line, without its line end; false at the end of the file or
    // at a read error.
    bool nextLine(QByteArray &line);
    // The next line as a fix (see parseTrackLine).
    bool next(GpsFix &fix);
    // The reason a read failed, or empty when the lines ended with the file.
    const QString &error() const { return m_error; }

private:
    void reset();
    bool fill();

    QFile m_file;
    QByteArray m_block;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    QString m_error;
};
