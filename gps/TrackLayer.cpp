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
        MapFeatureData point;
        point.id = qint32(points.size());
        point.kind = 1;
        point.color = 0;
        point.nameLength = 0;
        point.coords = {fix.lon, fix.lat};
        point.minX = point.maxX = fix.lon;
        point.minY = point.maxY = fix.lat;
        point.decoded = true;
        points.push_back(point);
    }
    data.cleartemplyr();
    data.tempLayer.featureCount = qint32(points.size());
    data.tempLayer.features = std::move(points);
    return true;
}
