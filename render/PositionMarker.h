// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class OrvaneCore;
class OrvaneUtil;
class QPainter;

// The GPS position on the map: a ring of three circles (diameters 24, 22 and
// 20 pixels) that alternates between blue and red with each position report,
// and the heading arrow over it. lon and lat are map units of 10^-7 degree,
// heading whole degrees clockwise from straight up.
void paintPositionMarker(QPainter *painter, const OrvaneCore &core, const OrvaneUtil &util, int lon, int lat,
                         int heading, int blinkPhase);
