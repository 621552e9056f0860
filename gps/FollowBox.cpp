#include "FollowBox.h"

#include "WrapInt.h"

FollowBox FollowBox::of(const MapRect &view)
{
    const qint32 w = wrapAdd(wrapSub(view.x2, view.x1), 1);
    const qint32 h = wrapAdd(wrapSub(view.y2, view.y1), 1);
    const qint32 cx = wrapAdd(view.x1, w / 2);
    const qint32 cy = wrapAdd(view.y1, h / 2);
    return {{wrapSub(cx, w / 4), wrapSub(cy, h / 4), wrapAdd(cx, w / 4), wrapAdd(cy, h / 4)}};
}

bool FollowBox::contains(qint32 x, qint32 y) const
{
    return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}
