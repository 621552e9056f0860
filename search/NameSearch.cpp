#include "NameSearch.h"

#include "GbkCharacter.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

bool nameMatchesKey(QByteArrayView name, QByteArrayView key)
{
    // Names are held cut at their first zero byte, so size() counts the bytes
    // before it.
    if (name.size() <= 1)
        return false;
    // Each occurrence is checked against the character starts walked so far;
    // one that falls inside a character sends the search on from the next
    // character, since nothing between the two is a start.
    qsizetype start = 0;
    for (qsizetype at = name.indexOf(key); at >= 0; at = name.indexOf(key, start)) {
        while (start < at)
            start += gbkCharacterLength(name, start);
        if (start == at)
            return true;
    }
    return false;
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
