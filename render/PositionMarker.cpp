#include "PositionMarker.h"

#include "OrvaneCore.h"
#include "OrvaneUtil.h"

#include <QPainter>

namespace {
// Farther than this from the origin the marker cannot reach any screen; such
// points are skipped so that saturated pixel values never reach QRect sums.
constexpr int farOff = 1 << 24;
} // namespace

void paintPositionMarker(QPainter *painter, const OrvaneCore &core, const OrvaneUtil &util, int lon, int lat,
                         int heading, int blinkPhase)
{
    const QPoint p = core.transformNumericToScreen(lon, lat);
    if (p.x() < -farOff || p.x() > farOff || p.y() < -farOff || p.y() > farOff)
        return;
    painter->setPen(blinkPhase == 1 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    for (int i = 0; i < 3; ++i)
        painter->drawArc(p.x() - 12 + i, p.y() - 12 + i, 24 - 2 * i, 24 - 2 * i, 0, 5760);
    painter->setPen(QColor(0, 0, 255));
    util.PaintArrow(painter, heading, p.x(), p.y());
}
