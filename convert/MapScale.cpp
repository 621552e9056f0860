// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapScale.h"

#include "MapUnits.h"
#include "ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
constexpr int maxScaleX = 100;
constexpr double stretchTolerance = 0.002;
constexpr qint64 tapHeadroom = 32; // 2^5: five tap zoom-outs beyond the whole map
constexpr qint64 smallestViewUnits = ScreenGeometry::width * viewFloorUnitsPerPixel; // the screen's width at the view's floor
} // namespace

std::optional<MapScale> MapScale::choose(qint32 minX, qint32 minY, qint32 maxX, qint32 maxY, QString *error)
{
    const qint64 width = qint64(maxX) - minX;
    // The view's inclusive width, and the loader's scaleX * (maxX - minX), must fit 32 bits.
    if (width + 1 >= int32Max) {
        if (error)
            *error = QStringLiteral("the map is %1 degrees wide, more than the %2 degrees a map file can hold; "
                                    "choose a part with --clip MINLON,MINLAT,MAXLON,MAXLAT")
                         .arg(width * degreesPerMapUnit, 0, 'f', 1).arg((int32Max - 1) * degreesPerMapUnit, 0, 'f', 1);
        return std::nullopt;
    }

    // A view centred on the map reaches half its width beyond the map's centre
    // on each side; the viewer's narrowest view must fit there. An extent at
    // the very end of the range (a point at 214.7483647 degrees) leaves no
    // room at all, and no scaleX could keep such a view's edges in 32 bits.
    const qint64 centre = (qint64(minX) + maxX) / 2;
    const qint64 room = 2 * (int32Max - std::abs(centre)); // widest view centred on the map
    if (room < smallestViewUnits) {
        if (error)
            *error = QStringLiteral("the map reaches %1 degrees of longitude: a view centred on it would leave "
                                    "the +-%2 degrees a map file can hold")
                         .arg((std::abs(minX) > std::abs(maxX) ? minX : maxX) * degreesPerMapUnit, 0, 'f', 7)
                         .arg(int32Max * degreesPerMapUnit, 0, 'f', 7);
        return std::nullopt;
    }

    MapScale s;
    s.latitude = std::clamp((double(minY) + double(maxY)) / 2 * degreesPerMapUnit, -85.0, 85.0);
    const double cosLat = std::cos(s.latitude * M_PI / 180);
    const double metresPerUnit = degreesPerMapUnit * metresPerDegree * cosLat;

    const qint64 needed = std::min({tapHeadroom * std::max(width, smallestViewUnits), room, int32Max});
    const int largestScaleX = int(std::clamp<qint64>(int32Max / needed, 1, maxScaleX));

    double bestError = 1e9;
    for (int sx = 1; sx <= largestScaleX; ++sx) {
        const qint64 sy = std::max<qint64>(1, std::llround(sx / cosLat));
        const double err = std::abs(double(sy) / sx * cosLat - 1);
        if (err < bestError - 1e-12) {
            bestError = err;
            s.scaleX = sx;
            s.scaleY = qint32(sy);
        }
        if (err <= stretchTolerance)
            break;
    }
    s.stretchError = bestError;

    const double quotient = s.scaleX / metresPerUnit;
    s.unitScale = qint32(std::llround(quotient));
    s.unitDivisor = 1;
    s.zoomError = std::abs(quotient / s.unitScale - 1);
    s.largestExactZoom = qint32(int32Max / s.unitScale);
    s.largestExactWidthDegrees = double(int32Max / s.scaleX) * degreesPerMapUnit;
    return s;
}
