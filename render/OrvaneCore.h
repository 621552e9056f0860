// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DrawnLabel.h"
#include "MapRect.h"
#include "MapUnits.h"
#include "ShapeStamps.h"
#include "WrapInt.h"

#include <QByteArrayView>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QString>
#include <span>
#include <vector>

class MapFeature;
struct MapLayer;
class OrvaneData;
class OrvaneUtil;
class QPainter;
class QTextCodec;

// The map view: which rectangle of the map is on screen, the transform between
// map units (10^-7 degree) and pixels, zoom and pan, and the rendering of the
// attached map into an off-screen image with its labels.
class OrvaneCore
{
public:
    OrvaneCore(int width, int height);
    ~OrvaneCore();
    OrvaneCore(const OrvaneCore &) = delete;
    OrvaneCore &operator=(const OrvaneCore &) = delete;

    // Transform (OrvaneCore.cpp; the first, run for every point drawn, here)
    QPoint transformNumericToScreen(qint32 x, qint32 y) const
    {
        const int sx = wrapDiv(wrapSub(x, viewRect.x1), scale);
        const double top = double(wrapAdd(viewRect.y2, 1));
        const int sy = truncToInt(((top - double(y)) / double(scale)) * yFactor);
        return QPoint(sx, sy);
    }
    QPoint transformScreenToNumeric(int sx, int sy) const;
    static MapRect getRect(qint32 a, qint32 b, qint32 c, qint32 d);
    void SetMapBounds(qint32 a, qint32 b, qint32 c, qint32 d);
    void setMapCenter(qint32 cx, qint32 cy);
    void setMapCenterOffset(qint32 dx, qint32 dy);
    void getScale();
    void setVisibleRect();
    int getZoom() const;
    int getZoom(const MapRect &rect) const;
    int getScaleValueX() const;
    void setZoom(int z);
    void EntireMap();
    void setData(OrvaneData *data, OrvaneUtil *util, QObject *widget);
    void repaint();
    // repaint(), but the picture is kept when it already shows the view that
    // repaint() arrives at (the whole-map button at the whole map).
    void repaintUnlessShown();
    // mapImage is the render of the present view, unshifted, and no render
    // was asked for since.
    bool pictureShowsView() const;
    void RectZoomMap(int sx0, int sy0, int sx1, int sy1, int mode);
    void setMoveMapXY();
    void MoveMap(int px, int py, int cx, int cy, QObject *widget);

    // Drawing (OrvaneCoreDraw.cpp)
    void paint(QPainter *painter);
    void render();
    void drawLayer(MapLayer &layer);
    void drawPoint(MapFeature feature, MapLayer &layer);
    void drawLine(MapFeature feature, MapLayer &layer);
    void drawRegion(MapFeature feature, MapLayer &layer);
    bool inwin(MapFeature feature) const;
    bool inwin(const qint32 *values, int count) const;
    QPolygon genQPointArray(std::span<const qint32> values, int count) const;

    // Fast paths of drawing (OrvaneCoreFast.cpp), each giving the pixels of
    // the QPainter call it stands for; render() takes them unless plainDrawing.
    bool painterAllowsFastDrawing() const;
    bool stampFeature(MapFeature feature, ShapeStamps::Call call, QRgb rgb);
    void writeSquare(int left, int top, QRgb rgb);

    // Labels (OrvaneCoreLabels.cpp)
    void labelPass(int zoom);
    void resetlabelbound();
    bool checklabel(int x, int y, int w, int h, bool record);
    void coverLabelBox(const MapRect &box);
    void drawLabel(MapLayer &layer);
    void drawPointLabel(MapFeature feature, MapLayer &layer);
    void drawRegionLabel(MapFeature feature, MapLayer &layer);
    void drawLineLabel(MapFeature feature, MapLayer &layer);
    void exDrawStringLine(QByteArrayView text, const QPolygon &points, int cell, bool noTest);

    double yFactor = 1.0;
    MapRect viewRect;
    bool hasView = false; // viewRect is set (a map was attached)
    int scale = viewFloorUnitsPerPixel; // map x-units per pixel, never below the floor
    int screenWidth = 0;
    int screenHeight = 0;
    int smallestZoom = 300;
    OrvaneData *mapData = nullptr;
    OrvaneUtil *mapUtil = nullptr;
    std::vector<MapRect> labelBounds; // boxes taken by labels in this render (pixels)
    int labelCount = 0;
    // Refusals known in this render, one per anchor (0..screenWidth by
    // 0..screenHeight), so that checklabel answers most without the walk
    // over labelBounds (OrvaneCoreLabels.cpp).
    std::vector<qint32> labelRefusals;
    QImage mapImage;                  // Format_RGB32, the same pixels on every platform
    QPainter *mapPainter = nullptr;   // open on mapImage for the life of the view
    bool needRedraw = true;
    MapRect renderedView;        // viewRect, scale and yFactor of the last render
    int renderedScale = 0;
    double renderedYFactor = 0;
    qint64 renderCount = 0;      // renders so far
    int moveCenterX = 0;
    int moveCenterY = 0;
    int moveOffsetX = 0;
    int moveOffsetY = 0;
    QTextCodec *codec = nullptr;
    QObject *mapWidget = nullptr; // a widget (util/WidgetRepaint.h)
    static constexpr int labelCellPx = 16; // one character cell of the label font (pixels)
    QFont labelFont;
    // When set, every black or blue label text drawn is appended here.
    std::vector<DrawnLabel> *labelLog = nullptr;
    std::vector<quint32> featureScratch; // the features one layer's pass visits
    bool plainDrawing = false; // every feature through QPainter: the fast paths' twin
    bool fastDrawing = false;  // within render(), when the fast paths are taken
    ShapeStamps shapeStamps;
    std::vector<ShapeStamps::Placed> placedParts; // one feature's stamped parts
};
