// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "WrapInt.h"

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

// Width and height with both ends counted, and the centre x1 + width / 2,
// the division truncating; 32-bit arithmetic that wraps (WrapInt.h).
inline qint32 inclusiveWidth(const MapRect &r) { return wrapAdd(wrapSub(r.x2, r.x1), 1); }
inline qint32 inclusiveHeight(const MapRect &r) { return wrapAdd(wrapSub(r.y2, r.y1), 1); }
inline qint32 centreX(const MapRect &r) { return wrapAdd(r.x1, wrapDiv(inclusiveWidth(r), 2)); }
inline qint32 centreY(const MapRect &r) { return wrapAdd(r.y1, wrapDiv(inclusiveHeight(r), 2)); }
