// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleMap.h"

#include "MapFeatureData.h"
#include "OrvaneData.h"
#include "MapUnits.h"

#include <QList>

namespace {
// Degrees to map units; every degree here lies well within their range.
qint32 units(double degrees)
{
    // A degree that mapUnitsOf gives no value for becomes 0 without any error.
    return mapUnitsOf(degrees).value_or(0);
}

// Adds features to one layer and numbers them from a counter that the caller owns. It holds
// references to both, so it must not outlive either.
class LayerBuilder
{
public:
    LayerBuilder(MapLayer &layer, qint32 &nextId) : m_layer(layer), m_nextId(nextId) {}

    // Each part is a list of (longitude, latitude) pairs in degrees.
    void add(MapFeatureKind kind, const QByteArray &name, qint32 color, const QList<QList<double>> &parts)
    {
        MapFeatureData f = MapFeatureData::decodedFeatureInDegrees(kind, color, parts);
        // The counter runs on through the layers, so ids stay unique in the whole map: parks get 1
        // to 5, roads 6 to 9 and places 10 to 13.
        f.id = m_nextId++;
        f.setName(name);
        m_layer.addFeature(f);
    }

private:
    MapLayer &m_layer;
    qint32 &m_nextId;
};

MapLayer shownLayer(const QByteArray &name)
{
    MapLayer layer;
    layer.SetName(name);
    layer.showLabels = 1;
    layer.visible = 1;
    layer.zoomLimited = 0;
    return layer;
}

constexpr MapFeatureKind point = MapFeatureKind::Point;
constexpr MapFeatureKind line = MapFeatureKind::Line;
constexpr MapFeatureKind region = MapFeatureKind::Region;
} // namespace

void setSampleMapHeader(OrvaneData &data)
{
    // The extent below is 0.1 degree wide, about 1000000 map units, so the zoom value of the whole
    // width is 100 * 1000000 / 11726, about 8528. The product must stay within 32 bits, or it
    // wraps. unitDivisor and scaleX must not be 0, since the zoom formulas divide by them.
    data.unitScale = 117260;
    data.unitDivisor = 10;
    data.scaleX = 100;
    data.scaleY = 130;
    data.minX = units(116.25);
    data.minY = units(39.93);
    data.maxX = units(116.35);
    data.maxY = units(40.01);
}

void buildSampleMap(OrvaneData &data)
{
    // Must come first: the layers below are appended, so any left from an earlier map would stay
    // in front of them.
    data.cleardata();
    data.leadingValue = 0;
    // A hex escape takes in every hex digit that follows it, so the space after the last byte also
    // ends the escape.
    data.title = "\xca\xbe\xc0\xfd\xb5\xd8\xcd\xbc Haidian sample"; // "示例地图"
    setSampleMapHeader(data);

    qint32 nextId = 1;
    data.layers.push_back(shownLayer("\xb9\xab\xd4\xb0 Parks")); // "公园"
    {
        // The builder refers to an element of data.layers, which the next push_back may move. The
        // inner block ends its life before that happens.
        LayerBuilder parks(data.layers.back(), nextId);
        parks.add(region, "\xd2\xc3\xba\xcd\xd4\xb0", 0xb5dca0, // "颐和园"
                  {{116.262, 39.984, 116.288, 39.984, 116.290, 40.004, 116.270, 40.006, 116.260, 39.996}});
        parks.add(region, "\xc0\xa5\xc3\xf7\xba\xfe", 0x8fc1f0, // "昆明湖"
                  {{116.266, 39.986, 116.279, 39.987, 116.278, 39.998, 116.268, 39.997}});
        parks.add(region, "\xb1\xb1\xbe\xa9\xb4\xf3\xd1\xa7", 0xf0e0c0, // "北京大学"
                  {{116.300, 39.985, 116.316, 39.985, 116.316, 39.998, 116.300, 39.998}});
        // Drawn as an outline only: the exact colour 0xFF000000.
        parks.add(region, "\xc7\xe5\xbb\xaa\xb4\xf3\xd1\xa7", qint32(0xFF000000u), // "清华大学"
                  {{116.318, 39.995, 116.336, 39.995, 116.336, 40.010, 116.318, 40.010, 116.318, 39.995}});
        // Two parts under one id and name; the second ring lies wholly inside the first.
        parks.add(region, "Yuanmingyuan", 0xb5dca0,
                  {{116.290, 40.000, 116.312, 40.000, 116.312, 40.009, 116.290, 40.009},
                   {116.296, 40.003, 116.300, 40.003, 116.300, 40.006, 116.296, 40.006}});
    }
    data.layers.push_back(shownLayer("\xb5\xc0\xc2\xb7 Roads")); // "道路"
    {
        LayerBuilder roads(data.layers.back(), nextId);
        roads.add(line, "\xb1\xb1\xcb\xc4\xbb\xb7", 0xe08020, // "北四环"
                  {{116.252, 39.982, 116.290, 39.983, 116.316, 39.983, 116.348, 39.982}});
        roads.add(line, "\xd6\xd0\xb9\xd8\xb4\xe5\xb4\xf3\xbd\xd6", 0x606060, // "中关村大街"
                  {{116.316, 39.932, 116.316, 39.960, 116.317, 39.983, 116.318, 39.999}});
        roads.add(line, "Chengfu Road", 0x606060,
                  {{116.318, 39.995, 116.330, 39.994, 116.345, 39.993}});
        // The second part starts at 116.300, 39.940, a vertex of the first, so the road branches
        // there.
        roads.add(line, "\xb3\xa4\xb0\xb2 Loop", 0x4060c0, // "长安"
                  {{116.255, 39.935, 116.300, 39.940, 116.345, 39.936}, {116.300, 39.940, 116.302, 39.970}});
    }
    data.layers.push_back(shownLayer("\xb5\xd8\xc3\xfb Places")); // "地名"
    {
        LayerBuilder places(data.layers.back(), nextId);
        places.add(point, "\xd6\xd0\xb9\xd8\xb4\xe5", 0xc00000, {{116.316, 39.983}}); // "中关村"
        places.add(point, "Wudaokou", 0xc00000, {{116.338, 39.992}});
        places.add(point, "\xb9\xca\xb9\xac", 0xc00000, {{116.340, 39.940}}); // "故宫" (not to scale)
        places.add(point, "Haidian", 0xc00000, {{116.298, 39.959}});
    }
    // Taken from the list after the last push_back, so the count, here 3, matches the layers
    // stored.
    data.layerCount = qint32(data.layers.size());
}
