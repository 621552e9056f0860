// SPDX-License-Identifier: GPL-3.0-or-later
#include "FollowBox.h"

#include "WrapInt.h"

// Finds the area in which a followed position leaves the map still: x from 0 to 799 gives w 800,
// cx 400 and box edges 200 and 600.
FollowBox FollowBox::of(const MapRect &view)
{
    const qint32 w = inclusiveWidth(view);
    const qint32 h = inclusiveHeight(view);
    const qint32 cx = centreX(view);
    const qint32 cy = centreY(view);
    return {{wrapSub(cx, w / 4), wrapSub(cy, h / 4), wrapAdd(cx, w / 4), wrapAdd(cy, h / 4)}};
}

bool FollowBox::contains(qint32 x, qint32 y) const
{
    return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}
