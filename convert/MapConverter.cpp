// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapConverter.h"

#include "MapFeatureData.h"
#include "MapUnits.h"
#include "MapWriter.h"
#include "OsmReadingOptions.h"
#include "OtherTags.h"
#include "OrvaneData.h"
#include "StandardInput.h"
#include "ToolArguments.h"
#include "ToolPath.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Degrees to map units, rounded to the nearest unit: OSM stores exactly
// seven decimals, and rounding keeps them exact where truncation would move a
// few percent of the points by one unit.
bool toUnits(double degrees, qint32 &units)
{
    const std::optional<qint32> rounded = mapUnitsOf(degrees);
    if (rounded)
        units = *rounded;
    return rounded.has_value();
}

// Appends a line string's points as map units, leaving out points that round
// onto the one before. Fails when a point lies beyond the coordinate range.
bool appendPoints(const OGRSimpleCurve &curve, QList<qint32> &coords, int &points)
{
    points = 0;
    qint32 lastX = 0, lastY = 0;
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        qint32 x, y;
        if (!toUnits(curve.getX(i), x) || !toUnits(curve.getY(i), y))
            return false;
        if (points > 0 && x == lastX && y == lastY)
            continue;
        coords << x << y;
        lastX = x;
        lastY = y;
        ++points;
    }
    return true;
}

// The pieces of a geometry, whatever its nesting: points, line strings and polygons.
struct Pieces
{
    std::vector<const OGRPoint *> points;
    std::vector<const OGRSimpleCurve *> lines;
    std::vector<const OGRPolygon *> polygons;
};

void collectPieces(const OGRGeometry *g, Pieces &out)
{
    if (!g || g->IsEmpty())
        return;
    switch (wkbFlatten(g->getGeometryType())) {
    case wkbPoint:
        out.points.push_back(g->toPoint());
        break;
    case wkbLineString:
    case wkbLinearRing:
        out.lines.push_back(g->toSimpleCurve());
        break;
    case wkbPolygon:
        out.polygons.push_back(g->toPolygon());
        break;
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        for (const OGRGeometry *part : *g->toGeometryCollection())
            collectPieces(part, out);
        break;
    default:
        break; // curves were made linear before; anything else has no map form
    }
}

// Field indexes by attribute key, for one source layer definition: each key
// is looked up by name once, not for every feature.
using FieldIndexes = QHash<QString, int>;

// One source feature's attributes: its fields, then the tags of other_tags.
class FeatureAttributes
{
public:
    FeatureAttributes(OGRFeature &f, FieldIndexes &indexes) : m_feature(f), m_indexes(indexes) {}
    QString operator()(const QString &key)
    {
        const int index = fieldIndex(key);
        if (index >= 0 && m_feature.IsFieldSetAndNotNull(index))
            return QString::fromUtf8(m_feature.GetFieldAsString(index));
        if (!m_tagsRead) {
            m_tagsRead = true;
            const int tagsIndex = fieldIndex(QStringLiteral("other_tags"));
            if (tagsIndex >= 0 && m_feature.IsFieldSetAndNotNull(tagsIndex))
                m_tags = parseOtherTags(QString::fromUtf8(m_feature.GetFieldAsString(tagsIndex)));
        }
        return m_tags.value(key);
    }

private:
    int fieldIndex(const QString &key)
    {
        auto it = m_indexes.constFind(key);
        if (it == m_indexes.cend())
            it = m_indexes.insert(key, m_feature.GetFieldIndex(key.toUtf8().constData()));
        return *it;
    }

    OGRFeature &m_feature;
    FieldIndexes &m_indexes;
    bool m_tagsRead = false;
    QHash<QString, QString> m_tags;
};

struct GdalDatasetCloser
{
    void operator()(GDALDataset *d) const { GDALClose(d); }
};

} // namespace

std::optional<ClipBox> ClipBox::parse(const QString &text, QString *error)
{
    const QStringList parts = text.split(u',');
    double v[4] = {};
    bool ok = parts.size() == 4;
    for (int i = 0; ok && i < 4; ++i)
        v[i] = parts.at(i).trimmed().toDouble(&ok);
    ClipBox box{v[0], v[1], v[2], v[3]};
    if (!ok || !(box.minLon < box.maxLon) || !(box.minLat < box.maxLat) || box.minLon < -180 || box.maxLon > 180
        || box.minLat < -90 || box.maxLat > 90) {
        if (error)
            *error = QStringLiteral("--clip wants MINLON,MINLAT,MAXLON,MAXLAT in degrees, west < east and south < north "
                                    "(got '%1')").arg(text);
        return std::nullopt;
    }
    return box;
}

struct MapConverter::Source
{
    QString path; // as messages name it
    std::unique_ptr<GDALDataset, GdalDatasetCloser> dataset;
    std::optional<ClipBox> area;
};

MapConverter::MapConverter(ConvertStyle style, bool keepGoing, OsmNodeIndex nodeIndex)
    : m_style(std::move(style)), m_keepGoing(keepGoing), m_nodeIndex(nodeIndex), m_spool(m_style.layers.size())
{
    static const bool driversRegistered = (GDALAllRegister(), true);
    (void)driversRegistered;
}

MapConverter::~MapConverter() = default;

namespace {
// The area an OpenStreetMap source declares: GDAL's OSM driver gives the
// <bounds> element (XML) or the header box (PBF) as every layer's extent
// without reading the features. Other formats' extents are their data's own.
std::optional<ClipBox> declaredAreaOf(GDALDataset &dataset)
{
    GDALDriver *driver = dataset.GetDriver();
    if (!driver || qstrcmp(driver->GetDescription(), "OSM") != 0 || dataset.GetLayerCount() == 0)
        return std::nullopt;
    OGREnvelope box;
    if (dataset.GetLayer(0)->GetExtent(&box, FALSE) != OGRERR_NONE || !(box.MinX < box.MaxX) || !(box.MinY < box.MaxY))
        return std::nullopt;
    return ClipBox{box.MinX, box.MinY, box.MaxX, box.MaxY};
}

OGRPolygon boxPolygon(const ClipBox &box)
{
    OGRLinearRing ring;
    ring.addPoint(box.minLon, box.minLat);
    ring.addPoint(box.maxLon, box.minLat);
    ring.addPoint(box.maxLon, box.maxLat);
    ring.addPoint(box.minLon, box.maxLat);
    ring.closeRings();
    OGRPolygon polygon;
    polygon.addRing(&ring);
    return polygon;
}

// What GDAL's OSM driver names in its error for node ids out of order
// ("Non increasing node id. Use OSM_USE_CUSTOM_INDEXING=NO").
const char osmIndexOption[] = "OSM_USE_CUSTOM_INDEXING";
} // namespace

bool MapConverter::openSource(const QString &path, QString *error)
{
    // Standard input goes to a file first: GDAL's drivers seek back and forth.
    const bool fromStdin = isStandardStream(path);
    const QString file = fromStdin ? standardInputCopy(error) : path;
    if (file.isEmpty())
        return false;
    // GDAL takes the name's bytes as they were given.
    const QByteArray nativePath = argumentBytes(file);
    Source source;
    source.path = fromStdin ? QStringLiteral("standard input") : shownArgument(path);
    // GDAL's own reason joins ours on one line.
    CPLErrorReset();
    // The OSM driver takes its node index and store size at the open; other
    // drivers ignore them.
    const OsmReadingOptions osmOptions;
    CPLSetThreadLocalConfigOption(osmIndexOption, m_nodeIndex == OsmNodeIndex::AnyOrder ? "NO" : nullptr);
    source.dataset.reset(GDALDataset::FromHandle(
        GDALOpenEx(nativePath.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr,
                   nullptr, nullptr)));
    CPLSetThreadLocalConfigOption(osmIndexOption, nullptr);
    if (!source.dataset) {
        if (error) {
            const QString why = QString::fromUtf8(CPLGetLastErrorMsg()).simplified();
            *error = QStringLiteral("%1: not a vector source GDAL can read").arg(source.path)
                + (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
        }
        return false;
    }
    source.area = declaredAreaOf(*source.dataset);
    m_sources.push_back(std::move(source));
    return true;
}

ClipArea MapConverter::declaredArea() const
{
    ClipArea area;
    for (const Source &source : m_sources) {
        if (!source.area)
            return {};
        if (std::find(area.cbegin(), area.cend(), *source.area) == area.cend())
            area.push_back(*source.area);
    }
    return area;
}

// The area's boxes, and their union as one shape to cut with.
struct MapConverter::Clip
{
    std::vector<OGREnvelope> boxes;
    std::unique_ptr<OGRGeometry> shape;

    explicit Clip(const ClipArea &area)
    {
        for (const ClipBox &box : area) {
            OGREnvelope e;
            e.MinX = box.minLon, e.MinY = box.minLat, e.MaxX = box.maxLon, e.MaxY = box.maxLat;
            boxes.push_back(e);
            const OGRPolygon polygon = boxPolygon(box);
            shape.reset(shape ? shape->Union(&polygon) : polygon.clone());
        }
    }

    bool meets(const OGREnvelope &e) const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [&](const OGREnvelope &box) { return box.Intersects(e); });
    }
    bool holds(const OGREnvelope &e) const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [&](const OGREnvelope &box) { return box.Contains(e); });
    }
};

bool MapConverter::readSources(const ClipArea &area, const Progress &progress, QString *error)
{
    const std::unique_ptr<Clip> clip = area.empty() ? nullptr : std::make_unique<Clip>(area);
    for (Source &source : m_sources) {
        if (!readSource(source, clip.get(), progress, error))
            return false;
        source.dataset.reset(); // done with it: close it now
    }
    return true;
}

namespace {
// What the reading keeps for each layer of a source: its name, its
// transformation (none where the layer is already in WGS 84 degrees or
// declares no reference system, GeoJSON's default) and the field indexes of
// its definition.
struct SourceLayer
{
    QString name;
    std::unique_ptr<OGRCoordinateTransformation> transform;
    const OGRFeatureDefn *definition = nullptr;
    FieldIndexes fieldIndexes;

    // The indexes for a feature of this layer, found anew should its
    // definition change.
    FieldIndexes &indexesFor(const OGRFeature &feature)
    {
        if (feature.GetDefnRef() != definition) {
            definition = feature.GetDefnRef();
            fieldIndexes.clear();
        }
        return fieldIndexes;
    }
};
using SourceLayers = std::unordered_map<OGRLayer *, SourceLayer>;

bool makeSourceLayers(GDALDataset &dataset, const QString &path, SourceLayers &layers, QString *error)
{
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (OGRLayer *layer : dataset.GetLayers()) {
        SourceLayer &known = layers[layer];
        known.name = QString::fromUtf8(layer->GetName());
        const OGRSpatialReference *srs = layer->GetSpatialRef();
        if (srs && !srs->IsSame(&wgs84)) {
            OGRSpatialReference sourceSrs(*srs);
            sourceSrs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            known.transform.reset(OGRCreateCoordinateTransformation(&sourceSrs, &wgs84));
            if (!known.transform) {
                if (error)
                    *error = QStringLiteral("%1: layer '%2' cannot be reprojected to WGS 84").arg(path, known.name);
                return false;
            }
        }
    }
    return true;
}
} // namespace

bool MapConverter::readSource(Source &source, const Clip *clip, const Progress &progress, QString *error)
{
    GDALDataset &dataset = *source.dataset;
    SourceLayers layers;
    if (!makeSourceLayers(dataset, source.path, layers, error))
        return false;
    for (OGRLayer *layer : dataset.GetLayers()) // in the source's order, for the "nothing matched" error
        if (!m_sourceLayers.contains(layers[layer].name))
            m_sourceLayers << layers[layer].name;

    // The dataset-wide reader: the OSM driver needs its layers read interleaved.
    // A driver ends a damaged file (an extract cut short, a truncated .shp) by
    // raising an error and returning no more features, or goes on past a
    // record it could not read; either way what was read is not the source.
    // Errors are taken only from GDAL's reading itself, not from the cutting
    // and reprojection below (GEOS reports a bad ring as an error too).
    dataset.ResetReading();
    const OsmReadingOptions osmOptions; // the store may move to a file while reading
    QString readError;
    int featuresBeforeError = 0;
    for (;;) {
        OGRLayer *layer = nullptr;
        double fraction = 0;
        CPLErrorReset();
        OGRFeatureUniquePtr feature(dataset.GetNextFeature(&layer, &fraction, nullptr, nullptr));
        if (readError.isEmpty() && CPLGetLastErrorType() >= CE_Failure) {
            readError = QString::fromUtf8(CPLGetLastErrorMsg()).simplified();
            featuresBeforeError = m_report.sourceFeatures;
        }
        if (!feature)
            break;
        if (progress)
            progress(source.path, fraction);
        ++m_report.sourceFeatures;
        SourceLayer &known = layers[layer];
        std::unique_ptr<OGRGeometry> owned;
        if (OGRGeometry *geometry = mapGeometry(*feature, known.transform.get(), clip, owned))
            takeFeature(*feature, known.name, known.indexesFor(*feature), *geometry);
    }
    if (progress)
        progress(source.path, 1.0);
    return readEnded(source, readError, featuresBeforeError, error);
}

// The feature's geometry made linear, in WGS 84 and cut to the area, or
// nullptr (counted) when nothing of it is left. A geometry made anew is held
// by `owned`.
OGRGeometry *MapConverter::mapGeometry(OGRFeature &feature, OGRCoordinateTransformation *transform, const Clip *clip,
                                       std::unique_ptr<OGRGeometry> &owned)
{
    OGRGeometry *geometry = feature.GetGeometryRef();
    if (!geometry || geometry->IsEmpty()) {
        ++m_report.unusableGeometry;
        return nullptr;
    }
    if (geometry->hasCurveGeometry()) {
        owned.reset(geometry->getLinearGeometry());
        geometry = owned.get();
    }
    if (transform) {
        if (!owned) {
            owned.reset(geometry->clone());
            geometry = owned.get();
        }
        if (geometry->transform(transform) != OGRERR_NONE) {
            ++m_report.unusableGeometry;
            return nullptr;
        }
    }
    if (!clip)
        return geometry;
    OGREnvelope env;
    geometry->getEnvelope(&env);
    if (!clip->meets(env)) {
        ++m_report.outsideClip;
        return nullptr;
    }
    if (clip->holds(env))
        return geometry;
    // Cut at the edge: the part inside stays, lines end and regions close
    // along the area's edge.
    std::unique_ptr<OGRGeometry> cut(geometry->Intersection(clip->shape.get()));
    if (!cut || cut->IsEmpty()) {
        ++m_report.outsideClip;
        return nullptr;
    }
    owned = std::move(cut);
    return owned.get();
}

// After the last feature of a source: a read error GDAL raised refuses the
// conversion, or with keepGoing goes into the report.
bool MapConverter::readEnded(const Source &source, const QString &readError, int featuresBeforeError,
                             QString *error)
{
    if (readError.isEmpty())
        return true;
    const QString what = QStringLiteral("%1: GDAL failed to read it after %2 features (%3)")
                             .arg(source.path).arg(featuresBeforeError).arg(readError);
    if (m_nodeIndex == OsmNodeIndex::Fast && readError.contains(QLatin1String(osmIndexOption))) {
        m_needsAnyOrderNodeIndex = true;
        if (error)
            *error = what;
        return false;
    }
    if (!m_keepGoing) {
        if (error)
            *error = what + QStringLiteral("; nothing written (--keep-going keeps what was read)");
        return false;
    }
    m_report.damagedSources << what;
    return true;
}

QByteArray MapConverter::nameOf(OGRFeature &, const QStringList &fields, const AttributeLookup &attribute)
{
    for (const QString &field : fields) {
        const QString value = attribute(field).trimmed();
        if (!value.isEmpty()) {
            return m_gbk.encodeField(value);
        }
    }
    return QByteArray();
}

namespace {
// The parts of one line or region feature, curve by curve. A curve with a
// point beyond the coordinate range, or with fewer points than it needs, is
// left out; the first kind also marks the feature as partly unusable.
struct PartCollector
{
    QList<qint32> partLengths;
    QList<qint32> coords;
    bool beyondRange = false;

    bool add(const OGRSimpleCurve &curve, int fewestPoints)
    {
        const qsizetype before = coords.size();
        int points = 0;
        if (!appendPoints(curve, coords, points)) {
            beyondRange = true;
            coords.resize(before);
            return false;
        }
        if (points < fewestPoints) {
            coords.resize(before);
            return false;
        }
        partLengths << qint32(2 * points);
        return true;
    }
};

bool layerFits(const StyleLayer &layer, const Pieces &pieces)
{
    return (layer.kind == MapFeatureKind::Point && !pieces.points.empty())
        || (layer.kind == MapFeatureKind::Line && (!pieces.lines.empty() || (layer.rings && !pieces.polygons.empty())))
        || (layer.kind == MapFeatureKind::Region && !pieces.polygons.empty());
}
} // namespace

void MapConverter::takeFeature(OGRFeature &feature, const QString &sourceLayer, QHash<QString, int> &fieldIndexes,
                               OGRGeometry &geometry)
{
    Pieces pieces;
    collectPieces(&geometry, pieces);
    FeatureAttributes attributes(feature, fieldIndexes);
    const AttributeLookup attribute = std::ref(attributes);

    bool taken = false;
    bool unusable = false;
    for (size_t i = 0; i < m_style.layers.size(); ++i) {
        const StyleLayer &layer = m_style.layers[i];
        if (!layerFits(layer, pieces) || !styleLayerTakes(layer, sourceLayer, attribute))
            continue;
        taken = true;
        const QByteArray name = nameOf(feature, layer.nameFields.value_or(m_style.nameFields), attribute);
        const bool complete = layer.kind == MapFeatureKind::Point ? addPoints(i, name, pieces.points)
                                                                  : addShape(i, name, pieces.lines, pieces.polygons);
        if (!complete)
            unusable = true;
        if (!layer.passOn)
            break;
    }
    if (!taken)
        ++m_report.unmatched;
    else if (unusable)
        ++m_report.unusableGeometry;
}

// A map point is one position: a multipoint becomes several features. False
// when a point lay beyond the coordinate range.
bool MapConverter::addPoints(size_t layer, const QByteArray &name, const std::vector<const OGRPoint *> &points)
{
    bool complete = true;
    for (const OGRPoint *p : points) {
        qint32 x, y;
        if (!toUnits(p->getX(), x) || !toUnits(p->getY(), y)) {
            complete = false;
            continue;
        }
        addMapFeature(layer, name, {2}, {x, y});
    }
    return complete;
}

// One line or region feature of all the pieces the layer takes. False when a
// curve lay beyond the coordinate range or nothing was left.
bool MapConverter::addShape(size_t layer, const QByteArray &name, const std::vector<const OGRSimpleCurve *> &lines,
                            const std::vector<const OGRPolygon *> &polygons)
{
    const StyleLayer &style = m_style.layers[layer];
    PartCollector parts;
    if (style.kind == MapFeatureKind::Line) {
        for (const OGRSimpleCurve *line : lines)
            parts.add(*line, 2);
    }
    if (style.kind == MapFeatureKind::Region || style.rings) {
        // Each polygon: its outer ring, then its holes as the parts after it.
        const int ringPoints = style.kind == MapFeatureKind::Region ? 4 : 2; // closed: 3 corners + the first again
        for (const OGRPolygon *polygon : polygons) {
            const OGRLinearRing *outer = polygon->getExteriorRing();
            if (!outer || !parts.add(*outer, ringPoints))
                continue;
            for (int h = 0; h < polygon->getNumInteriorRings(); ++h)
                parts.add(*polygon->getInteriorRing(h), ringPoints);
        }
    }
    if (parts.partLengths.isEmpty())
        return false;
    addMapFeature(layer, name, std::move(parts.partLengths), std::move(parts.coords));
    return !parts.beyondRange;
}

void MapConverter::addMapFeature(size_t layer, const QByteArray &name, QList<qint32> partLengths,
                                 QList<qint32> coords)
{
    MapFeatureData f;
    f.id = m_nextId++;
    f.setName(name);
    f.color = qint32(m_style.layers[layer].colour);
    f.kind = qint32(m_style.layers[layer].kind);
    f.setGeometry(std::move(partLengths), std::move(coords));
    if (!m_haveExtent) {
        m_haveExtent = true;
        m_minX = f.minX, m_minY = f.minY, m_maxX = f.maxX, m_maxY = f.maxY;
    } else {
        m_minX = qMin(m_minX, f.minX), m_minY = qMin(m_minY, f.minY);
        m_maxX = qMax(m_maxX, f.maxX), m_maxY = qMax(m_maxY, f.maxY);
    }
    QByteArray &records = m_spool.buffer(layer);
    const qsizetype before = records.size();
    QString why;
    if (!MapWriter::appendFeature(records, f, &why)) {
        records.resize(before);
        if (m_recordError.isEmpty())
            m_recordError = why;
        return;
    }
    m_spool.recorded(layer);
}

bool MapConverter::finish(OrvaneData &header, const QString &title, QString *error)
{
    if (!m_recordError.isEmpty() || !m_spool.ok()) {
        if (error)
            *error = m_recordError.isEmpty() ? m_spool.error() : m_recordError;
        return false;
    }
    if (!m_haveExtent) {
        if (error) {
            *error = m_report.sourceFeatures == 0 ? QStringLiteral("the sources hold no feature: nothing to write")
                                                  : QStringLiteral("no source feature matched a layer of the style: nothing to write")
                    + nothingMatchedDetail();
            for (const QString &damaged : std::as_const(m_report.damagedSources))
                *error += QStringLiteral("; ") + damaged;
        }
        return false;
    }
    const auto scale = MapScale::choose(m_minX, m_minY, m_maxX, m_maxY, error);
    if (!scale)
        return false;
    fillHeader(header, title, *scale);
    fillLayers(header);
    m_report.replacedCharacters = m_gbk.replacedCharacters;
    m_report.textsWithReplacements = m_gbk.textsWithReplacements;
    m_report.cutTexts = m_gbk.cutTexts;
    return true;
}

// What the sources hold and what the style takes, to see why nothing met:
// " (source layers: world; the style takes: countries from naturalearth_lowres
// or ne_*_admin_0_countries*, capitals from any source layer)".
QString MapConverter::nothingMatchedDetail() const
{
    QStringList takes;
    for (const StyleLayer &layer : m_style.layers)
        takes << layer.name + QStringLiteral(" from ")
                + (layer.from.isEmpty() ? QStringLiteral("any source layer") : layer.from.join(QStringLiteral(" or ")));
    return QStringLiteral(" (source layers: %1; the style takes: %2)")
        .arg(m_sourceLayers.join(QStringLiteral(", ")), takes.join(QStringLiteral(", ")));
}

void MapConverter::fillHeader(OrvaneData &data, const QString &title, const MapScale &scale)
{
    data.leadingValue = 0;
    data.title = m_gbk.encodeField(title);
    data.unitScale = scale.unitScale;
    data.unitDivisor = scale.unitDivisor;
    data.scaleX = scale.scaleX;
    data.scaleY = scale.scaleY;
    data.minX = m_minX;
    data.minY = m_minY;
    data.maxX = m_maxX;
    data.maxY = m_maxY;
    data.layerCount = qint32(m_style.layers.size());
    data.fullZoom = data.wholeMapZoom(); // as the loader will measure it

    m_report.scale = scale;
    m_report.fullZoom = data.fullZoom;
    m_report.minLon = m_minX * degreesPerMapUnit, m_report.minLat = m_minY * degreesPerMapUnit;
    m_report.maxLon = m_maxX * degreesPerMapUnit, m_report.maxLat = m_maxY * degreesPerMapUnit;
}

// One map layer per style layer, announcing the features spooled for it.
void MapConverter::fillLayers(OrvaneData &data)
{
    m_report.layers.clear();
    data.layers.clear();
    data.layers.resize(m_style.layers.size());
    for (size_t i = 0; i < m_style.layers.size(); ++i) {
        const StyleLayer &s = m_style.layers[i];
        MapLayer &l = data.layers[i];
        l.name = m_gbk.encodeField(s.name);
        l.showLabels = s.labels ? 1 : 0;
        l.visible = s.visible ? 1 : 0;
        l.zoomLimited = s.zoomLimited ? 1 : 0;
        l.labelZoomLimited = s.labelZoomLimited ? 1 : 0;
        l.minZoom = s.minZoom;
        l.maxZoom = s.maxZoom;
        l.labelMinZoom = s.labelMinZoom;
        l.labelMaxZoom = s.labelMaxZoom;
        l.featureCount = m_spool.features(i);
        l.decodedAtLoad = l.decodesAtLoad(data.fullZoom);
        m_report.layers.push_back({s.name, l.featureCount, l.decodedAtLoad});
    }
}

bool MapConverter::writeMap(const OrvaneData &header, QIODevice &out, qint64 *bytes, QString *error)
{
    *bytes = 0;
    QByteArray head;
    if (!MapWriter::appendHeader(head, header, qint32(header.layers.size()), error))
        return false;
    for (size_t i = 0; i < header.layers.size(); ++i) {
        const MapLayer &layer = header.layers[i];
        if (!MapWriter::appendLayerHead(head, layer, layer.featureCount, error))
            return false;
        if (out.write(head) != head.size())
            return false;
        *bytes += head.size() + m_spool.bytes(i);
        head.clear();
        if (!m_spool.copyTo(i, out)) {
            if (error && !m_spool.ok())
                *error = m_spool.error();
            return false;
        }
    }
    *bytes += head.size();
    return out.write(head) == head.size();
}
