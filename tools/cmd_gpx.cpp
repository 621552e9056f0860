// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool gpx TRACK.txt [--out FILE.gpx]: a track file as GPX 1.1
// (GpxTrackWriter.h); the lines left out are counted on standard error.
#include "GpxTrackWriter.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolTrack.h"
#include "TrackFileReader.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
// "orvanetool gpx: 3 lines without a fix left out", for a count above 0.
void reportLeftOut(QTextStream &err, qint64 count, const char *what)
{
    if (count == 0)
        return;
    err << "orvanetool gpx: " << count << (count == 1 ? " line " : " lines ") << what << " left out\n";
    err.flush();
}

int runGpx(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a track file as GPX 1.1: one trk with one trkseg, one trkpt for each line with a fix\n"
        "(lat and lon in degrees with 7 decimals, ele in metres, time in UTC when the line's time\n"
        "and date can be read, speed in m/s and course in degrees as gpxtpx:speed and gpxtpx:course\n"
        "of the TrackPointExtension v2 in the point's extensions). A height of 0 stays <ele>0</ele>:\n"
        "a track line cannot tell \"no height\" from sea level. Lines without a fix (longitude or\n"
        "latitude 0), and lines beyond 90 degrees of latitude or 180 of longitude, are left out and\n"
        "counted on standard error."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The GPX file to write; - or none: standard output."),
                                 QStringLiteral("FILE.gpx"), QStringLiteral("-"));
    parser.addOption(out);
    parser.addPositionalArgument(QStringLiteral("TRACK"), QStringLiteral("The track file, or - for standard input."),
                                 QStringLiteral("TRACK.txt"));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "gpx"))
        return *status;
    if (parser.positionalArguments().size() != 1 || parser.value(out).isEmpty())
        return toolError(err, "gpx", QStringLiteral("give one TRACK.txt (orvanetool gpx TRACK.txt [--out FILE.gpx])"));

    const QString trackPath = parser.positionalArguments().constFirst();
    TrackFileReader reader;
    if (!openToolTrack(err, "gpx", trackPath, reader))
        return ExitRefused;
    // The document goes straight into the output (a temporary file for a
    // regular one), so that a track of any length takes no more memory than
    // a line; it replaces an old file only when whole.
    ToolOutput output;
    if (!output.open(parser.value(out)))
        return toolError(err, "gpx", output.error());
    GpxTrackWriter gpx(&output.device());
    GpsFix fix;
    while (reader.next(fix))
        gpx.add(fix);
    if (!reader.error().isEmpty())
        return toolReadError(err, "gpx", trackPath, reader);
    gpx.finish();
    if (!output.commit())
        return toolError(err, "gpx", output.error());
    reportLeftOut(err, gpx.withoutFix(), "without a fix");
    reportLeftOut(err, gpx.outOfRange(), "beyond 90 degrees of latitude or 180 of longitude");
    return ExitSuccess;
}

const ToolCommand command("gpx", "write a track file as GPX 1.1", runGpx);
} // namespace
