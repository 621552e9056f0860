#pragma once
#include <QtGlobal>

// A position is known when neither coordinate is 0: the receiver's fields
// were empty or said "no fix" otherwise (both are then 0). Positions south
// and west are negative, so the sign says nothing. lon and lat are map units
// of 10^-7 degree.
inline bool positionKnown(qint32 lon, qint32 lat)
{
    return lon != 0 && lat != 0;
}
