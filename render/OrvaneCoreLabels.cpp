// SPDX-License-Identifier: GPL-3.0-or-later
// Label placement: after the features of a render are drawn, the names of
// points, lines and regions are written into the same image, first come first
// served. Every tested label takes a box in labelBounds (image pixels, both
// ends included); a label whose box would meet a taken one is left out.
// Labels of the result layer are drawn without any test and take no box.
#include "OrvaneCore.h"

#include "FeatureKindSteps.h"
#include "GbkDecode.h"
#include "MapFeature.h"
#include "MapLayer.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "WrapInt.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr int maxLabelBoxes = 500;
constexpr int bytePx = 8;          // estimated width of one name byte
constexpr int boxReachPx = 64;     // a box reaches this far past half its width
// labelRefusals: what is known of the boxes from one anchor.
constexpr qint32 anchorCovered = -1;
constexpr qint32 nothingRefused = std::numeric_limits<qint32>::max();

const QColor labelBlack(0, 0, 0);
const QColor labelWhite(255, 255, 255);
const QColor resultBlue(0, 0, 255);

// The characters of a decoded name; a pair of surrogates is one character.
QStringList splitCharacters(const QString &text)
{
    QStringList chars;
    chars.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()
                             && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        chars.append(text.mid(i, n));
        i += n - 1;
    }
    return chars;
}

int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void drawText(OrvaneCore &core, int x, int y, const QString &text, const QColor &color)
{
    core.mapPainter->setPen(color);
    core.mapPainter->drawText(QPoint(x, y), text);
    if (core.labelLog && color != labelWhite)
        core.labelLog->push_back(DrawnLabel{text, QPoint(x, y), color});
}

// Black text over a white copy one pixel lower and one to the right.
void drawShadowedText(OrvaneCore &core, int x, int y, const QString &text)
{
    drawText(core, wrapAdd(x, 1), wrapAdd(y, 1), text, labelWhite);
    drawText(core, x, y, text, labelBlack);
}

// Points and regions: the text's baseline starts 2 pixels right of and below
// the anchor (screen pixels).
void drawAnchoredLabel(OrvaneCore &core, MapFeature feature, const MapLayer &layer, int ax, int ay)
{
    const int x = wrapAdd(ax, 2);
    const int y = wrapAdd(ay, 2);
    if (layer.highlight != 0) {
        drawText(core, x, y, decodeGbk(core.codec, feature.name()), resultBlue);
        return;
    }
    if (core.checklabel(x, y, wrapMul(feature.nameLength(), bytePx), OrvaneCore::labelCellPx, true))
        return;
    drawShadowedText(core, x, y, decodeGbk(core.codec, feature.name()));
}

// The coordinate values of the part a line or region is labelled by, its
// first, in whole points; empty when the feature was not drawn or that part
// holds no point.
std::span<const qint32> labelledPart(MapFeature feature)
{
    if (feature.drawn() != 1 || feature.partLengths().empty())
        return {};
    const std::span<const qint32> values = OrvaneUtil::getPoints(feature.coords(), feature.partLengths(), 0);
    const int count = int(std::min<qsizetype>(feature.partLengths()[0], qsizetype(values.size())) & ~1);
    if (count < 2)
        return {};
    return values.first(size_t(count));
}

bool labelsAllowedAtZoom(const MapLayer &layer, int zoom)
{
    if (layer.zoomLimited == 1) {
        if (!(layer.minZoom < zoom && zoom < layer.maxZoom))
            return false;
    } else if (layer.zoomLimited != 0) {
        return false;
    }
    if (layer.labelZoomLimited == 0)
        return true;
    if (layer.labelZoomLimited == 1)
        return layer.labelMinZoom < zoom && zoom < layer.labelMaxZoom;
    return false;
}

// Both ends of a segment in screen pixels, 64-bit so that the clipping below
// is exact for any pair of 32-bit points: each product there is at most
// 2^31 * (2^32 - 1), below 2^63, and each result lies between the two ends.
struct Segment
{
    qint64 ax, ay, bx, by;
};

// Moves one end p of a segment onto 0..hi of one axis, along the segment
// towards its other end q: pm and qm are the two ends on that axis, po and qo
// on the other. With mayReject, false when both ends lie beyond the same edge;
// without, the caller knows q lies on 0..hi already. A move only divides by
// the difference of two ends on opposite sides of an edge, so never by zero.
bool clipEnd(qint64 &pm, qint64 &po, qint64 qm, qint64 qo, qint64 hi, bool mayReject)
{
    if (pm < 0) {
        if (mayReject && qm < 0)
            return false;
        po += (0 - pm) * (qo - po) / (qm - pm);
        pm = 0;
    }
    if (pm > hi) {
        if (mayReject && qm > hi)
            return false;
        po += (hi - pm) * (qo - po) / (qm - pm);
        pm = hi;
    }
    return true;
}

// Clips a segment to 0 <= x <= w, 0 <= y <= h: a's x, b's x, a's y, b's y,
// each on the values left by the ones before it. False when the segment lies
// wholly beyond an edge.
bool clipSegment(Segment &s, qint64 w, qint64 h)
{
    return clipEnd(s.ax, s.ay, s.bx, s.by, w, true) && clipEnd(s.bx, s.by, s.ax, s.ay, w, false)
        && clipEnd(s.ay, s.ax, s.by, s.bx, h, true) && clipEnd(s.by, s.bx, s.ay, s.ax, h, false);
}

// min(e, f) <= v < max(e, f)
bool inSpan(qint64 v, qint64 e, qint64 f)
{
    return std::min(e, f) <= v && v < std::max(e, f);
}

// The screen box of a polyline (both ends included) and its two ends, 64-bit
// so that the width and height of any box of 32-bit points are exact.
struct LineBox
{
    qint64 minX, maxX, minY, maxY;
    qint64 width, height;
    QPoint first, last;

    static LineBox of(const QPolygon &points)
    {
        LineBox b;
        b.minX = b.maxX = points.first().x();
        b.minY = b.maxY = points.first().y();
        for (const QPoint &p : points) {
            b.minX = std::min<qint64>(b.minX, p.x());
            b.maxX = std::max<qint64>(b.maxX, p.x());
            b.minY = std::min<qint64>(b.minY, p.y());
            b.maxY = std::max<qint64>(b.maxY, p.y());
        }
        b.width = b.maxX - b.minX + 1;
        b.height = b.maxY - b.minY + 1;
        b.first = points.first();
        b.last = points.last();
        return b;
    }
};

// Column: the characters stand 17 pixels apart, half a cell left of the
// line, from half a cell below its upper end down. total is the name's length
// in pixels.
void drawNameInColumn(OrvaneCore &core, const QStringList &chars, const LineBox &line, qint64 total, bool noTest)
{
    if (line.height < total)
        return;
    const QPoint top = line.first.y() < line.last.y() ? line.first : line.last;
    int x = top.x();
    int y = top.y();
    if (y < 0) {
        if (total > line.maxY + 1)
            return;
        y = 0;
    }
    const int cell = OrvaneCore::labelCellPx;
    x = wrapSub(x, cell / 2);
    y = wrapAdd(y, cell / 2);
    if (!noTest && core.checklabel(x, y, cell, clampToInt(total), true))
        return;
    for (const QString &c : chars) {
        y = wrapAdd(y, 17);
        drawText(core, wrapAdd(x, 1), y, c, labelWhite);
        drawText(core, x, wrapSub(y, 1), c, labelBlack);
    }
}

// Row: the whole name at once, from the line's left end. A result-layer line
// is drawn without the test, as the other two layouts do. len is the name's
// count of characters, total its length in pixels.
void drawNameInRow(OrvaneCore &core, const QString &decoded, qsizetype len, const LineBox &line, qint64 total,
                   bool noTest)
{
    if (line.width < total)
        return;
    const QPoint left = line.first.x() < line.last.x() ? line.first : line.last;
    int x = left.x();
    const int y = left.y();
    if (x < 0) {
        if (total > line.maxX + 1)
            return;
        x = 0;
    }
    const int cell = OrvaneCore::labelCellPx;
    if (!noTest && core.checklabel(wrapAdd(x, 2), wrapAdd(y, 2), clampToInt(qint64(len) * cell), cell, true))
        return;
    drawText(core, wrapAdd(x, 5), wrapAdd(y, 3), decoded, labelWhite);
    drawText(core, wrapAdd(x, 4), wrapAdd(y, 2), decoded, labelBlack);
}

// The baseline starts of len characters cell pixels apart, in string order
// walking from the first point, each segment clipped to the image first.
// Nothing when a character's box is taken or the line ends before the last.
std::optional<QList<QPoint>> placeAlongLine(OrvaneCore &core, const QPolygon &points, qsizetype len, int cell,
                                            bool noTest)
{
    const qint64 half = cell / 2;
    qint64 cx = -1; // cursors persist across segments of their kind
    qint64 cy = -1;
    QList<QPoint> positions;
    positions.reserve(len);
    for (qsizetype j = 1; j < points.size() && positions.size() < len; ++j) {
        Segment s{points[j - 1].x(), points[j - 1].y(), points[j].x(), points[j].y()};
        if (!clipSegment(s, core.screenWidth, core.screenHeight))
            continue;
        // Both ends now lie inside the image, so every value below fits an int.
        const qint64 dx = s.bx - s.ax;
        const qint64 dy = s.by - s.ay;
        if (std::llabs(dx) >= std::llabs(dy)) {
            if (dx == 0)
                continue;
            const qint64 step = s.ax < s.bx ? cell : -cell;
            if (cx < 0 || !inSpan(cx, s.ax, s.bx))
                cx = s.ax + step / 2;
            while (positions.size() < len && inSpan(cx, s.ax, s.bx)) {
                const qint64 t = (cx - s.ax) * dy / dx;
                const QPoint pos(int(cx), int(s.ay + t + half));
                if (!noTest && core.checklabel(pos.x(), pos.y(), cell / 2, -cell / 2, false))
                    return std::nullopt;
                positions.append(pos);
                cx += step;
            }
        } else {
            const qint64 step = s.ay < s.by ? cell : -cell;
            if (cy < 0 || !inSpan(cy, s.ay, s.by))
                cy = s.ay + step / 2;
            while (positions.size() < len && inSpan(cy, s.ay, s.by)) {
                const qint64 t = (cy - s.ay) * dx / dy;
                const QPoint pos(int(s.ax + t), int(cy + half));
                if (!noTest && core.checklabel(pos.x(), pos.y(), cell / 2, -cell / 2, false))
                    return std::nullopt;
                positions.append(pos);
                cy += step;
            }
        }
    }
    if (positions.size() < len)
        return std::nullopt;
    return positions;
}

// Along the line. The name is reversed where the line runs against the
// reading direction (downwards on a tall box, rightwards otherwise), then its
// characters are placed in string order walking from the first point.
void drawNameAlongLine(OrvaneCore &core, QStringList chars, const QPolygon &points, const LineBox &line, int cell,
                       bool noTest)
{
    const bool reverse = line.height > line.width ? line.first.y() > line.last.y() : line.first.x() > line.last.x();
    if (reverse)
        std::reverse(chars.begin(), chars.end());
    const qsizetype len = chars.size();
    const std::optional<QList<QPoint>> positions = placeAlongLine(core, points, len, cell, noTest);
    if (!positions)
        return;
    for (qsizetype k = 0; k < len; ++k) {
        const QPoint &pos = positions->at(k);
        drawText(core, pos.x() + 1, pos.y() + 1, chars.at(k), labelWhite);
        drawText(core, pos.x(), pos.y(), chars.at(k), labelBlack);
        // Records the character's box only where it is still free.
        if (!noTest)
            core.checklabel(pos.x(), pos.y(), cell / 2, -cell / 2, true);
    }
}

} // namespace

void OrvaneCore::labelPass(int zoom)
{
    resetlabelbound();
    if (!mapData)
        return;
    for (MapLayer &layer : mapData->layers) {
        if (layer.visible == 1 && layer.showLabels == 1 && labelsAllowedAtZoom(layer, zoom))
            drawLabel(layer);
    }
    drawLabel(mapData->tempLayer);
}

void OrvaneCore::resetlabelbound()
{
    labelBounds.clear();
    labelBounds.reserve(maxLabelBoxes);
    labelCount = 0;
    labelRefusals.assign(size_t(screenWidth + 1) * size_t(screenHeight + 1), nothingRefused);
}

// The anchors a taken box covers: every box from them is refused.
void OrvaneCore::coverLabelBox(const MapRect &box)
{
    const int x1 = std::max(box.x1, 0), x2 = std::min(box.x2, screenWidth);
    const int y1 = std::max(box.y1, 0), y2 = std::min(box.y2, screenHeight);
    for (int y = y1; y <= y2 && x1 <= x2; ++y)
        std::fill_n(labelRefusals.begin() + qsizetype(y) * (screenWidth + 1) + x1, x2 - x1 + 1, anchorCovered);
}

// True when the label is rejected. (x, y) is the anchor in image pixels; the
// box runs from it to (x + w / 2 + 64, y + h), h may be negative.
//
// Boxes are only ever added within a render, so a refusal holds for the
// rest of it, and for every box that holds the refused one: labelRefusals
// answers those without the walk over the list (unless plainDrawing). Its
// two kinds: the anchor lies inside a taken box (any box from it meets that
// one); or a box 16 pixels high reaching r to the right was refused here
// (any such box reaching r or more holds it).
bool OrvaneCore::checklabel(int x, int y, int w, int h, bool record)
{
    if (x < 0 || y < 0 || x > screenWidth || y > screenHeight)
        return true;
    const MapRect box = getRect(x, y, wrapAdd(wrapAdd(x, w / 2), boxReachPx), wrapAdd(y, h));
    if (labelCount >= maxLabelBoxes)
        return true;
    qint32 &refused = labelRefusals[size_t(y) * size_t(screenWidth + 1) + size_t(x)];
    const qint64 reach = qint64(w / 2) + boxReachPx;
    const bool remember = !plainDrawing && h == labelCellPx && reach >= 0 && reach < nothingRefused
        && x + reach <= std::numeric_limits<qint32>::max(); // the box is (x, y)-(x + reach, y + 16), no wrap
    if (!plainDrawing && (refused == anchorCovered || (remember && reach >= refused)))
        return true;
    for (const MapRect &taken : labelBounds) {
        if (std::max(box.x1, taken.x1) <= std::min(box.x2, taken.x2)
            && std::max(box.y1, taken.y1) <= std::min(box.y2, taken.y2)) {
            if (remember)
                refused = qint32(reach);
            return true;
        }
    }
    if (record) {
        labelBounds.push_back(box);
        labelCount = int(labelBounds.size());
        coverLabelBox(box);
    }
    return false;
}

void OrvaneCore::drawLabel(MapLayer &layer)
{
    if (!mapPainter)
        return;
    mapPainter->setFont(labelFont);
    // Of the features drawing visits (featureCount of them, in order), only
    // those drawn get a label: the layer hands over just those.
    const qsizetype count = std::min<qsizetype>(std::max(layer.featureCount, 0), layer.features.size());
    layer.features.drawnFeatures(count, featureScratch);
    forEachByKind<&OrvaneCore::drawPointLabel, &OrvaneCore::drawLineLabel, &OrvaneCore::drawRegionLabel>(
        *this, layer);
}

void OrvaneCore::drawPointLabel(MapFeature feature, MapLayer &layer)
{
    if (feature.drawn() != 1)
        return;
    const std::span<const qint32> coords = feature.coords();
    if (coords.size() < 2)
        return;
    const QPoint s = transformNumericToScreen(coords[0], coords[1]);
    drawAnchoredLabel(*this, feature, layer, s.x(), s.y());
}

// Only the first part is labelled, at the centre of its box on screen; the
// text starts there rather than being centred on it.
void OrvaneCore::drawRegionLabel(MapFeature feature, MapLayer &layer)
{
    const std::span<const qint32> values = labelledPart(feature);
    if (values.empty())
        return;
    const MapRect part = OrvaneUtil::getPointsRect(values.data(), int(values.size()));
    const QPoint a = transformNumericToScreen(part.x1, part.y1);
    const QPoint b = transformNumericToScreen(wrapAdd(part.x2, 1), wrapAdd(part.y2, 1));
    const MapRect s = getRect(a.x(), a.y(), b.x(), b.y());
    const int cx = int(s.x1 + (qint64(s.x2) - s.x1 + 1) / 2);
    const int cy = int(s.y1 + (qint64(s.y2) - s.y1 + 1) / 2);
    drawAnchoredLabel(*this, feature, layer, cx, cy);
}

void OrvaneCore::drawLineLabel(MapFeature feature, MapLayer &layer)
{
    const std::span<const qint32> values = labelledPart(feature);
    if (values.empty())
        return;
    const QPolygon points = genQPointArray(values, int(values.size()));
    exDrawStringLine(feature.name(), points, labelCellPx, layer.highlight != 0);
}

// Writes a name along a screen polyline, whole or not at all, in one of three
// layouts chosen from the line's box: a column beside a nearly vertical line,
// one row beside a nearly flat line, or character by character along the
// segments. Characters stay upright; positions are baseline starts.
void OrvaneCore::exDrawStringLine(QByteArrayView text, const QPolygon &points, int cell, bool noTest)
{
    if (!mapPainter || points.isEmpty())
        return;
    const QString decoded = decodeGbk(codec, text);
    QStringList chars = splitCharacters(decoded);
    const LineBox line = LineBox::of(points);
    const qint64 total = qint64(chars.size()) * cell;

    if (line.height > line.width && line.width < cell)
        drawNameInColumn(*this, chars, line, total, noTest);
    else if (line.height < line.width && line.height < cell)
        drawNameInRow(*this, decoded, chars.size(), line, total, noTest);
    else
        drawNameAlongLine(*this, std::move(chars), points, line, cell, noTest);
}
