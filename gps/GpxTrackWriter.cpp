// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpxTrackWriter.h"

#include "DegreesText.h"
#include "GpsPosition.h"
#include "TrackTime.h"

namespace {
// Streams fixes straight into an XML writer: the constructor opens gpx, trk and trkseg and leaves
// them open, add() either counts a fix as left out or appends it as a point, and finish() closes
// the document. Calls to add() therefore belong between construction and finish().
const char gpxNamespace[] = "http://www.topografix.com/GPX/1/1";
const char trackPointExtension[] = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";
constexpr double metresSecondPerKnot = metresPerNauticalMile / 3600;
} // namespace

GpxTrackWriter::GpxTrackWriter(QIODevice *out)
    : m_xml(out)
{
    m_xml.setAutoFormatting(true);
    m_xml.writeStartDocument();
    // Declared before the start element, both namespaces land on the root, so the points can use
    // the prefix without declaring it again.
    m_xml.writeDefaultNamespace(QLatin1String(gpxNamespace));
    m_xml.writeNamespace(QLatin1String(trackPointExtension), QStringLiteral("gpxtpx"));
    m_xml.writeStartElement(QLatin1String(gpxNamespace), QStringLiteral("gpx"));
    m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    m_xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("orvanetool"));
    m_xml.writeStartElement(QStringLiteral("trk"));
    m_xml.writeStartElement(QStringLiteral("trkseg"));
}

void GpxTrackWriter::add(const GpsFix &fix)
{
    // The first test that fails decides, so a fix raises at most one counter.
    if (!positionKnown(fix.lon, fix.lat))
        ++m_withoutFix;
    else if (!positionInRange(fix.lon, fix.lat))
        ++m_outOfRange;
    else
        writePoint(fix);
}

void GpxTrackWriter::finish()
{
    // Closes every element still open, here trkseg, trk and gpx.
    m_xml.writeEndDocument();
}

void GpxTrackWriter::writePoint(const GpsFix &fix)
{
    m_xml.writeStartElement(QStringLiteral("trkpt"));
    m_xml.writeAttribute(QStringLiteral("lat"), degreesText(fix.lat));
    m_xml.writeAttribute(QStringLiteral("lon"), degreesText(fix.lon));
    // GPX 1.1 fixes the order of a point's children: ele, time, then extensions.
    m_xml.writeTextElement(QStringLiteral("ele"), QString::number(fix.height));
    if (const std::optional<TrackTime> time = TrackTime::fromFields(fix.time, fix.date))
        m_xml.writeTextElement(QStringLiteral("time"), time->isoText());
    writeSpeedAndCourse(fix);
    m_xml.writeEndElement();
}

// Speed (knots in the track, metres a second here, to the millimetre: whole
// knots come back whole) and course (in the circle, as GpxTrackReader reads
// it); the extension closes the point.
void GpxTrackWriter::writeSpeedAndCourse(const GpsFix &fix)
{
    const QString ns = QLatin1String(trackPointExtension);
    m_xml.writeStartElement(QStringLiteral("extensions"));
    m_xml.writeStartElement(ns, QStringLiteral("TrackPointExtension"));
    // Three decimals are off by at most 0.0005, about 0.001 knot: 22 knots give 11.318, read back
    // as 22.0004 and rounded to 22.
    m_xml.writeTextElement(ns, QStringLiteral("speed"), QString::number(fix.speed * metresSecondPerKnot, 'f', 3));
    m_xml.writeTextElement(ns, QStringLiteral("course"), QString::number(courseInCircle(fix.heading)));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}
