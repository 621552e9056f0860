// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ConvertStyle.h"
#include "FeatureStore.h"
#include "GbkText.h"
#include "MapScale.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OGRCoordinateTransformation;
class OGRFeature;
class OGRGeometry;
class OGRPoint;
class OGRPolygon;
class OGRSimpleCurve;
class OrvaneData;

// A clipping box in degrees (WGS 84, longitude = x).
struct ClipBox
{
    double minLon = 0;
    double minLat = 0;
    double maxLon = 0;
    double maxLat = 0;

    static std::optional<ClipBox> parse(const QString &text, QString *error);
    bool operator==(const ClipBox &) const = default;
};

// The area a map keeps: the union of its boxes; no box = everything.
using ClipArea = std::vector<ClipBox>;

// Reads vector sources through GDAL, sends each feature to the style's layers
// and gathers the features of a map in memory: coordinates reprojected to
// WGS 84 and rounded to map units of 10^-7 degree, names in GBK.
//
// Sources are opened first, all of them, so that the area they declare (the
// <bounds> of an OpenStreetMap extract, the header box of a .pbf) is known
// before any feature is read: an extract carries whole ways that run far out
// of it, and the declared area is what its maker asked for.
class MapConverter
{
public:
    // progress(source path, fraction 0..1) is called while a source is read.
    using Progress = std::function<void(const QString &path, double fraction)>;

    // keepGoing: a source GDAL fails to read to its end keeps what was read
    // (and is named in the report) instead of refusing the conversion.
    explicit MapConverter(ConvertStyle style, bool keepGoing = false);
    ~MapConverter();
    MapConverter(const MapConverter &) = delete;
    MapConverter &operator=(const MapConverter &) = delete;

    // Opens a source ("-" is standard input) and learns the area it declares.
    bool openSource(const QString &path, QString *error);
    // The areas the open sources declare (each box once); none when any of
    // them declares none.
    ClipArea declaredArea() const;
    // Reads every open source in order, keeping what meets `area` (cut at its
    // edge), or everything when the area has no box.
    bool readSources(const ClipArea &area, const Progress &progress, QString *error);
    // Fills the store with header and layers; refuses an extent the format
    // cannot hold or a conversion that found nothing.
    bool finish(OrvaneData &data, const QString &title, QString *error);

    struct LayerTally
    {
        QString name;
        int features = 0;
        bool decodedAtLoad = false;
    };
    struct Report
    {
        std::vector<LayerTally> layers;
        int sourceFeatures = 0;
        int unmatched = 0;       // taken by no layer
        int outsideClip = 0;     // wholly outside the clipping area
        int unusableGeometry = 0; // empty, degenerate, or beyond the coordinate range
        int replacedCharacters = 0;
        QStringList textsWithReplacements;
        int cutTexts = 0;             // names and texts cut to the format's 65535 bytes
        QStringList damagedSources;   // read only in part (keepGoing), each with GDAL's reason
        MapScale scale;
        qint32 fullZoom = 0;
        double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
    };
    const Report &report() const { return m_report; }

private:
    struct Source;
    struct Clip;
    bool readSource(Source &source, const Clip *clip, const Progress &progress, QString *error);
    OGRGeometry *mapGeometry(OGRFeature &feature, OGRCoordinateTransformation *transform, const Clip *clip,
                             std::unique_ptr<OGRGeometry> &owned);
    bool readEnded(const Source &source, const QString &readError, int featuresBeforeError, QString *error);
    void takeFeature(OGRFeature &feature, const QString &sourceLayer, OGRGeometry &geometry);
    bool addPoints(size_t layer, const QByteArray &name, const std::vector<const OGRPoint *> &points);
    bool addShape(size_t layer, const QByteArray &name, const std::vector<const OGRSimpleCurve *> &lines,
                  const std::vector<const OGRPolygon *> &polygons);
    void addMapFeature(size_t layer, const QByteArray &name, QList<qint32> partLengths, QList<qint32> coords);
    void fillHeader(OrvaneData &data, const QString &title, const MapScale &scale);
    void fillLayers(OrvaneData &data);
    QByteArray nameOf(OGRFeature &feature, const QStringList &fields, const AttributeLookup &attribute);

    ConvertStyle m_style;
    bool m_keepGoing = false;
    std::vector<Source> m_sources;
    GbkText m_gbk;
    std::vector<FeatureStore> m_features; // per style layer
    qint32 m_nextId = 1;
    bool m_haveExtent = false;
    qint32 m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    Report m_report;
};
