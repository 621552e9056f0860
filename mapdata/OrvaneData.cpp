#include "OrvaneData.h"

#include "FeatureBody.h"
#include "MapByteReader.h"
#include "MapDataLog.h"
#include "RawPath.h"
#include "WrapInt.h"

#include <QFile>
#include <QWidget>

Q_LOGGING_CATEGORY(lcMapData, "orvane.mapdata", QtInfoMsg)

namespace {
// Smallest layer record: two-byte name length, empty name, the fixed fields.
constexpr qint64 minLayerRecordSize = 88;
// Smallest feature record: its head and the smallest body.
constexpr qint64 minFeatureRecordSize = featureRecordHeadSize + minFeatureBodySize;
// recordSize counts the kind and the box (17 bytes) before the body.
constexpr qint32 recordHeadAfterSize = 17;
} // namespace

OrvaneData::OrvaneData() : QObject(nullptr)
{
}

OrvaneData::~OrvaneData()
{
    cleardata();
    cleartemplyr();
}

void OrvaneData::setOrvaneUtil(OrvaneUtil *newUtil, QWidget *newProgressWidget, const QString &newPath)
{
    setOrvaneUtil(newUtil, newProgressWidget, QFile::encodeName(newPath));
}

void OrvaneData::setOrvaneUtil(OrvaneUtil *newUtil, QWidget *newProgressWidget, const QByteArray &rawPath)
{
    util = newUtil;
    progressWidget = newProgressWidget;
    path = rawPath;
    layersRead = 0;
    // Every opening starts with an empty temporary layer: nothing of the
    // previous map's search result or track survives.
    tempLayer = MapLayer();
    tempLayer.SetName(QByteArrayLiteral("templayer"));
    tempLayer.highlight = 1;
}

qint32 OrvaneData::read8tolong()
{
    return stream ? stream->read8() : 0;
}

qint32 OrvaneData::read4tolong()
{
    return stream ? stream->read4() : 0;
}

qint32 OrvaneData::read2toint()
{
    return stream ? stream->read2() : 0;
}

qint32 OrvaneData::read1toint()
{
    return stream ? stream->read1() : 0;
}

int OrvaneData::loaddata()
{
    // A store that still holds a map gives it up first, so that nothing of
    // it survives a failed load.
    cleardata();
    layersRead = 0;

    // Only regular files: opening a FIFO named *.mapdata would block forever.
    file = new QFile;
    if (!openRegularFileForReading(*file, path)) {
        delete file;
        file = nullptr;
        return LoadCannotOpen;
    }

    // One buffer for the whole file: mapped when possible, read otherwise.
    const qint64 size = file->size();
    const uchar *data = size > 0 ? file->map(0, size) : nullptr;
    qint64 dataSize = size;
    if (!data) {
        fileBytes = file->readAll();
        data = reinterpret_cast<const uchar *>(fileBytes.constData());
        dataSize = fileBytes.size();
    }
    stream = new MapByteReader(data, dataSize);

    auto refuse = [this](const char *why) {
        qCDebug(lcMapData) << "refusing" << path << ":" << why << "at byte" << (stream ? stream->pos() : 0);
        cleardata();
        return LoadMalformed;
    };

    leadingValue = read8tolong();
    title = stream->readBytes(read2toint());
    cutAtZero(title);
    unitScale = read8tolong();
    headerByte = read1toint();
    layerCount = read8tolong();
    reserved1 = read8tolong();
    reserved2 = read8tolong();
    reserved3 = read8tolong();
    reserved4 = read8tolong();
    minX = read8tolong();
    minY = read8tolong();
    maxX = read8tolong();
    maxY = read8tolong();
    scaleX = read8tolong();
    scaleY = read8tolong();
    unitDivisor = read8tolong();
    if (stream->failed())
        return refuse("header cut short");

    // Zoom values divide by the unit quotient, the vertical stretch by scaleX.
    if (unitDivisor == 0)
        return refuse("unitDivisor is 0");
    const qint32 unitQuotient = wrapDiv(unitScale, unitDivisor);
    if (unitQuotient == 0)
        return refuse("unit quotient unitScale/unitDivisor is 0");
    if (scaleX == 0)
        return refuse("scaleX is 0");
    fullZoom = truncToInt(double(wrapMul(scaleX, wrapSub(maxX, minX))) / double(unitQuotient));

    if (layerCount > 0 && layerCount > stream->remaining() / minLayerRecordSize)
        return refuse("more layers than the file can hold");

    // The layers are attached only when all are read: the loading screen,
    // repainted meanwhile, looks at layerCount and layersRead only.
    std::vector<MapLayer> loaded(layerCount > 0 ? size_t(layerCount) : 0);
    for (MapLayer &layer : loaded) {
        ++layersRead;
        if (progressWidget)
            progressWidget->repaint();
        if (readLayer(layer) != 0)
            return refuse("layer record malformed");
    }
    layers = std::move(loaded);
    return LoadOk;
}

int OrvaneData::readLayer(MapLayer &layer)
{
    if (!stream)
        return LoadMalformed;
    layer.name = stream->readBytes(read2toint());
    cutAtZero(layer.name);
    layer.reserved1 = read8tolong();
    layer.reserved2 = read8tolong();
    layer.reserved3 = read8tolong();
    layer.reserved4 = read8tolong();
    layer.showLabels = read1toint();
    layer.visible = read1toint();
    layer.zoomLimited = read1toint();
    layer.labelZoomLimited = read1toint();
    layer.maxZoom = read8tolong();
    layer.minZoom = read8tolong();
    layer.labelMaxZoom = read8tolong();
    layer.labelMinZoom = read8tolong();
    layer.reservedByte1 = read1toint();
    layer.featureCount = read8tolong();
    layer.reserved5 = read8tolong();
    layer.reservedByte2 = read1toint();
    if (stream->failed())
        return LoadMalformed;

    // Shown at every zoom, or shown up to a zoom above the whole map's: such
    // a layer is drawn at once, so its bodies are decoded now.
    layer.decodedAtLoad = (layer.visible == 1 && layer.zoomLimited == 0)
                       || (layer.zoomLimited == 1 && layer.maxZoom > fullZoom);

    if (layer.featureCount <= 0)
        return 0;
    if (layer.featureCount > stream->remaining() / minFeatureRecordSize)
        return LoadMalformed;

    layer.features.resize(size_t(layer.featureCount));
    for (MapFeature &feature : layer.features) {
        const qint32 recordSize = read4tolong();
        feature.kind = read1toint();
        feature.minX = read4tolong();
        feature.minY = read4tolong();
        feature.maxX = read4tolong();
        feature.maxY = read4tolong();
        if (stream->failed() || recordSize < recordHeadAfterSize)
            return LoadMalformed;
        const qint64 bodySize = qint64(recordSize) - recordHeadAfterSize;
        if (bodySize > stream->remaining())
            return LoadMalformed;
        // The body's own lengths must fill recordSize exactly; later decoding
        // and drawing rely on it.
        if (!checkFeatureBody(stream->current(), bodySize))
            return LoadMalformed;

        if (layer.decodedAtLoad) {
            feature.nameLength = read2toint();
            feature.name = stream->readBytes(feature.nameLength);
            cutAtZero(feature.name);
            readFeatureTail(*stream, feature);
            feature.decoded = true;
        } else {
            feature.body = stream->readBytes(bodySize);
        }
        if (stream->failed())
            return LoadMalformed;
    }
    return 0;
}

void OrvaneData::cleardata()
{
    layers.clear();
    layers.shrink_to_fit();
    layerCount = 0;
    layersRead = 0;
    delete stream;
    stream = nullptr;
    if (file) {
        file->close(); // also unmaps the buffer
        delete file;
        file = nullptr;
    }
    fileBytes.clear();
}

void OrvaneData::cleartemplyr()
{
    tempLayer.features.clear();
    tempLayer.features.shrink_to_fit();
    tempLayer.featureCount = 0;
}
