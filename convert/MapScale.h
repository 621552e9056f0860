// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Header values that make a map's zoom value read as the view's width in
// metres at the map's middle latitude, keep shapes in proportion there, and
// keep the viewer's 32-bit product scaleX x view width exact as far out as the
// map's extent allows.
//
//   zoom     = scaleX * widthUnits / (unitScale / unitDivisor)
//   metres   = widthUnits * 1e-7 deg * 111319.49 m/deg * cos(lat)
//   => quotient Q = unitScale / unitDivisor = scaleX / (1.11319e-2 * cos(lat))
//   yFactor  = scaleY / scaleX = 1 / cos(lat): 10^-7 degree of latitude is
//              1/cos(lat) times longer on the ground than one of longitude.
//
// scaleX trades the two: a larger one makes scaleY / scaleX a finer ratio but
// overflows scaleX * width at a narrower view. It is the smallest value (up
// to 100) whose stretch is within 0.2 % of 1/cos(lat), among those for which
// the product stays exact up to 32 times the map's width (five tap zoom-outs
// beyond the whole map) or up to the widest view whose edges still fit 32-bit
// coordinates, whichever is narrower.
struct MapScale
{
    qint32 unitScale = 1;
    qint32 unitDivisor = 1;
    qint32 scaleX = 1;
    qint32 scaleY = 1;
    double latitude = 0;        // degrees, where zoom and stretch are exact
    double stretchError = 0;    // |(scaleY/scaleX) * cos(lat) - 1|
    double zoomError = 0;       // relative error of zoom as metres from rounding Q
    qint32 largestExactZoom = 0; // zoom value (metres) up to which scaleX * width fits 32 bits
    double largestExactWidthDegrees = 0;

    // Nothing (and *error says why) when the extent is wider than a 32-bit map
    // coordinate span, or lies so near the end of the range that the viewer's
    // narrowest view centred on it would leave 32-bit coordinates.
    static std::optional<MapScale> choose(qint32 minX, qint32 minY, qint32 maxX, qint32 maxY, QString *error);
};
