// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFeatureData.h"

#include "MapUnits.h"
#include "OrvaneUtil.h"

// Builds decoded features from lists of parts. Degree input is first converted to map units, then
// takes the same path as integer input: the parts are flattened into one coordinate array with a
// length per part, and setGeometry derives the counts and the box from those two arrays.
MapFeatureData MapFeatureData::decodedFeature(MapFeatureKind kind, qint32 color, const QList<QList<qint32>> &parts)
{
    MapFeatureData f;
    f.kind = qint32(kind);
    f.color = color;
    QList<qint32> lengths;
    QList<qint32> values;
    for (const QList<qint32> &part : parts) {
        lengths.append(qint32(part.size()));
        values.append(part);
    }
    f.setGeometry(std::move(lengths), std::move(values));
    return f;
}

MapFeatureData MapFeatureData::decodedFeatureInDegrees(MapFeatureKind kind, qint32 color,
                                                       const QList<QList<double>> &parts)
{
    QList<QList<qint32>> units;
    for (const QList<double> &part : parts) {
        QList<qint32> &converted = units.emplaceBack();
        for (double degrees : part) {
            const std::optional<qint32> value = mapUnitsOf(degrees);
            // An unconvertible value stops a debug build here. Where asserts are compiled out it
            // becomes 0, so the x, y pairing of the values after it is kept.
            Q_ASSERT(value);
            converted.append(value.value_or(0));
        }
    }
    return decodedFeature(kind, color, units);
}

void MapFeatureData::setGeometry(QList<qint32> newPartLengths, QList<qint32> newCoords)
{
    partLengths = std::move(newPartLengths);
    partCount = qint32(partLengths.size());
    coords = std::move(newCoords);
    coordCount = qint32(coords.size());
    // Reads the member, since newCoords has been moved from by now.
    const MapRect box = OrvaneUtil::getPointsRect(coords.constData(), coordCount);
    minX = box.x1;
    minY = box.y1;
    maxX = box.x2;
    maxY = box.y2;
    decoded = true;
}
