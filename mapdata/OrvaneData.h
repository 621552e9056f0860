// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapLayer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class MapFileStream;
class OrvaneUtil;
class QFile;

// The store of the opened map: header values, layers in file order and the
// temporary layer "templayer" that holds a search result or a shown track.
class OrvaneData : public QObject
{
    Q_OBJECT
public:
    // Results of loaddata(). Anything other than LoadOk leaves the store empty.
    enum LoadResult { LoadOk = 1, LoadCannotOpen = -1, LoadMalformed = -2 };

    OrvaneData();
    ~OrvaneData() override;

    // The map file by the raw bytes of its path (as a folder listing gives
    // them, GBK on the phone), or by a path in text. progressWidget is the
    // widget repainted while the layers are read (or none).
    void setOrvaneUtil(OrvaneUtil *util, QObject *progressWidget, const QByteArray &rawPath);
    void setOrvaneUtil(OrvaneUtil *util, QObject *progressWidget, const QString &path);
    int loaddata();
    int readLayer(MapLayer &layer);
    qint32 read8tolong();
    qint32 read4tolong();
    qint32 read2toint();
    qint32 read1toint();
    void cleardata();
    void cleartemplyr();
    // The zoom value of the map's width without the inclusive unit:
    // scaleX * (maxX - minX) / (unitScale / unitDivisor), in 32-bit
    // arithmetic that wraps, the quotient truncated (what fullZoom holds).
    qint32 wholeMapZoom() const;

    QByteArray path; // raw bytes, see util/RawPath.h
    qint32 leadingValue = 0;
    QByteArray title;
    qint32 unitScale = 0;
    qint32 headerByte = 0;
    qint32 layerCount = 0;
    qint32 reserved1 = 0;
    qint32 reserved2 = 0;
    qint32 reserved3 = 0;
    qint32 reserved4 = 0;
    qint32 minX = 0;
    qint32 minY = 0;
    qint32 maxX = 0;
    qint32 maxY = 0;
    qint32 scaleX = 0;
    qint32 scaleY = 0;
    qint32 unitDivisor = 0;
    qint32 fullZoom = 0;
    std::vector<MapLayer> layers;
    MapLayer tempLayer;
    qint32 layersRead = 0;
    MapFileStream *stream = nullptr; // its chunk buffer is given back after loading
    QFile *file = nullptr;
    OrvaneUtil *util = nullptr;
    QObject *progressWidget = nullptr; // a widget (util/WidgetRepaint.h)

private:
    // nullptr when the record was read, else the check it failed.
    const char *readFeature(MapLayer &layer);

    // The check the last layer record that readLayer refused failed, for the log.
    const char *layerRefusal = nullptr;
};
