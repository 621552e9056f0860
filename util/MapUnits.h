// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
#include <cmath>
#include <optional>

// Map coordinates are whole units of 10^-7 degree, x the longitude and y the
// latitude (WGS 84).
constexpr qint32 mapUnitsPerDegree = 10000000;
// One map unit in degrees, for texts and reports. x * 1e-7 and x / 1e7 can
// differ in the last bit, and the texts depend on the form each place uses:
// one is never exchanged for the other.
constexpr double degreesPerMapUnit = 1e-7;
// One degree of longitude along the equator (WGS 84), in metres.
constexpr double metresPerDegree = 111319.49;
// The view's floor: it never shows fewer map units a pixel than this.
constexpr qint32 viewFloorUnitsPerPixel = 5;

// Degrees to the nearest map unit, halves away from zero; nothing for a value
// that is not a number or lies beyond the 32-bit range (+-214.7483647 degrees).
inline std::optional<qint32> mapUnitsOf(double degrees)
{
    const double scaled = degrees * mapUnitsPerDegree;
    if (!std::isfinite(scaled) || std::abs(scaled) > 2147483647.0)
        return std::nullopt;
    return qint32(std::llround(scaled));
}
