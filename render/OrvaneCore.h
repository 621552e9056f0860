// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DrawnLabel.h"
#include "MapRect.h"
#include "MapUnits.h"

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

    // Transform (OrvaneCore.cpp)
    QPoint transformNumericToScreen(qint32 x, qint32 y) const;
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

    // Labels (OrvaneCoreLabels.cpp)
    void labelPass(int zoom);
    void resetlabelbound();
    bool checklabel(int x, int y, int w, int h, bool record);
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
    QImage mapImage;                  // Format_RGB32, the same pixels on every platform
    QPainter *mapPainter = nullptr;   // open on mapImage for the life of the view
    bool needRedraw = true;
    int moveCenterX = 0;
    int moveCenterY = 0;
    int moveOffsetX = 0;
    int moveOffsetY = 0;
    QTextCodec *codec = nullptr;
    QObject *mapWidget = nullptr; // a widget (util/WidgetRepaint.h)
    QFont labelFont;
    // When set, every black or blue label text drawn is appended here.
    std::vector<DrawnLabel> *labelLog = nullptr;
    std::vector<quint32> featureScratch; // the features one layer's pass visits
};
