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
#include <optional>
#include <vector>

class OGRFeature;
class OGRGeometry;
class OrvaneData;

// A clipping box in degrees (WGS 84, longitude = x).
struct ClipBox
{
    double minLon = 0;
    double minLat = 0;
    double maxLon = 0;
    double maxLat = 0;

    static std::optional<ClipBox> parse(const QString &text, QString *error);
};

// Reads vector sources through GDAL, sends each feature to the style's layers
// and gathers the features of a map in memory: coordinates reprojected to
// WGS 84 and rounded to map units of 10^-7 degree, names in GBK.
class MapConverter
{
public:
    // progress(fraction 0..1) is called while a source is read.
    using Progress = std::function<void(double)>;

    explicit MapConverter(ConvertStyle style, std::optional<ClipBox> clip = std::nullopt);
    ~MapConverter();
    MapConverter(const MapConverter &) = delete;
    MapConverter &operator=(const MapConverter &) = delete;

    bool addSource(const QString &path, const Progress &progress, QString *error);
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
        int outsideClip = 0;
        int unusableGeometry = 0; // empty, degenerate, or beyond the coordinate range
        int replacedCharacters = 0;
        QStringList textsWithReplacements;
        MapScale scale;
        qint32 fullZoom = 0;
        double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
    };
    const Report &report() const { return m_report; }

private:
    struct Parts
    {
        QList<qint32> partLengths;
        QList<qint32> coords;
    };
    void takeFeature(OGRFeature &feature, const QString &sourceLayer, OGRGeometry &geometry);
    void addMapFeature(size_t layer, const QByteArray &name, Parts parts);
    QByteArray nameOf(OGRFeature &feature, const QStringList &fields, const AttributeLookup &attribute);

    ConvertStyle m_style;
    std::optional<ClipBox> m_clip;
    GbkText m_gbk;
    std::vector<FeatureStore> m_features; // per style layer
    qint32 m_nextId = 1;
    bool m_haveExtent = false;
    qint32 m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    Report m_report;
};
