// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapUnits.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>

// Distances on the Earth taken as a sphere of its mean radius: the track
// figures of orvanetool stats and the lengths of the routing graph use the
// same one, so a route and a recorded track of the same way measure alike.
constexpr double earthRadiusMetres = 6371008.8;

// Great-circle distance between two positions in map units, metres. The
// haversine form stays exact for the short steps between track or way points.
inline double greatCircleMetres(qint32 lon1, qint32 lat1, qint32 lon2, qint32 lat2)
{
    const auto radians = [](qint32 units) { return units / double(mapUnitsPerDegree) * (std::numbers::pi / 180); };
    const double phi1 = radians(lat1), phi2 = radians(lat2);
    const double sinHalfPhi = std::sin((phi2 - phi1) / 2);
    const double sinHalfLambda = std::sin((radians(lon2) - radians(lon1)) / 2);
    const double a = sinHalfPhi * sinHalfPhi + std::cos(phi1) * std::cos(phi2) * sinHalfLambda * sinHalfLambda;
    return 2 * earthRadiusMetres * std::asin(std::min(1.0, std::sqrt(a)));
}
