#include "NameSearch.h"

#include "OrvaneData.h"
#include "OrvaneUtil.h"

bool nameMatchesKey(QByteArrayView name, QByteArrayView key)
{
    // Names are held cut at their first zero byte, so size() counts the bytes
    // before it.
    if (name.size() <= 1)
        return false;
    const qsizetype at = name.indexOf(key); // an empty key is found at 0
    return at >= 0 && at % 2 == 0;
}

QByteArray resultKey(qint32 id, const QByteArray &layerName)
{
    return QByteArray::number(id) + ':' + layerName;
}

QList<NameSearchResult> searchNames(OrvaneData &data, const OrvaneUtil &util, const QByteArray &key,
                                    int maxResults)
{
    QList<NameSearchResult> results;
    if (maxResults <= 0)
        return results;
    for (int l = 0; l < int(data.layers.size()); ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        for (int f = 0; f < int(layer.features.size()); ++f) {
            const MapFeature feature = layer.features[f];
            if (!feature.decoded())
                util.processFeatureName(feature);
            if (!nameMatchesKey(feature.name(), key))
                continue;
            if (!feature.decoded())
                util.processFeature(feature);
            results.append({l, f, resultKey(feature.id(), layer.name), feature.name().toByteArray()});
            if (results.size() >= maxResults)
                return results;
        }
    }
    return results;
}
