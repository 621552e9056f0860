// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool track SOURCE --out TRACK.txt: a track file, as the phone
// records one, from a GPX file or an NMEA log, so that a track from another
// device or program can be shown with the track display.
//   GPX: every trkpt of every trk and trkseg in file order, then every rtept
//        (GpxTrackReader.h); time and date from the point's time, else empty.
//        A GPX without any is refused, naming its waypoints; --waypoints
//        takes those as the track.
//   NMEA: one line per RMC sentence, decoded as orvanetool nmea and the
//        serial link decode them, exactly the line the recorder would write.
// A source that starts with "<" (after a byte order mark and blanks) is read
// as XML, any other as NMEA. The track replaces TRACK.txt only once it is
// whole: a refused source leaves an existing file as it was.
#include "GpxTrackReader.h"
#include "NmeaDecoder.h"
#include "RawPath.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolPath.h"
#include "ToolTrack.h"
#include "TrackLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {
constexpr qint64 blockSize = 64 * 1024;

// XML, by its first character, or by a UTF-16 byte order mark.
bool looksLikeXml(QIODevice &in)
{
    const QByteArray start = in.peek(blockSize);
    if (start.startsWith("\xff\xfe") || start.startsWith("\xfe\xff"))
        return true;
    qsizetype i = start.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < start.size() && (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n'))
        ++i;
    return i < start.size() && start[i] == '<';
}

// Every RMC sentence as a track line; false with `error` set when there is
// none (the source is not an NMEA log) or the source cannot be read.
bool readNmeaTrack(QIODevice &in, QByteArray &lines, QString &error)
{
    NmeaDecoder decoder;
    qint64 points = 0;
    const auto take = [&](const GpsFix &fix) {
        lines += formatTrackLine(fix);
        ++points;
    };
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), blockSize);
        if (got < 0) {
            error = QStringLiteral("cannot be read: ") + in.errorString();
            return false;
        }
        if (got == 0)
            break;
        decoder.feed(block.constData(), got, take);
    }
    decoder.finish(take);
    if (points == 0) {
        error = QStringLiteral("is neither GPX nor an NMEA log with RMC sentences");
        return false;
    }
    return true;
}

// The GPX document's points as track lines; false with `error` set when it
// is no GPX document or holds no point of the kind asked for.
bool readGpxTrack(QIODevice &in, GpxTrackReader::Points taken, QByteArray &lines, QString &error)
{
    GpxTrackReader gpx;
    if (!gpx.read(&in, taken)) {
        error = gpx.error();
        return false;
    }
    if (gpx.points() == 0) {
        error = taken == GpxTrackReader::Waypoints
            ? QStringLiteral("holds no waypoints")
            : QStringLiteral("holds no track or route points, and %1 waypoint%2%3")
                  .arg(gpx.waypoints())
                  .arg(gpx.waypoints() == 1 ? "" : "s")
                  .arg(gpx.waypoints() > 0 ? " (--waypoints takes them as the track)" : "");
        return false;
    }
    lines = gpx.lines();
    return true;
}

// The source by its bytes, or standard input for "-". As for the other track
// commands only a regular file opens: a folder would read as nothing, a
// device such as /dev/zero without end.
bool openSource(QFile &in, const QString &source, QString *reason)
{
    if (isStandardStream(source) ? in.open(stdin, QIODevice::ReadOnly) : openRegularFileForReading(in, argumentBytes(source)))
        return true;
    *reason = isStandardStream(source) ? in.errorString() : whyNotOpened(source);
    return false;
}

int runTrack(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a track file, as the phone records one, from a GPX file or an NMEA log: one line\n"
        "per point, time,date,longitude,latitude,speed,heading,height (hhmmss[.s], ddmmyy, 10^-7\n"
        "degree, knots, degrees, metres), e.g. 123519,230394,115166646,481172995,22,84,545.\n"
        "GPX (1.0, 1.1, any namespace): every trkpt of every trk and trkseg in file order, then every\n"
        "rtept (a GPX without any is refused; --waypoints takes its wpt points, in file order,\n"
        "instead); time and date from the point's time (else empty), height from ele, speed and heading\n"
        "from speed (m/s) and course where the point has them (else 0); degrees become units of\n"
        "10^-7 degree, rounded to the nearest. NMEA: one line per RMC sentence, decoded as\n"
        "orvanetool nmea does. The output replaces TRACK.txt only when the source was read whole;\n"
        "a source that is neither gives one line of reason and status 2."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The track file to write, or - for standard output."),
                                 QStringLiteral("TRACK.txt"));
    parser.addOption(out);
    const QCommandLineOption waypoints(QStringLiteral("waypoints"),
                                       QStringLiteral("Take a GPX file's waypoints, in file order, as the track."));
    parser.addOption(waypoints);
    parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                 QStringLiteral("The GPX file or NMEA log, or - for standard input."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "track"))
        return *status;
    if (parser.positionalArguments().size() != 1 || parser.value(out).isEmpty())
        return toolError(err, "track", QStringLiteral("give one SOURCE and --out TRACK.txt (orvanetool help track)"));

    const QString source = parser.positionalArguments().constFirst();
    const bool fromStdin = isStandardStream(source);
    QFile in;
    QString error;
    if (!openSource(in, source, &error))
        return toolError(err, "track", QStringLiteral("cannot open %1: %2").arg(shownArgument(source), error));

    const QString shown = fromStdin ? QStringLiteral("standard input") : shownArgument(source);
    QByteArray lines;
    if (looksLikeXml(in)) {
        const GpxTrackReader::Points taken =
            parser.isSet(waypoints) ? GpxTrackReader::Waypoints : GpxTrackReader::TracksAndRoutes;
        if (!readGpxTrack(in, taken, lines, error))
            return toolError(err, "track", shown + QStringLiteral(": ") + error);
    } else if (!readNmeaTrack(in, lines, error)) {
        return toolError(err, "track", shown + u' ' + error);
    }
    if (!writeToolOutput(parser.value(out), lines, &error))
        return toolError(err, "track", error);
    return ExitSuccess;
}

const ToolCommand command("track", "make a track file from a GPX file or an NMEA log", runTrack);
} // namespace
