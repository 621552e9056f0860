// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QtGlobal>

// A knot is one nautical mile an hour.
constexpr double metresPerNauticalMile = 1852;

// A course as degrees 0 <= c < 360 (a track line's heading field may hold
// any whole number, a GPX course must lie in the circle).
inline qint32 courseInCircle(qint32 degrees)
{
    constexpr qint32 circle = 360;
    return (degrees % circle + circle) % circle;
}

// One position report: what a $GPRMC sentence gives, with the altitude of the
// last $GPGGA before it, and also what one line of a track file holds.
struct GpsFix
{
    QByteArray time; // UTC time field exactly as received (hhmmss[.sss])
    QByteArray date; // date field exactly as received (ddmmyy)
    qint32 lon = 0;     // 10^-7 degree, negative west; 0 = no position
    qint32 lat = 0;     // 10^-7 degree, negative south; 0 = no position
    qint32 speed = 0;   // whole knots
    qint32 heading = 0; // whole degrees
    qint32 height = 0;  // whole metres above mean sea level

    friend bool operator==(const GpsFix &, const GpsFix &) = default;
};
