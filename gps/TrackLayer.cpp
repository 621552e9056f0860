// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackLayer.h"

#include "MapFeatureData.h"
#include "OrvaneData.h"
#include "TrackFileReader.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTrackLayer, "orvane.gps.track")
}

bool fillTrackLayer(const QByteArray &rawPath, OrvaneData &data, QString *readError)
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
    QString error = reader.error();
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
    if (error.isEmpty())
        error = reader.error();
    if (!error.isEmpty())
        qCWarning(lcTrackLayer, "track %s: read failed after %lld lines: %s", rawPath.constData(),
                  static_cast<long long>(points.size()), qPrintable(error));
    if (readError)
        *readError = error;
    data.cleartemplyr();
    data.tempLayer.featureCount = qint32(points.size());
    data.tempLayer.features = std::move(points);
    return true;
}
