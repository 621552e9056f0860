// SPDX-License-Identifier: GPL-3.0-or-later
// The geometric half of the view: the visible rectangle in map units
// (10^-7 degree), the transform to pixels and back, zoom and pan.
//
// Every 32-bit sum, difference and product wraps as it does on the phone's
// ARM core (util/WrapInt.h), and every double -> int conversion saturates, so
// zooming out without limit or viewing a map near the int32 range gives the
// same numbers as the device and no undefined behaviour. Double expressions
// keep the order in which they are written; changing it changes pixels.
#include "OrvaneCore.h"

#include "OrvaneData.h"
#include "OrvaneFont.h"
#include "OrvaneUtil.h"
#include "WidgetRepaint.h"
#include "WrapInt.h"

#include <QPainter>
#include <algorithm>

namespace {
// The unit quotient of the zoom value: unitScale / unitDivisor, truncated.
qint32 unitQuotient(const OrvaneData &d) { return wrapDiv(d.unitScale, d.unitDivisor); }

// A map whose zoom formulas would divide by zero. The loader refuses such
// files; a store built by hand may still have them, and then the view keeps
// its rectangle instead of zooming.
bool zoomIsFixed(const OrvaneData *d)
{
    return d == nullptr || d->scaleX == 0 || d->unitDivisor == 0 || unitQuotient(*d) == 0;
}

// The last render was of the present view (whether or not shifted since).
bool viewIsRendered(const OrvaneCore &core)
{
    return core.renderCount > 0 && core.hasView && core.viewRect == core.renderedView
        && core.scale == core.renderedScale && core.yFactor == core.renderedYFactor;
}
} // namespace

OrvaneCore::OrvaneCore(int width, int height)
    : screenWidth(width), screenHeight(height),
      mapImage(width, height, QImage::Format_RGB32)
{
    Q_ASSERT(width > 0 && height > 0);
    // The painter stays open for the life of the view. Copying mapImage into
    // another painter while it is open is fine on the raster engine; only a
    // detach of mapImage would leave this painter on a stale buffer, so the
    // image is cleared through the painter, never with QImage::fill().
    mapPainter = new QPainter(&mapImage);
    labelFont = orvaneFont(labelCellPx);
    resetlabelbound();
    needRedraw = true;
}

OrvaneCore::~OrvaneCore()
{
    mapPainter->end();
    delete mapPainter;
}

QPoint OrvaneCore::transformScreenToNumeric(int sx, int sy) const
{
    const qint32 x = wrapAdd(viewRect.x1, wrapMul(sx, scale));
    const double top = double(wrapAdd(viewRect.y2, 1));
    const qint32 y = truncToInt(top - (double(sy) / yFactor) * double(scale));
    return QPoint(x, y);
}

MapRect OrvaneCore::getRect(qint32 a, qint32 b, qint32 c, qint32 d)
{
    return MapRect{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

void OrvaneCore::SetMapBounds(qint32 a, qint32 b, qint32 c, qint32 d)
{
    viewRect = getRect(a, b, c, d);
    hasView = true;
}

void OrvaneCore::setMapCenter(qint32 cx, qint32 cy)
{
    const qint32 hw = wrapDiv(inclusiveWidth(viewRect), 2);
    const qint32 hh = wrapDiv(inclusiveHeight(viewRect), 2);
    SetMapBounds(wrapSub(cx, hw), wrapSub(cy, hh), wrapAdd(cx, hw), wrapAdd(cy, hh));
}

void OrvaneCore::setMapCenterOffset(qint32 dx, qint32 dy)
{
    viewRect.x1 = wrapAdd(viewRect.x1, dx);
    viewRect.x2 = wrapAdd(viewRect.x2, dx);
    viewRect.y1 = wrapAdd(viewRect.y1, dy);
    viewRect.y2 = wrapAdd(viewRect.y2, dy);
}

void OrvaneCore::getScale()
{
    scale = wrapDiv(inclusiveWidth(viewRect), screenWidth);
    if (scale <= viewFloorUnitsPerPixel)
        scale = viewFloorUnitsPerPixel;
    setVisibleRect();
}

void OrvaneCore::setVisibleRect()
{
    // Anchored at the top-left corner: the height follows from the width.
    const QPoint p = transformScreenToNumeric(0, 0);
    const QPoint q = transformScreenToNumeric(screenWidth, screenHeight);
    SetMapBounds(p.x(), p.y(), q.x(), q.y());
}

int OrvaneCore::getZoom() const
{
    return getZoom(viewRect);
}

int OrvaneCore::getZoom(const MapRect &rect) const
{
    if (zoomIsFixed(mapData))
        return 0;
    const qint32 scaled = wrapMul(mapData->scaleX, inclusiveWidth(rect));
    return truncToInt(double(scaled) / double(unitQuotient(*mapData)));
}

int OrvaneCore::getScaleValueX() const
{
    return wrapDiv(getZoom(), screenWidth);
}

void OrvaneCore::setZoom(int z)
{
    if (z < smallestZoom || zoomIsFixed(mapData))
        return;
    const qint32 cx = centreX(viewRect);
    const qint32 cy = centreY(viewRect);
    const qint32 w = wrapMul(wrapDiv(z, mapData->scaleX), unitQuotient(*mapData));
    const qint32 h = truncToInt((double(w) * (double(screenHeight) / double(screenWidth))) / yFactor);
    const qint32 hw = wrapDiv(w, 2);
    const qint32 hh = wrapDiv(h, 2);
    SetMapBounds(wrapSub(cx, hw), wrapSub(cy, hh), wrapAdd(cx, hw), wrapAdd(cy, hh));
}

void OrvaneCore::EntireMap()
{
    if (!mapData)
        return;
    const OrvaneData &d = *mapData;
    SetMapBounds(d.minX, d.minY, d.maxX, d.maxY);
    getScale();
    // Each coordinate is halved before adding, so the sum cannot overflow.
    setMapCenter(wrapAdd(wrapDiv(d.maxX, 2), wrapDiv(d.minX, 2)),
                 wrapAdd(wrapDiv(d.maxY, 2), wrapDiv(d.minY, 2)));
    getScale();
}

void OrvaneCore::setData(OrvaneData *data, OrvaneUtil *util, QObject *widget)
{
    mapData = data;
    mapUtil = util;
    mapWidget = widget;
    codec = util ? util->getQTextCodec() : nullptr;
    moveOffsetX = 0;
    moveOffsetY = 0;
    if (!data)
        return;
    // A zero scaleX or scaleY would make the stretch 0 or infinite and every
    // later division by it meaningless; such a map is drawn unstretched.
    if (data->scaleX != 0 && data->scaleY != 0)
        yFactor = double(data->scaleY) / double(data->scaleX);
    else
        yFactor = 1.0;
    EntireMap();
}

void OrvaneCore::repaint()
{
    moveOffsetX = 0;
    moveOffsetY = 0;
    needRedraw = true;
    if (hasView)
        getScale();
}

void OrvaneCore::repaintUnlessShown()
{
    // The picture is the last render, unshifted; whether that render is of
    // the view is asked where repaint() ends, since it moves the view too
    // (getScale).
    const bool shown = !needRedraw && moveOffsetX == 0 && moveOffsetY == 0;
    repaint();
    if (shown && viewIsRendered(*this))
        needRedraw = false;
}

bool OrvaneCore::pictureShowsView() const
{
    return !needRedraw && moveOffsetX == 0 && moveOffsetY == 0 && viewIsRendered(*this);
}

void OrvaneCore::RectZoomMap(int sx0, int sy0, int sx1, int sy1, int mode)
{
    if (!hasView || zoomIsFixed(mapData))
        return;
    const QPoint a = transformScreenToNumeric(sx0, sy0);
    const QPoint b = transformScreenToNumeric(sx1, sy1);
    const MapRect r = getRect(a.x(), a.y(), b.x(), b.y());
    const MapRect s = getRect(sx0, sy0, sx1, sy1);
    const int z = getZoom();

    const qint32 rw = inclusiveWidth(r);
    const qint32 rh = inclusiveHeight(r);
    const qint32 cx = wrapAdd(r.x1, wrapDiv(rw, 2));
    const qint32 cy = wrapAdd(r.y1, wrapDiv(rh, 2));

    const bool tap = inclusiveWidth(s) <= 3 || inclusiveHeight(s) <= 3;
    const bool zoomIn = mode == 0;
    if (tap) {
        if (!zoomIn)
            setZoom(wrapMul(2, z));
        else if (z >= wrapMul(2, smallestZoom))
            setZoom(z / 2);
        else
            setZoom(smallestZoom);
    } else if (zoomIn) {
        const qint32 half = wrapDiv(std::max(rw, rh), 2);
        SetMapBounds(wrapSub(cx, half), wrapSub(cy, half), wrapAdd(cx, half), wrapAdd(cy, half));
        if (getZoom() < smallestZoom)
            setZoom(smallestZoom);
    } else {
        // Shrink the current view into the drawn rectangle by the integer
        // ratio of their sizes, along whichever side is the tighter fit.
        const qint32 vw = inclusiveWidth(viewRect);
        const qint32 vh = inclusiveHeight(viewRect);
        qint32 side = wrapMul(wrapDiv(vw, rw), vw);
        if (yFactor * double(rw) < double(rh))
            side = truncToInt((double(vh) / yFactor) * double(wrapDiv(vh, rh)));
        const qint32 half = wrapDiv(side, 2);
        SetMapBounds(wrapSub(cx, half), wrapSub(cy, half), wrapAdd(cx, half), wrapAdd(cy, half));
    }
    setMapCenter(cx, cy);
}

void OrvaneCore::setMoveMapXY()
{
    moveCenterX = centreX(viewRect);
    moveCenterY = centreY(viewRect);
}

void OrvaneCore::MoveMap(int px, int py, int cx, int cy, QObject *widget)
{
    if (cx == px || cy == py)
        return;
    setMapCenter(moveCenterX, moveCenterY);
    const QPoint a = transformScreenToNumeric(px, py);
    const QPoint b = transformScreenToNumeric(cx, cy);
    const MapRect d = getRect(a.x(), a.y(), b.x(), b.y());
    const qint32 dw = inclusiveWidth(d);
    const qint32 dh = inclusiveHeight(d);
    // The view moves against the stylus so that the map follows it.
    const qint32 dx = cx < px ? dw : wrapSub(0, dw);
    const qint32 dy = cy < py ? wrapSub(0, dh) : dh;
    setMapCenterOffset(dx, dy);
    moveOffsetX = wrapSub(cx, px);
    moveOffsetY = wrapSub(cy, py);
    repaintWidget(widget);
}
