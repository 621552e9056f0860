// SPDX-License-Identifier: GPL-3.0-or-later
// The heading arrow over the GPS position: a filled blue four-cornered
// polygon 34 pixels long and 16 wide at the rear, with a notch 8 pixels deep.
// Heading in whole degrees clockwise from straight up the screen.
//
// The corners must match the device pixel for pixel, so the arithmetic is
// kept exactly: table products in single precision, widened to double, sums
// in double from left to right, each coordinate truncated towards zero.
#include "OrvaneUtil.h"

#include "WrapInt.h"

#include <QPainter>
#include <QPolygon>

namespace {
// 17 * Sa and friends: the product in float, then widened.
double times(float factor, float tableValue) { return double(factor * tableValue); }

QPoint corner(double x, double y) { return QPoint(truncToInt(x), truncToInt(y)); }

QPolygon closed(const QPoint &p0, const QPoint &p1, const QPoint &p2, const QPoint &p3)
{
    return QPolygon({p0, p1, p2, p3, p0});
}

QPoint offset(int x, int y, int dx, int dy) { return QPoint(wrapAdd(x, dx), wrapAdd(y, dy)); }
} // namespace

QPolygon OrvaneUtil::arrowPolygon(int heading, int x, int y) const
{
    // The caller passes the course of the last position report (0..360);
    // anything else is taken modulo 360 so the tables are never overrun.
    int h = heading % 360;
    if (h < 0)
        h += 360;

    // Headings along the axes: whole pixels, no tables.
    switch (h) {
    case 0:
        return closed(offset(x, y, -8, 17), offset(x, y, 0, -17), offset(x, y, 8, 17), offset(x, y, 0, 9));
    case 90:
        return closed(offset(x, y, -17, -8), offset(x, y, 17, 0), offset(x, y, -17, 8), offset(x, y, -9, 0));
    case 180:
        return closed(offset(x, y, 8, -17), offset(x, y, 0, 17), offset(x, y, -8, -17), offset(x, y, 0, -9));
    case 270:
        return closed(offset(x, y, 17, 8), offset(x, y, -17, 0), offset(x, y, 17, -8), offset(x, y, 9, 0));
    default:
        break;
    }

    const double dx = double(x);
    const double dy = double(y);
    if (h < 90) {
        const float sa = sinTable[h], ca = cosTable[h];
        // The tip and the notch read the complementary angle's entries.
        const float sa2 = sinTable[90 - h], ca2 = cosTable[90 - h];
        const double rx = dx - times(17, sa);
        const double ry = dy + times(17, ca);
        return closed(corner(rx - times(8, ca), ry - times(8, sa)),
                      corner(rx + times(34, ca2), ry - times(34, sa2)),
                      corner(rx + times(8, ca), ry + times(8, sa)),
                      corner(rx + times(8, ca2), ry - times(8, sa2)));
    }
    if (h < 180) {
        const int a = 180 - h;
        const float sa = sinTable[a], ca = cosTable[a];
        const double rx = dx - times(17, sa);
        const double ry = dy - times(17, ca);
        return closed(corner(rx + times(8, ca), ry - times(8, sa)),
                      corner(rx + times(34, sa), ry + times(34, ca)),
                      corner(rx - times(8, ca), ry + times(8, sa)),
                      corner(rx + times(8, sa), ry + times(8, ca)));
    }
    if (h < 270) {
        const int a = h - 180;
        const float sa = sinTable[a], ca = cosTable[a];
        const double rx = dx + times(17, sa);
        const double ry = dy - times(17, ca);
        return closed(corner(rx + times(8, ca), ry + times(8, sa)),
                      corner(rx - times(34, sa), ry + times(34, ca)),
                      corner(rx - times(8, ca), ry - times(8, sa)),
                      corner(rx - times(8, sa), ry + times(8, ca)));
    }
    const int a = 360 - h;
    const float sa = sinTable[a], ca = cosTable[a];
    const double rx = dx + times(17, sa);
    const double ry = dy + times(17, ca);
    return closed(corner(rx - times(8, ca), ry + times(8, sa)),
                  corner(rx - times(34, sa), ry - times(34, ca)),
                  corner(rx + times(8, ca), ry - times(8, sa)),
                  corner(rx - times(8, sa), ry - times(8, ca)));
}

void OrvaneUtil::PaintArrow(QPainter *painter, int heading, int x, int y) const
{
    const QColor blue(0, 0, 255);
    const QBrush previous = painter->brush();
    painter->setPen(blue);
    painter->setBrush(blue);
    painter->drawPolygon(arrowPolygon(heading, x, y), Qt::WindingFill);
    painter->setBrush(previous);
}
