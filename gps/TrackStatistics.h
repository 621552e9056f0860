// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"
#include "GreatCircle.h"
#include "TrackTime.h"

#include <QJsonObject>
#include <optional>

// The figures orvanetool stats reports of a track, gathered line by line.
// Lines without a fix, and lines whose position lies beyond 90 degrees of
// latitude or 180 of longitude, are counted and otherwise left out: they give
// no distance, speed, time or box (as orvanetool gpx leaves them out).
class TrackStatistics
{
public:
    // The Earth's mean radius, metres.
    static constexpr double earthRadius = earthRadiusMetres;

    void add(const GpsFix &fix);

    // {"points":N, "pointsWithoutFix":N, "pointsOutOfRange":N, "firstTime":"...Z", "lastTime":"...Z",
    //  "durationSeconds":S, "distanceMetres":M, "maxSpeedKmh":V, "maxSpeedKmhFromPositions":V,
    //  "meanSpeedKmh":V,
    //  "bbox":{"west":..,"south":..,"east":..,"north":..}}
    // with null for what the track does not give (no readable time, a
    // duration of 0, no point with a fix).
    QJsonObject json() const;

    // Great-circle distance between two positions in map units, metres.
    static double metresBetween(qint32 lon1, qint32 lat1, qint32 lon2, qint32 lat2);

private:
    // A run of consecutive points whose times lie at least a second apart.
    struct Span
    {
        double metres = 0;
        double seconds = 0;
        double metresPerSecond() const { return metres / seconds; }
    };
    void addToSpans(double stepMetres, const std::optional<TrackTime> &time);
    std::optional<double> fastestSpan() const;

    qint64 m_points = 0;
    qint64 m_withoutFix = 0;
    qint64 m_outOfRange = 0;
    std::optional<TrackTime> m_first;
    std::optional<TrackTime> m_last;
    double m_metres = 0;
    std::optional<GpsFix> m_previous; // the last line with a fix
    qint32 m_maxSpeed = 0;            // knots
    // The speed from positions, over spans of at least one second: points
    // closer in time (a receiver that sends five a second) would turn a metre
    // of noise into a speed. The first span takes the metres before the
    // first readable time, a time that goes back is passed over as an
    // unreadable one, and the span still open at the end joins the last one:
    // the spans' metres and seconds add up to the distance and the duration,
    // so that the fastest is not below the mean (while the track does not
    // end on a time before an earlier one).
    std::optional<TrackTime> m_spanStart; // time of the open span's first point
    double m_openMetres = 0;              // along the open span
    std::optional<Span> m_lastSpan;
    double m_fastestBefore = 0;           // metres a second, of the spans before the last
    qint32 m_west = 0, m_south = 0, m_east = 0, m_north = 0;
};
