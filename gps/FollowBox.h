// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapRect.h"

// The middle half of the view in each direction, in map units: for a view of
// width w = x2 - x1 + 1 and height h, centred at cx = x1 + w / 2 and
// cy = y1 + h / 2, the box from (cx - w / 4, cy - h / 4) to
// (cx + w / 4, cy + h / 4), edges included. In follow mode a position inside
// it leaves the map where it is. 32-bit arithmetic, divisions truncating.
struct FollowBox
{
    MapRect box;

    static FollowBox of(const MapRect &view);
    bool contains(qint32 x, qint32 y) const;
};
