// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool stats TRACK.txt: figures of a track file as one JSON document
// (TrackStatistics.h): points, points without a fix or out of range (left
// out of the rest), first and last time, duration, great-circle distance,
// maximum speed (of the lines' speed fields and from the positions), mean
// speed, and the bounding box in degrees.
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolTrack.h"
#include "TrackFileReader.h"
#include "TrackStatistics.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QTextStream>

namespace {
// Reads a track point by point and prints its figures as one JSON document. A TrackFileReader
// yields one GpsFix at a time, a TrackStatistics gathers them, and only when the whole track has
// been read without error is the result turned into JSON and written. This function keeps no list
// of points. Bad arguments, a track that cannot be opened or read, and a failed write each end the
// run early with a status of their own step.
int runStats(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    // Users learn the meaning of the printed keys from this text, while the keys themselves come
    // from statistics.json(), so a change to one needs the same change in the other.
    parser.setApplicationDescription(QStringLiteral(
        "Prints figures of a track file as one JSON document on standard output:\n"
        "  points            lines of the file\n"
        "  pointsWithoutFix  lines with longitude or latitude 0, left out of everything below\n"
        "  pointsOutOfRange  lines beyond 90 degrees of latitude or 180 of longitude, left out too\n"
        "  firstTime         first readable time, ISO 8601 UTC (null: none)\n"
        "  lastTime          last readable time\n"
        "  durationSeconds   from firstTime to lastTime\n"
        "  distanceMetres    along the points, great circles on a sphere of radius 6371008.8 m\n"
        "  maxSpeedKmh       the largest speed field of the lines in km/h; the receiver's speed,\n"
        "                    cut to whole knots by the track format (so it may lie below the mean)\n"
        "  maxSpeedKmhFromPositions\n"
        "                    the largest speed from the positions: distance over time between\n"
        "                    consecutive points at least 1 s apart (closer points are taken\n"
        "                    together); never below the mean (null: no two points 1 s apart)\n"
        "  meanSpeedKmh      distanceMetres over durationSeconds (null for a duration of 0)\n"
        "  bbox              west, south, east, north in degrees (null: no point with a fix)"));
    parser.addPositionalArgument(QStringLiteral("TRACK"), QStringLiteral("The track file, or - for standard input."),
                                 QStringLiteral("TRACK.txt"));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "stats"))
        return *status;
    if (parser.positionalArguments().size() != 1)
        return toolError(err, "stats", QStringLiteral("give one TRACK.txt (orvanetool stats TRACK.txt)"));

    TrackFileReader reader;
    if (!openToolTrack(err, "stats", parser.positionalArguments().constFirst(), reader))
        return ExitRefused;
    TrackStatistics statistics;
    GpsFix fix;
    // One GpsFix is reused for the whole track; next refills it before each add.
    while (reader.next(fix))
        statistics.add(fix);
    // The loop ends the same way at the end of the track and on a read error, so the reader has to
    // be asked which it was. Without this check the figures of a half-read track would be printed
    // as if they were complete.
    if (!reader.error().isEmpty())
        return toolReadError(err, "stats", parser.positionalArguments().constFirst(), reader);
    const QByteArray json = QJsonDocument(statistics.json()).toJson(QJsonDocument::Indented);
    QString error;
    // The name "-" stands for standard output here, and the result is checked so that a failed
    // write does not end in a success status.
    if (!writeToolOutput(QStringLiteral("-"), json, &error))
        return toolError(err, "stats", error);
    return ExitSuccess;
}

// Nothing else in this file refers to runStats; it is reached through this object.
const ToolCommand command("stats", "print figures of a track file as JSON", runStats);
} // namespace
