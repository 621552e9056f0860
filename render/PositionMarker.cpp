// SPDX-License-Identifier: GPL-3.0-or-later
#include "PositionMarker.h"

#include "OrvaneCore.h"
#include "OrvaneUtil.h"

#include <QPainter>

namespace {
// Farther than this from the origin the marker cannot reach any screen; such
// points are skipped so that saturated pixel values never reach QRect sums.
constexpr int farOff = 1 << 24;

const QColor markerBlue(0, 0, 255); // the arrow, and the ring every other report
const QColor markerRed(255, 0, 0);
} // namespace

void paintPositionMarker(QPainter *painter, const OrvaneCore &core, const OrvaneUtil &util, int lon, int lat,
                         int heading, int blinkPhase, bool stale)
{
    const QPoint p = core.transformNumericToScreen(lon, lat);
    if (p.x() < -farOff || p.x() > farOff || p.y() < -farOff || p.y() > farOff)
        return;
    painter->setPen(stale ? staleGrey : blinkPhase == 1 ? markerBlue : markerRed);
    for (int i = 0; i < 3; ++i)
        painter->drawArc(p.x() - 12 + i, p.y() - 12 + i, 24 - 2 * i, 24 - 2 * i, 0, 5760);
    if (!stale) {
        painter->setPen(markerBlue);
        util.PaintArrow(painter, heading, p.x(), p.y());
        return;
    }
    // The arrow's own outline and fill, in grey.
    const QBrush previous = painter->brush();
    painter->setBrush(staleGrey);
    painter->drawPolygon(util.arrowPolygon(heading, p.x(), p.y()), Qt::WindingFill);
    painter->setBrush(previous);
}
