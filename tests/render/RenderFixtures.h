// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small stores built in code for the view and drawing tests: header values
// chosen so that zoom values are easy to follow by hand, and decoded features
// (state 3) so that no body needs decoding.
#include "MapFeatureData.h"
#include "MapFixture.h"
#include "MapRect.h"
#include "OrvaneData.h"

#include <QList>
#include <memory>
#include <span>
#include <vector>

inline std::unique_ptr<OrvaneData> makeStore(const MapRect &bounds, qint32 scaleX = 1, qint32 scaleY = 1,
                                             qint32 unitScale = 1, qint32 unitDivisor = 1)
{
    auto data = std::make_unique<OrvaneData>();
    data->minX = bounds.x1;
    data->minY = bounds.y1;
    data->maxX = bounds.x2;
    data->maxY = bounds.y2;
    data->scaleX = scaleX;
    data->scaleY = scaleY;
    data->unitScale = unitScale;
    data->unitDivisor = unitDivisor;
    data->tempLayer.SetName("templayer");
    data->tempLayer.highlight = 1;
    return data;
}

// A decoded feature; parts are lists of x, y values in map units.
inline MapFeatureData makeFeature(qint32 kind, qint32 color, const QList<QList<qint32>> &parts)
{
    return MapFeatureData::decodedFeature(MapFeatureKind(kind), color, parts);
}

// The same feature left raw (state 1): only kind and box are set and the
// body holds the bytes the loader would keep, written by the hand-built
// fixture (no second text).
inline MapFeatureData makeRaw(const MapFeatureData &decoded, const QByteArray &name = {})
{
    MapFixture::Feature bytes;
    bytes.name = name;
    bytes.id = decoded.id;
    bytes.extraText = {};
    bytes.color = decoded.color;
    bytes.partLengths = decoded.partLengths;
    bytes.partCount = decoded.partCount;
    bytes.coords = decoded.coords;
    bytes.coordCount = decoded.coordCount;
    MapFeatureData raw;
    raw.kind = decoded.kind;
    raw.minX = decoded.minX;
    raw.minY = decoded.minY;
    raw.maxX = decoded.maxX;
    raw.maxY = decoded.maxY;
    raw.body = MapFixture::body(bytes);
    return raw;
}

inline MapFeatureData makePoint(qint32 x, qint32 y, qint32 color) { return makeFeature(1, color, {{x, y}}); }

inline MapLayer makeLayer(const std::vector<MapFeatureData> &features, qint32 visible = 1, qint32 zoomLimited = 0,
                          qint32 minZoom = 0, qint32 maxZoom = 0)
{
    MapLayer layer;
    layer.visible = visible;
    layer.zoomLimited = zoomLimited;
    layer.minZoom = minZoom;
    layer.maxZoom = maxZoom;
    for (const MapFeatureData &f : features)
        layer.addFeature(f);
    return layer;
}

// A stored feature's part lengths or coordinates as a list, to compare.
inline QList<qint32> listOf(std::span<const qint32> values)
{
    return QList<qint32>(values.begin(), values.end());
}

inline void addLayer(OrvaneData &data, MapLayer layer)
{
    data.layers.push_back(std::move(layer));
    data.layerCount = qint32(data.layers.size());
}
