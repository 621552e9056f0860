// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsdReport.h"

#include "MapUnits.h"

#include <cmath>

namespace {
// Converts a gpsd report into the common fix record. gpsFixFromReport sorts out reports without a
// fix and incomplete ones first, so that the helpers convert values only for a real position; they
// turn a missing number into 0.
constexpr double secondsPerHour = 3600;

// A double truncated toward zero; 0 for NaN and for what no int holds.
qint32 truncated(double value)
{
    // Tested before the cast, which is undefined for a double that does not fit.
    if (!std::isfinite(value) || std::abs(value) >= 2147483647.0)
        return 0;
    return qint32(value);
}

qint32 knotsOf(double metresPerSecond)
{
    if (!std::isfinite(metresPerSecond))
        return 0;
    // 3.601 m/s is 6.9998 knots: 699.98 hundredths round to 700, giving 7 where plain truncation
    // would give 6.
    const double hundredths = std::round(metresPerSecond * secondsPerHour / metresPerNauticalMile * 100);
    return truncated(hundredths / 100);
}

void appendTwoDigits(QByteArray &text, int value)
{
    text += char('0' + value / 10 % 10);
    text += char('0' + value % 10);
}

void setTimeTexts(GpsFix &fix, const timespec &time)
{
    tm utc{};
    const time_t seconds = time.tv_sec;
    // On failure both texts stay empty.
    if (!gmtime_r(&seconds, &utc))
        return;
    fix.time.clear();
    appendTwoDigits(fix.time, utc.tm_hour);
    appendTwoDigits(fix.time, utc.tm_min);
    appendTwoDigits(fix.time, utc.tm_sec);
    fix.time += '.';
    // Cut, not rounded: 999999999 ns gives 99 and never a carry into the seconds.
    appendTwoDigits(fix.time, int(time.tv_nsec / 10000000));
    fix.date.clear();
    appendTwoDigits(fix.date, utc.tm_mday);
    appendTwoDigits(fix.date, utc.tm_mon + 1);
    // tm_year counts from 1900, so 2024 is 124 and gives "24".
    appendTwoDigits(fix.date, utc.tm_year % 100);
}
} // namespace

bool GpsdReport::hasPosition() const
{
    return (mode == 2 || mode == 3) && hasTime && std::isfinite(lat) && std::isfinite(lon);
}

std::optional<GpsFix> gpsFixFromReport(const GpsdReport &report)
{
    GpsFix fix;
    if (report.hasTime)
        setTimeTexts(fix, report.time);
    // Must precede the hasPosition test, which fails for these reports too and would discard them.
    if (report.saysNoFix())
        return fix;
    if (!report.hasPosition())
        return std::nullopt;
    const std::optional<qint32> lon = mapUnitsOf(report.lon);
    const std::optional<qint32> lat = mapUnitsOf(report.lat);
    if (!lon || !lat)
        return std::nullopt;
    fix.lon = *lon;
    fix.lat = *lat;
    fix.speed = knotsOf(report.speed);
    fix.heading = truncated(report.track);
    fix.height = truncated(std::isfinite(report.altMSL) ? report.altMSL : report.altHAE);
    return fix;
}
