// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackStatistics.h"

#include "GpsPosition.h"
#include "MapUnits.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace {
constexpr double unitsPerDegree = mapUnitsPerDegree;
constexpr double secondsPerHour = 3600;

double degrees(qint32 units)
{
    return units / unitsPerDegree;
}
} // namespace

double TrackStatistics::metresBetween(qint32 lon1, qint32 lat1, qint32 lon2, qint32 lat2)
{
    return greatCircleMetres(lon1, lat1, lon2, lat2);
}

// Refused lines return before the previous point, the distance or the box changes, so the next
// usable point is measured from the last usable one, straight across the gap.
void TrackStatistics::add(const GpsFix &fix)
{
    ++m_points;
    if (!positionKnown(fix.lon, fix.lat)) {
        ++m_withoutFix;
        return;
    }
    if (!positionInRange(fix.lon, fix.lat)) {
        ++m_outOfRange;
        return;
    }
    double stepMetres = 0;
    if (m_previous) {
        stepMetres = metresBetween(m_previous->lon, m_previous->lat, fix.lon, fix.lat);
        m_metres += stepMetres;
        m_west = std::min(m_west, fix.lon);
        m_east = std::max(m_east, fix.lon);
        m_south = std::min(m_south, fix.lat);
        m_north = std::max(m_north, fix.lat);
        m_maxSpeed = std::max(m_maxSpeed, fix.speed);
    } else {
        // The first usable point sets the box and the speed rather than widening them: starting
        // from the members' zeros, a track wholly east of Greenwich would get a box reaching back
        // to 0.
        m_west = m_east = fix.lon;
        m_south = m_north = fix.lat;
        m_maxSpeed = fix.speed;
    }
    // Stored before the time is read: a point with an unreadable time still counts for distance,
    // box and speed, and the next step starts from it.
    m_previous = fix;
    const std::optional<TrackTime> time = TrackTime::fromFields(fix.time, fix.date);
    if (time) {
        // m_first is set once and m_last follows each readable time, so both are set or neither
        // is; json() tests only m_first before it reads both.
        if (!m_first)
            m_first = time;
        m_last = time;
    }
    addToSpans(stepMetres, time);
}

void TrackStatistics::addToSpans(double stepMetres, const std::optional<TrackTime> &time)
{
    // Added before any return, so short steps gather in the open span: points 0.2 s and 3 m apart
    // close it at the fifth step, with 15 m in 1 s.
    m_openMetres += stepMetres;
    if (!time)
        return;
    if (!m_spanStart) {
        // The first time opens the first span, which keeps the metres walked
        // before it: the mean counts them too.
        m_spanStart = time;
        return;
    }
    const double seconds = TrackTime::secondsBetween(*m_spanStart, *time);
    if (seconds < 1)
        return; // the span goes on, over a time that went back as over an unreadable one
    // A span enters m_fastestBefore only when a newer one replaces it, since fastestSpan() may
    // still lengthen the last one.
    if (m_lastSpan)
        m_fastestBefore = std::max(m_fastestBefore, m_lastSpan->metresPerSecond());
    m_lastSpan = Span{m_openMetres, seconds};
    m_spanStart = time;
    m_openMetres = 0;
}

std::optional<double> TrackStatistics::fastestSpan() const
{
    if (!m_lastSpan)
        return std::nullopt;
    // The tail is joined to a copy, so add() can go on afterwards: 10 m in 1 s and a tail of 2 m
    // in 0.5 s give 12 m in 1.5 s, 8 m/s.
    const double tailSeconds = TrackTime::secondsBetween(*m_spanStart, *m_last);
    const Span last{m_lastSpan->metres + m_openMetres, m_lastSpan->seconds + tailSeconds};
    return std::max(m_fastestBefore, last.metresPerSecond());
}

QJsonObject TrackStatistics::json() const
{
    QJsonObject o;
    o.insert(QStringLiteral("points"), double(m_points));
    o.insert(QStringLiteral("pointsWithoutFix"), double(m_withoutFix));
    o.insert(QStringLiteral("pointsOutOfRange"), double(m_outOfRange));
    o.insert(QStringLiteral("firstTime"), m_first ? QJsonValue(m_first->isoText()) : QJsonValue());
    o.insert(QStringLiteral("lastTime"), m_last ? QJsonValue(m_last->isoText()) : QJsonValue());
    // 0 for a single time, negative when the last time lies before the first; the mean is null for
    // both, the duration is written as it is.
    const double duration = m_first ? TrackTime::secondsBetween(*m_first, *m_last) : 0;
    o.insert(QStringLiteral("durationSeconds"), m_first ? QJsonValue(duration) : QJsonValue());
    o.insert(QStringLiteral("distanceMetres"), m_metres);
    // Knots to km/h as 1852 m / 1000, so that whole knots give exact decimals.
    o.insert(QStringLiteral("maxSpeedKmh"),
             m_previous ? QJsonValue(m_maxSpeed * metresPerNauticalMile / 1000) : QJsonValue());
    const std::optional<double> fastest = fastestSpan();
    o.insert(QStringLiteral("maxSpeedKmhFromPositions"),
             fastest ? QJsonValue(*fastest * secondsPerHour / 1000) : QJsonValue());
    o.insert(QStringLiteral("meanSpeedKmh"), duration > 0
                                                 ? QJsonValue(m_metres / duration * secondsPerHour / 1000)
                                                 : QJsonValue());
    if (m_previous) {
        o.insert(QStringLiteral("bbox"), QJsonObject{{QStringLiteral("west"), degrees(m_west)},
                                                     {QStringLiteral("south"), degrees(m_south)},
                                                     {QStringLiteral("east"), degrees(m_east)},
                                                     {QStringLiteral("north"), degrees(m_north)}});
    } else {
        o.insert(QStringLiteral("bbox"), QJsonValue());
    }
    return o;
}
