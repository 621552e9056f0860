// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackLayer.h"

#include "MapFeatureData.h"
#include "OrvaneData.h"
#include "TrackFileReader.h"

bool fillTrackLayer(const QByteArray &rawPath, OrvaneData &data)
{
    // Two passes over the file, one line in memory at a time: the count, so
    // that a file that grows in between is read only as far as it was
    // counted, then the points.
    TrackFileReader reader;
    qsizetype lines = 0;
    QByteArray line;
    if (reader.open(rawPath))
        while (reader.nextLine(line))
            ++lines;
    if (!reader.open(rawPath))
        return false;

    FeatureStore points;
    GpsFix fix;
    while (points.size() < lines && reader.next(fix)) {
        // A position and no part: drawn as a track mark, not as a map point.
        MapFeatureData point;
        point.id = qint32(points.size());
        point.kind = qint32(MapFeatureKind::Point);
        point.setGeometry({}, {fix.lon, fix.lat});
        points.push_back(point);
    }
    data.cleartemplyr();
    data.tempLayer.featureCount = qint32(points.size());
    data.tempLayer.features = std::move(points);
    return true;
}
