// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultDisplay.h"

#include "FeatureBody.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "MapFeatureKind.h"
#include "MapRect.h"
#include "WrapInt.h"

namespace {
// The key is split at its first ':': the id in decimal before it, the layer
// name (which may hold ':' itself) after it.
struct SplitKey
{
    QByteArray idText;
    QByteArray layerName;
};

SplitKey splitKey(const QByteArray &key)
{
    const qsizetype colon = key.indexOf(':');
    if (colon < 0)
        return {key, QByteArray()};
    return {key.left(colon), key.mid(colon + 1)};
}

// The id the key names, or nothing when its text is not an id written in
// decimal (no feature can carry it then).
std::optional<qint32> keyId(const QByteArray &idText)
{
    bool ok = false;
    const qint32 id = idText.toInt(&ok);
    if (!ok || QByteArray::number(id) != idText)
        return std::nullopt;
    return id;
}

// The feature is one of the result's: a name of two bytes or more and the
// id. A feature not decoded yet has its id read from the body's id bytes, so
// looking through a layer decodes names only; the one shown is decoded later.
bool carriesId(MapFeature feature, const OrvaneUtil &util, qint32 id)
{
    if (!feature.decoded())
        util.processFeatureName(feature);
    if (feature.name().size() <= 1)
        return false;
    if (feature.decoded())
        return feature.id() == id;
    return readBodyId(feature.body()) == id;
}
} // namespace

std::optional<MapFeature> findResultFeature(OrvaneData &data, const OrvaneUtil &util, const NameSearchResult &result)
{
    const SplitKey key = splitKey(result.key);
    const std::optional<qint32> id = keyId(key.idText);
    if (!id)
        return std::nullopt;
    const auto layerCount = qsizetype(data.layers.size());
    if (result.layerIndex >= 0 && result.layerIndex < layerCount) {
        MapLayer &layer = data.layers[size_t(result.layerIndex)];
        if (layer.name == key.layerName && result.featureIndex >= 0
            && result.featureIndex < layer.features.size()) {
            const MapFeature feature = layer.features[result.featureIndex];
            if (carriesId(feature, util, *id))
                return feature;
        }
    }
    for (MapLayer &layer : data.layers) {
        if (layer.name != key.layerName)
            continue;
        // Every holder of the key is shown in turn; the last one stays.
        std::optional<MapFeature> found;
        for (MapFeature feature : layer.features) {
            if (carriesId(feature, util, *id))
                found = feature;
        }
        return found; // only the first layer of the name is looked at
    }
    return std::nullopt;
}

void putInResultLayer(OrvaneData &data, const OrvaneUtil &util, MapFeature feature)
{
    if (!feature.decoded())
        util.processFeature(feature);
    // A deep copy in the temporary layer's own store: every field, including
    // the part and coordinate counts that drawing walks by; not drawn yet.
    data.cleartemplyr();
    data.tempLayer.features.push_back(feature);
    data.tempLayer.features.back().setDrawn(0);
    data.tempLayer.featureCount = 1;
}

void zoomToFeature(OrvaneCore &core, MapFeature feature)
{
    // Whole points only: a stray last value has no partner.
    const std::span<const qint32> coords = feature.coords();
    const int values = int(coords.size()) & ~1;
    if (values == 0)
        return; // no box to show: the view stays where it is
    const MapRect box = OrvaneUtil::getPointsRect(coords.data(), values);
    if (MapFeatureKind(feature.kind()) == MapFeatureKind::Point) {
        core.setMapCenter(centreX(box), centreY(box));
        core.setZoom(2000);
        return;
    }
    core.SetMapBounds(box.x1, box.y1, box.x2, box.y2);
    core.setZoom(wrapMul(2, core.getZoom()));
    if (core.getZoom() < core.smallestZoom)
        core.setZoom(core.smallestZoom);
}

bool showSearchResult(OrvaneData &data, const OrvaneUtil &util, OrvaneCore &core, const NameSearchResult &result)
{
    const std::optional<MapFeature> feature = findResultFeature(data, util, result);
    if (!feature)
        return false;
    putInResultLayer(data, util, *feature);
    zoomToFeature(core, data.tempLayer.features.front());
    return true;
}
