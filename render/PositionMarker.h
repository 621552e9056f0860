// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class OrvaneCore;
class OrvaneUtil;
class QPainter;

// The GPS position on the map: a ring of three circles (diameters 24, 22 and
// 20 pixels) that alternates between blue and red with each position report,
// and the heading arrow over it. lon and lat are map units of 10^-7 degree,
// heading whole degrees clockwise from straight up. A stale position (one no
// longer current) is drawn all in staleGrey, ring and arrow.
void paintPositionMarker(QPainter *painter, const OrvaneCore &core, const OrvaneUtil &util, int lon, int lat,
                         int heading, int blinkPhase, bool stale = false);

// The colour of a position that is no longer current: the marker and the
// status panel's values.
inline const QColor staleGrey(128, 128, 128);
