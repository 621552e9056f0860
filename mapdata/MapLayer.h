// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FeatureStore.h"
#include "MapFeature.h"
#include "MapFeatureData.h"

#include <QByteArray>

// One layer of a map: drawing and label rules, and its features in file order.
struct MapLayer
{
    QByteArray name; // raw GBK
    qint32 reserved1 = 0;
    qint32 reserved2 = 0;
    qint32 reserved3 = 0;
    qint32 reserved4 = 0;
    qint32 showLabels = 0;
    qint32 visible = 0;
    qint32 zoomLimited = 0;
    qint32 labelZoomLimited = 0;
    qint32 maxZoom = 0;
    qint32 minZoom = 0;
    qint32 labelMaxZoom = 0;
    qint32 labelMinZoom = 0;
    qint32 reservedByte1 = 0;
    qint32 featureCount = 0;
    qint32 reserved5 = 0;
    qint32 reservedByte2 = 0;
    qint32 highlight = 0;       // 1 only for the temporary layer
    bool decodedAtLoad = false; // bodies were decoded while reading
    FeatureStore features; // in file order; empty when featureCount <= 0

    void SetName(const QByteArray &newName) { name = newName; }
    // Shown at every zoom, or shown up to a zoom above the whole map's
    // (fullZoom): such a layer is drawn at once, so its bodies are decoded
    // while the map loads.
    bool decodesAtLoad(qint32 fullZoom) const
    {
        return (visible == 1 && zoomLimited == 0) || (zoomLimited == 1 && maxZoom > fullZoom);
    }
    // Appends a feature, counted in featureCount.
    void addFeature(const MapFeatureData &feature)
    {
        features.push_back(feature);
        featureCount = qint32(features.size());
    }
};
