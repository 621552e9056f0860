// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ConvertStyle.h"
#include "GbkText.h"
#include "LayerSpool.h"
#include "MapScale.h"

#include <QByteArray>
#include <QHash>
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
class QIODevice;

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
// and makes the features of a map: coordinates reprojected to WGS 84 and
// rounded to map units of 10^-7 degree, names in GBK. Each feature's record
// goes to its layer's spool as it is made (LayerSpool.h), so that the memory
// a conversion takes beyond GDAL's own does not grow with the map; the map
// file is assembled from the spools at the end.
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

    // OpenStreetMap node index: GDAL's fast one wants node ids in increasing
    // order; the general one (slower) takes them in any order.
    enum class OsmNodeIndex { Fast, AnyOrder };

    // keepGoing: a source GDAL fails to read to its end keeps what was read
    // (and is named in the report) instead of refusing the conversion.
    explicit MapConverter(ConvertStyle style, bool keepGoing = false, OsmNodeIndex nodeIndex = OsmNodeIndex::Fast);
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
    // Fills `header` with the map's header and its layers' heads (their
    // features stay in the spools: the layers' lists are empty, their
    // featureCount says how many); refuses an extent the format cannot hold
    // or a conversion that found nothing.
    bool finish(OrvaneData &header, const QString &title, QString *error);
    // After finish: the map file, header, layers and features, to `out`;
    // *bytes is its size.
    bool writeMap(const OrvaneData &header, QIODevice &out, qint64 *bytes, QString *error);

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
    // After readSources() failed: an OpenStreetMap source's node ids are not
    // in order (editors save such files), and a converter made with
    // OsmNodeIndex::AnyOrder reads it. Also with keepGoing, which would
    // otherwise keep only the features read before the error.
    bool needsAnyOrderNodeIndex() const { return m_needsAnyOrderNodeIndex; }

private:
    struct Source;
    struct Clip;
    bool readSource(Source &source, const Clip *clip, const Progress &progress, QString *error);
    OGRGeometry *mapGeometry(OGRFeature &feature, OGRCoordinateTransformation *transform, const Clip *clip,
                             std::unique_ptr<OGRGeometry> &owned);
    bool readEnded(const Source &source, const QString &readError, int featuresBeforeError, QString *error);
    // fieldIndexes: those of the feature's layer definition, by key.
    void takeFeature(OGRFeature &feature, const QString &sourceLayer, QHash<QString, int> &fieldIndexes,
                     OGRGeometry &geometry);
    bool addPoints(size_t layer, const QByteArray &name, const std::vector<const OGRPoint *> &points);
    bool addShape(size_t layer, const QByteArray &name, const std::vector<const OGRSimpleCurve *> &lines,
                  const std::vector<const OGRPolygon *> &polygons);
    void addMapFeature(size_t layer, const QByteArray &name, QList<qint32> partLengths, QList<qint32> coords);
    void fillHeader(OrvaneData &data, const QString &title, const MapScale &scale);
    void fillLayers(OrvaneData &data);
    QByteArray nameOf(OGRFeature &feature, const QStringList &fields, const AttributeLookup &attribute);
    QString nothingMatchedDetail() const;

    ConvertStyle m_style;
    bool m_keepGoing = false;
    OsmNodeIndex m_nodeIndex = OsmNodeIndex::Fast;
    bool m_needsAnyOrderNodeIndex = false;
    std::vector<Source> m_sources;
    QStringList m_sourceLayers; // of every source read, each name once
    GbkText m_gbk;
    LayerSpool m_spool; // the records, per style layer
    QString m_recordError; // the first feature that could not be encoded
    qint32 m_nextId = 1;
    bool m_haveExtent = false;
    qint32 m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    Report m_report;
};
