// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool gpx TRACK.txt [--out FILE.gpx]: a track file as GPX 1.1, one
// trk with one trkseg, each line with a fix one trkpt:
//   <trkpt lat="48.1172995" lon="11.5166646"><ele>545</ele><time>1994-03-23T12:35:19Z</time>
//     <extensions><gpxtpx:TrackPointExtension>
//       <gpxtpx:speed>11.318</gpxtpx:speed><gpxtpx:course>84</gpxtpx:course>
//     </gpxtpx:TrackPointExtension></extensions></trkpt>
// lat and lon with the seven decimals the map units hold, ele in whole
// metres (a height of 0 stays: the track cannot tell it from none), time in
// UTC from the line's date and time texts (left out when they cannot be
// read), speed in metres a second and course in degrees 0 to 359 in the
// TrackPointExtension v2, which orvanetool track reads back. Lines without
// a fix, and lines whose position lies beyond 90 degrees of latitude or 180
// of longitude (which GPX readers refuse), are left out and counted on
// standard error.
#include "DegreesText.h"
#include "GpsPosition.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolTrack.h"
#include "TrackFileReader.h"
#include "TrackTime.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {
const char gpxNamespace[] = "http://www.topografix.com/GPX/1/1";
const char trackPointExtension[] = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";
constexpr double metresSecondPerKnot = metresPerNauticalMile / 3600;

void declareTrackPointExtension(QXmlStreamWriter &xml)
{
    xml.writeNamespace(QLatin1String(trackPointExtension), QStringLiteral("gpxtpx"));
}

// Speed (knots in the track, metres a second here, to the millimetre: whole
// knots come back whole) and course (in the circle, as GpxTrackReader reads
// it); the extension closes the point.
void writeSpeedAndCourse(QXmlStreamWriter &xml, const GpsFix &fix)
{
    const QString ns = QLatin1String(trackPointExtension);
    xml.writeStartElement(QStringLiteral("extensions"));
    xml.writeStartElement(ns, QStringLiteral("TrackPointExtension"));
    xml.writeTextElement(ns, QStringLiteral("speed"), QString::number(fix.speed * metresSecondPerKnot, 'f', 3));
    xml.writeTextElement(ns, QStringLiteral("course"), QString::number(courseInCircle(fix.heading)));
    xml.writeEndElement();
    xml.writeEndElement();
}

void writePoint(QXmlStreamWriter &xml, const GpsFix &fix)
{
    xml.writeStartElement(QStringLiteral("trkpt"));
    xml.writeAttribute(QStringLiteral("lat"), degreesText(fix.lat));
    xml.writeAttribute(QStringLiteral("lon"), degreesText(fix.lon));
    xml.writeTextElement(QStringLiteral("ele"), QString::number(fix.height));
    if (const std::optional<TrackTime> time = TrackTime::fromFields(fix.time, fix.date))
        xml.writeTextElement(QStringLiteral("time"), time->isoText());
    writeSpeedAndCourse(xml, fix);
    xml.writeEndElement();
}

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
    QXmlStreamWriter xml(&output.device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QLatin1String(gpxNamespace));
    declareTrackPointExtension(xml);
    xml.writeStartElement(QLatin1String(gpxNamespace), QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("orvanetool"));
    xml.writeStartElement(QStringLiteral("trk"));
    xml.writeStartElement(QStringLiteral("trkseg"));
    qint64 withoutFix = 0;
    qint64 outOfRange = 0;
    GpsFix fix;
    while (reader.next(fix)) {
        if (!positionKnown(fix.lon, fix.lat))
            ++withoutFix;
        else if (!positionInRange(fix.lon, fix.lat))
            ++outOfRange;
        else
            writePoint(xml, fix);
    }
    if (!reader.error().isEmpty())
        return toolReadError(err, "gpx", trackPath, reader);
    xml.writeEndDocument(); // closes trkseg, trk and gpx
    if (!output.commit())
        return toolError(err, "gpx", output.error());
    reportLeftOut(err, withoutFix, "without a fix");
    reportLeftOut(err, outOfRange, "beyond 90 degrees of latitude or 180 of longitude");
    return ExitSuccess;
}

const ToolCommand command("gpx", "write a track file as GPX 1.1", runGpx);
} // namespace
