// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapUnits.h"

#include <QtGlobal>

// A position is known when neither coordinate is 0: the receiver's fields
// were empty or said "no fix" otherwise (both are then 0). Positions south
// and west are negative, so the sign says nothing. lon and lat are map units
// of 10^-7 degree.
inline bool positionKnown(qint32 lon, qint32 lat)
{
    return lon != 0 && lat != 0;
}

// The largest magnitudes of latitude and longitude, degrees.
constexpr int latitudeLimit = 90;
constexpr int longitudeLimit = 180;

// A position inside those limits. A receiver sending garbage, or a damaged
// track line, can give more, which no GPX reader takes and no distance
// means. lon and lat are map units of 10^-7 degree.
inline bool positionInRange(qint32 lon, qint32 lat)
{
    constexpr qint32 latLimit = latitudeLimit * mapUnitsPerDegree;
    constexpr qint32 lonLimit = longitudeLimit * mapUnitsPerDegree;
    return lat >= -latLimit && lat <= latLimit && lon >= -lonLimit && lon <= lonLimit;
}
