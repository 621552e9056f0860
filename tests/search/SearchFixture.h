// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small map with GBK names, written with the map writer and read back with
// the loader, so that its features start raw exactly as in a real map.
//
//   layer 0 "道路" (roads), raw:
//     0  id 1  "北京"    line    (0,0)-(1000,500)
//     1  id 2  "A"       point   one byte: never listed
//     2  id 3  "A北B北"  point   "北" first at byte 1 (odd), again at 4
//     3  id 4  "Park"    point   (300,400)
//     4  id 5  ""        point   empty name
//     5  id 6  "京北"    region  "北" at byte 2
//     6  id 7  "小"      region  tiny box (100,100)-(110,104)
//     7  id 8  "无坐标"  line    no coordinates
//   layer 1 "poi", raw: 60 points "P00".."P59", ids 100..159
//   layer 2 "道路" again, raw:
//     0  id 1  "南"      region  (5000,5000)-(7000,6000): same key as layer 0's "北京"
//     1  id 9  "Zo\0Zoo" point   (8000,8000): held as "Zo", cut at its zero byte
// Units: scaleX = scaleY = unitScale = unitDivisor = 1, so a zoom value is a
// width in map units.
#include "MapFeatureData.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QTest>

namespace fixture {
inline const QByteArray roads = "\xb5\xc0\xc2\xb7";   // 道路
inline const QByteArray beijing = "\xb1\xb1\xbe\xa9"; // 北京
inline const QByteArray bei = "\xb1\xb1";             // 北
inline const QByteArray jingBei = "\xbe\xa9\xb1\xb1"; // 京北
inline const QByteArray nanChar = "\xc4\xcf";         // 南
inline const QByteArray xiao = "\xd0\xa1";            // 小
inline const QByteArray noCoords = "\xce\xde\xd7\xf8\xb1\xea"; // 无坐标

inline MapFeatureData feature(qint32 id, const QByteArray &name, int kind, const QList<qint32> &coords)
{
    MapFeatureData f = MapFeatureData::decodedFeature(MapFeatureKind(kind), 0x336699,
                                                      coords.isEmpty() ? QList<QList<qint32>>() : QList<QList<qint32>>{coords});
    f.id = id;
    f.setName(name);
    return f;
}

inline MapLayer layer(const QByteArray &name, const std::vector<MapFeatureData> &features)
{
    MapLayer l;
    l.name = name;
    l.visible = 0; // neither shown at every zoom nor zoom-limited: kept raw at load
    l.zoomLimited = 0;
    for (const MapFeatureData &f : features)
        l.addFeature(f);
    return l;
}

inline void fillSourceMap(OrvaneData &d)
{
    d.title = "search fixture";
    d.unitScale = 1;
    d.unitDivisor = 1;
    d.scaleX = 1;
    d.scaleY = 1;
    d.minX = 0;
    d.minY = 0;
    d.maxX = 10000;
    d.maxY = 10000;
    d.layers.push_back(layer(roads, {
        feature(1, beijing, 2, {0, 0, 1000, 500}),
        feature(2, "A", 1, {10, 10}),
        feature(3, "A" + bei + "B" + bei, 1, {20, 20}),
        feature(4, "Park", 1, {300, 400}),
        feature(5, "", 1, {30, 30}),
        feature(6, jingBei, 3, {2000, 2000, 3000, 2000, 3000, 2600, 2000, 2000}),
        feature(7, xiao, 3, {100, 100, 110, 100, 110, 104, 100, 100}),
        feature(8, noCoords, 2, {}),
    }));
    std::vector<MapFeatureData> pois;
    for (int i = 0; i < 60; ++i)
        pois.push_back(feature(100 + i, "P" + QByteArray::number(i).rightJustified(2, '0'), 1, {i * 10, 50}));
    d.layers.push_back(layer("poi", std::move(pois)));
    d.layers.push_back(layer(roads, {feature(1, nanChar, 3, {5000, 5000, 7000, 5000, 7000, 6000, 5000, 5000}),
                                     feature(9, QByteArray("Zo\0Zoo", 6), 1, {8000, 8000})}));
    d.layerCount = int(d.layers.size());
}

// The fixture written to a file and loaded into `data`, with `util` set up.
class LoadedMap
{
public:
    LoadedMap()
    {
        util.setQTextCodec(QTextCodec::codecForName("GBK"));
        path = dir.filePath(QStringLiteral("fixture.mapdata"));
        QString error;
        OrvaneData source;
        fillSourceMap(source);
        if (!MapWriter::write(source, path, &error))
            qFatal("fixture map not written: %s", qPrintable(error));
        reload();
    }

    void reload()
    {
        data.cleardata();
        data.setOrvaneUtil(&util, nullptr, path);
        const int loaded = data.loaddata();
        if (loaded != OrvaneData::LoadOk)
            qFatal("fixture map not loaded: %d", loaded);
    }

    QTemporaryDir dir;
    QString path;
    OrvaneUtil util;
    OrvaneData data;
};
} // namespace fixture
