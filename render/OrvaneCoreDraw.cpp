// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing half of the view: renders the attached map into mapImage
// (visible layers in file order, then the temporary layer, then labels) and
// copies that image onto the window's painter, shifted while dragging.
#include "OrvaneCore.h"

#include "FeatureKindSteps.h"
#include "FeatureParts.h"
#include "MapFeature.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "RegionDrawingBudget.h"

#include <QPainter>
#include <algorithm>

namespace {
// The feature's own colour as 0xRRGGBB: the low 24 bits of its value, the
// high byte ignored; red in the result layer.
QRgb featureRgb(qint32 color, const MapLayer &layer)
{
    return layer.highlight ? QRgb(0xff0000) : QRgb(quint32(color) & 0xffffffu);
}

QColor featureColour(MapFeature feature, const MapLayer &layer)
{
    return QColor(featureRgb(feature.color(), layer));
}

// Regions of exactly this colour are drawn as an outline only.
constexpr qint32 outlineOnlyColour = qint32(0xFF000000u);

// Hands each part of a line or region to `drawPart` as a screen polygon.
template <typename DrawPart>
void forEachPartPolygon(const OrvaneCore &core, MapFeature feature, DrawPart drawPart)
{
    forEachPart(feature, [&](std::span<const qint32> values) {
        drawPart(core.genQPointArray(values, int(values.size())));
    });
}
} // namespace

void OrvaneCore::paint(QPainter *painter)
{
    if (needRedraw && mapData)
        render();
    if (!mapData)
        return;
    painter->drawImage(QPoint(moveOffsetX, moveOffsetY), mapImage);
    if (moveOffsetX == 0 && moveOffsetY == 0)
        return;
    // White over the strips the shifted image leaves uncovered.
    if (moveOffsetX > 0)
        painter->fillRect(0, 0, moveOffsetX, screenHeight, Qt::white);
    else
        painter->fillRect(screenWidth + moveOffsetX, 0, -moveOffsetX, screenHeight, Qt::white);
    if (moveOffsetY > 0)
        painter->fillRect(0, 0, screenWidth, moveOffsetY, Qt::white);
    else
        painter->fillRect(0, screenHeight + moveOffsetY, screenWidth, -moveOffsetY, Qt::white);
}

void OrvaneCore::render()
{
    if (!mapData || !hasView)
        return;
    needRedraw = false;
    renderedView = viewRect;
    renderedScale = scale;
    renderedYFactor = yFactor;
    ++renderCount;
    fastDrawing = !plainDrawing && painterAllowsFastDrawing();
    mapPainter->fillRect(0, 0, screenWidth, screenHeight, Qt::white);
    const int zoom = getZoom(); // once per render, not per layer
    for (MapLayer &layer : mapData->layers) {
        if (layer.visible != 1)
            continue;
        if (layer.zoomLimited == 1 && !(layer.minZoom < zoom && zoom < layer.maxZoom))
            continue;
        drawLayer(layer);
    }
    drawLayer(mapData->tempLayer);
    labelPass(zoom);
    fastDrawing = false;
}

// The features in array order, by kind, as if every one were visited: those
// whose box meets the view are drawn (and decoded on first sight), all others
// are left undrawn. The layer's grid gives the ones that may meet the view;
// the ones drawn last time lose their flag first.
void OrvaneCore::drawLayer(MapLayer &layer)
{
    const qsizetype count = std::min<qsizetype>(std::max(layer.featureCount, 0), layer.features.size());
    layer.features.clearDrawn(count);
    layer.features.candidates(viewRect, count, featureScratch);
    forEachByKind<&OrvaneCore::drawPoint, &OrvaneCore::drawLine, &OrvaneCore::drawRegion>(*this, layer);
}

// Steps shared by every kind: the box test, decoding on first sight, and the
// flag the label pass reads. False when the feature is not to be drawn.
static bool prepareFeature(OrvaneCore &core, MapFeature feature)
{
    if (!core.inwin(feature)) {
        feature.setDrawn(0);
        return false;
    }
    if (!feature.decoded()) {
        if (!core.mapUtil)
            return false;
        core.mapUtil->processFeature(feature);
    }
    feature.setDrawn(1);
    return true;
}

void OrvaneCore::drawPoint(MapFeature feature, MapLayer &layer)
{
    if (!prepareFeature(*this, feature))
        return;
    const std::span<const qint32> coords = feature.coords();
    if (coords.size() < 2)
        return;
    const QPoint s = transformNumericToScreen(coords[0], coords[1]);
    // Pixels sx-2..sx+1 by sy-2..sy+1. A square wholly off the image is
    // skipped here so that saturated coordinates never reach QRect sums.
    if (s.x() < -2 || s.x() > screenWidth + 1 || s.y() < -2 || s.y() > screenHeight + 1)
        return;
    if (fastDrawing)
        writeSquare(s.x() - 2, s.y() - 2, featureRgb(feature.color(), layer));
    else
        mapPainter->fillRect(s.x() - 2, s.y() - 2, 4, 4, featureColour(feature, layer));
}

void OrvaneCore::drawLine(MapFeature feature, MapLayer &layer)
{
    if (!prepareFeature(*this, feature))
        return;
    if (fastDrawing && stampFeature(feature, ShapeStamps::Call::Polyline, featureRgb(feature.color(), layer)))
        return;
    mapPainter->setPen(featureColour(feature, layer));
    forEachPartPolygon(*this, feature, [this](const QPolygon &points) { mapPainter->drawPolyline(points); });
}

void OrvaneCore::drawRegion(MapFeature feature, MapLayer &layer)
{
    if (!prepareFeature(*this, feature))
        return;
    const qint32 color = feature.color();
    const bool outlineOnly = color == outlineOnlyColour;
    if (fastDrawing
        && stampFeature(feature, outlineOnly ? ShapeStamps::Call::Polyline : ShapeStamps::Call::Polygon,
                        featureRgb(color, layer)))
        return;
    const QColor colour = featureColour(feature, layer);
    mapPainter->setPen(colour);
    mapPainter->setBrush(colour);
    // Each part is its own polygon: an inner part paints over the outer. A
    // part of more points than the view can show is first brought within
    // the drawing budget (RegionDrawingBudget.h).
    forEachPartPolygon(*this, feature, [this, outlineOnly](const QPolygon &points) {
        const QPolygon drawn = withinRegionBudget(points);
        if (outlineOnly)
            mapPainter->drawPolyline(drawn);
        else
            mapPainter->drawPolygon(drawn, Qt::WindingFill);
    });
}

bool OrvaneCore::inwin(MapFeature feature) const
{
    if (!hasView)
        return false;
    return std::max(feature.minX(), viewRect.x1) <= std::min(feature.maxX(), viewRect.x2)
        && std::max(feature.minY(), viewRect.y1) <= std::min(feature.maxY(), viewRect.y2);
}

bool OrvaneCore::inwin(const qint32 *values, int count) const
{
    if (!hasView || count < 2)
        return false;
    const MapRect box = OrvaneUtil::getPointsRect(values, count);
    return std::max(box.x1, viewRect.x1) <= std::min(box.x2, viewRect.x2)
        && std::max(box.y1, viewRect.y1) <= std::min(box.y2, viewRect.y2);
}

QPolygon OrvaneCore::genQPointArray(std::span<const qint32> values, int count) const
{
    const int pairs = int(std::min<qsizetype>(std::max(count, 0), qsizetype(values.size())) / 2);
    QPolygon points(pairs);
    for (int i = 0; i < pairs; ++i)
        points[i] = transformNumericToScreen(values[size_t(2 * i)], values[size_t(2 * i + 1)]);
    return points;
}
