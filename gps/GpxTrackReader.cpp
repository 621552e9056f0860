// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpxTrackReader.h"

#include "DegreesText.h"
#include "GpsFix.h"
#include "GpsPosition.h"
#include "TrackLine.h"
#include "TrackTime.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <optional>

namespace {
constexpr double knotsPerMetreSecond = 3600.0 / metresPerNauticalMile;

// A decimal number times `factor`, rounded to the nearest whole number; 0
// when the text is not a number or the result does not fit 32 bits.
qint32 roundedNumber(QStringView text, double factor = 1.0)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok) * factor;
    if (!ok || !std::isfinite(value) || std::abs(value) > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(std::lround(value));
}

// Reads one document; the reader's state lives here for the time of a read.
class GpxReading
{
public:
    GpxReading(QIODevice *in, GpxTrackReader::Points taken) : m_xml(in), m_taken(taken) {}
    // Appends the document's points to `lines`; false with `error` set.
    bool run(QByteArray &lines, QString &error);
    qint64 points = 0;
    qint64 waypoints = 0;

private:
    bool inGpx() const { return m_xml.namespaceUri() == m_namespace; }
    bool isWaypoint(QStringView parent) const;
    bool takes(QStringView parent) const;
    bool readPoint(QByteArray &lines, QString &error);
    void readTime(GpsFix &fix);

    QXmlStreamReader m_xml;
    GpxTrackReader::Points m_taken;
    QString m_namespace; // of the root <gpx>
};

// Whether the element at the reader, within `parent`, is a wpt of the
// document.
bool GpxReading::isWaypoint(QStringView parent) const
{
    return inGpx() && m_xml.name() == u"wpt" && parent == u"gpx";
}

// Whether the element at the reader is a point the reading takes, within
// `parent`: a trkpt in a trkseg and an rtept in an rte, or a wpt of the
// document. Waypoints are counted either way.
bool GpxReading::takes(QStringView parent) const
{
    if (m_taken == GpxTrackReader::Waypoints)
        return isWaypoint(parent);
    if (!inGpx())
        return false;
    const QStringView name = m_xml.name();
    return (name == u"trkpt" && parent == u"trkseg") || (name == u"rtept" && parent == u"rte");
}

bool GpxReading::run(QByteArray &lines, QString &error)
{
    while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (m_xml.isStartElement() && m_xml.name() != u"gpx") {
        error = QStringLiteral("not a GPX file: its root element is <%1>").arg(m_xml.qualifiedName());
        return false;
    }
    m_namespace = m_xml.namespaceUri().toString();

    QByteArray routeLines; // route points follow every track point
    // Local names of the elements open around the reader ("" for one outside
    // the GPX namespace): a trkpt counts in a trkseg, an rtept in an rte.
    QList<QString> open{QStringLiteral("gpx")};
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString parent = open.isEmpty() ? QString() : open.last();
        if (isWaypoint(parent))
            ++waypoints;
        if (takes(parent)) {
            if (!readPoint(m_xml.name() == u"rtept" ? routeLines : lines, error))
                return false;
        } else {
            open.append(inGpx() ? m_xml.name().toString() : QString());
        }
    }
    if (m_xml.hasError()) {
        error = QStringLiteral("XML error at line %1, column %2: %3")
                    .arg(m_xml.lineNumber())
                    .arg(m_xml.columnNumber())
                    .arg(m_xml.errorString());
        return false;
    }
    lines += routeLines;
    return true;
}

// At the point's start element; returns at its end element. False only for
// a point without a position.
bool GpxReading::readPoint(QByteArray &lines, QString &error)
{
    const qint64 line = m_xml.lineNumber();
    const QString element = m_xml.name().toString();
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const std::optional<qint32> lat = degreesUnits(attributes.value(QStringLiteral("lat")), latitudeLimit);
    const std::optional<qint32> lon = degreesUnits(attributes.value(QStringLiteral("lon")), longitudeLimit);
    if (!lat || !lon) {
        error = QStringLiteral("line %1: a <%2> without a readable lat and lon").arg(line).arg(element);
        return false;
    }
    GpsFix fix;
    fix.lat = *lat;
    fix.lon = *lon;
    bool speedRead = false;
    bool courseRead = false;
    int depth = 0; // of the element read, below the point
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = m_xml.name();
        if (depth == 0 && inGpx() && name == u"ele") {
            fix.height = roundedNumber(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (depth == 0 && inGpx() && name == u"time") {
            readTime(fix);
        } else if (name == u"speed" && !speedRead) {
            speedRead = true;
            fix.speed = roundedNumber(m_xml.readElementText(QXmlStreamReader::SkipChildElements), knotsPerMetreSecond);
        } else if (name == u"course" && !courseRead) {
            courseRead = true;
            const qint32 course = roundedNumber(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            fix.heading = courseInCircle(course);
        } else {
            ++depth;
        }
    }
    if (!m_xml.hasError()) { // else run() reports the error
        lines += formatTrackLine(fix);
        ++points;
    }
    return true;
}

// A time the track's two-digit year cannot hold is left out with its date.
void GpxReading::readTime(GpsFix &fix)
{
    const std::optional<TrackTime> time =
        TrackTime::fromIso(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
    const std::optional<QByteArray> date = time ? time->dateField() : std::nullopt;
    if (date) {
        fix.time = time->timeField();
        fix.date = *date;
    }
}
} // namespace

bool GpxTrackReader::read(QIODevice *in, Points taken)
{
    m_lines.clear();
    m_error.clear();
    GpxReading reading(in, taken);
    const bool read = reading.run(m_lines, m_error);
    m_points = reading.points;
    m_waypoints = reading.waypoints;
    return read;
}
