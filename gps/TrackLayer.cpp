#include "TrackLayer.h"

#include "OrvaneData.h"
#include "TrackFileReader.h"

#include <vector>

bool fillTrackLayer(const QByteArray &rawPath, OrvaneData &data)
{
    // Two passes over the file, one line in memory at a time: the count, so
    // that the layer's array is allocated once, then the points.
    TrackFileReader reader;
    qsizetype lines = 0;
    QByteArray line;
    if (reader.open(rawPath))
        while (reader.nextLine(line))
            ++lines;
    if (!reader.open(rawPath))
        return false;

    std::vector<MapFeature> points;
    points.reserve(size_t(lines));
    GpsFix fix;
    // A file that grew in between is read only as far as it was counted.
    while (qsizetype(points.size()) < lines && reader.next(fix)) {
        MapFeature &point = points.emplace_back();
        point.id = qint32(points.size() - 1);
        point.kind = 1;
        point.color = 0;
        point.nameLength = 0;
        point.coords = {fix.lon, fix.lat};
        point.minX = point.maxX = fix.lon;
        point.minY = point.maxY = fix.lat;
        point.decoded = true;
    }
    data.cleartemplyr();
    data.tempLayer.featureCount = qint32(points.size());
    data.tempLayer.features = std::move(points);
    return true;
}
