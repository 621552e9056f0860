// SPDX-License-Identifier: GPL-3.0-or-later
// The fast paths of drawing, for the many features that cover only a few
// pixels in a view of a big map: a point's square and a small line or region
// written straight into mapImage. Each gives exactly the pixels of the
// QPainter call it replaces (tests/render/test_fast_drawing checks them
// against plainDrawing); where it cannot, the painter draws.
#include "OrvaneCore.h"

#include "FeatureParts.h"
#include "MapRect.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

// The stamps and the square are learnt from, or equal to, a painter that
// writes opaque, aliased pixels with no transform or clip: the state the view
// keeps mapPainter in.
bool OrvaneCore::painterAllowsFastDrawing() const
{
    return mapPainter && mapImage.format() == QImage::Format_RGB32
        && !mapPainter->testRenderHint(QPainter::Antialiasing)
        && mapPainter->compositionMode() == QPainter::CompositionMode_SourceOver && mapPainter->opacity() == 1.0
        && !mapPainter->hasClipping() && mapPainter->worldTransform().isIdentity();
}

// All parts of a line or region as stamps, in order, or none: true when the
// feature was written, false when it is left to the painter whole (a part too
// large or too near the edge).
bool OrvaneCore::stampFeature(MapFeature feature, ShapeStamps::Call call, QRgb rgb)
{
    // The box's corners on screen. While x - x1 does not wrap, the transform
    // is monotonic in x and in y, so every point inside the box lands between
    // them: a box on one pixel puts all such points on it, untransformed. A
    // box plainly larger than a stamp goes to the painter at once.
    const MapRect box = feature.box();
    const QPoint topLeft = transformNumericToScreen(box.x1, box.y2);
    const QPoint bottomRight = transformNumericToScreen(box.x2, box.y1);
    constexpr int span = ShapeStamps::maxSpan + 1;
    if (std::abs(qint64(bottomRight.x()) - topLeft.x()) > span || std::abs(qint64(bottomRight.y()) - topLeft.y()) > span)
        return false;
    const bool noWrap = qint64(box.x1) - viewRect.x1 >= std::numeric_limits<qint32>::min()
        && qint64(box.x2) - viewRect.x1 <= std::numeric_limits<qint32>::max();
    const bool onePixel = noWrap && topLeft == bottomRight;

    placedParts.clear();
    bool stampable = true;
    forEachPart(feature, [&](std::span<const qint32> values) {
        const size_t pairs = values.size() / 2;
        if (!stampable || pairs == 0) // no point: the painter would draw nothing
            return;
        if (pairs > size_t(ShapeStamps::maxPoints)) {
            stampable = false;
            return;
        }
        bool inBox = onePixel;
        for (size_t i = 0; inBox && i < pairs; ++i)
            inBox = box.x1 <= values[2 * i] && values[2 * i] <= box.x2 && box.y1 <= values[2 * i + 1]
                && values[2 * i + 1] <= box.y2;
        ShapeStamps::Placed placed;
        if (inBox) {
            placed = shapeStamps.placeCoincident(call, int(pairs), topLeft, screenWidth, screenHeight);
        } else {
            std::array<QPoint, ShapeStamps::maxPoints> points;
            for (size_t i = 0; i < pairs; ++i)
                points[i] = transformNumericToScreen(values[2 * i], values[2 * i + 1]);
            placed = shapeStamps.place(call, std::span(points).first(pairs), screenWidth, screenHeight);
        }
        if (placed.stamp < 0)
            stampable = false;
        else
            placedParts.push_back(placed);
    });
    if (!stampable)
        return false;
    for (const ShapeStamps::Placed &placed : placedParts)
        shapeStamps.write(mapImage, placed, rgb);
    return true;
}

// fillRect(left, top, 4, 4) in an opaque colour, clipped to the image.
void OrvaneCore::writeSquare(int left, int top, QRgb rgb)
{
    const int x1 = std::max(left, 0), x2 = std::min(left + 3, screenWidth - 1);
    const int y1 = std::max(top, 0), y2 = std::min(top + 3, screenHeight - 1);
    const quint32 value = 0xff000000u | rgb;
    const qsizetype stride = mapImage.bytesPerLine();
    uchar *bits = mapImage.bits();
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            std::memcpy(bits + y * stride + x * qsizetype(sizeof value), &value, sizeof value);
}
