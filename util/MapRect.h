#pragma once
#include <QtGlobal>

// A rectangle with both ends included: width is x2 - x1 + 1. Used in map
// units (10^-7 degree) for the view and boxes, and in pixels for labels.
struct MapRect
{
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;

    friend bool operator==(const MapRect &, const MapRect &) = default;
};
