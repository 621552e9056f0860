// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneData.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "MapFileStream.h"
#include "MapDataLog.h"
#include "RawPath.h"
#include "WidgetRepaint.h"
#include "WrapInt.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstring>

Q_LOGGING_CATEGORY(lcMapData, "orvane.mapdata", QtInfoMsg)

namespace {
// Smallest layer record: two-byte name length, empty name, the fixed fields.
constexpr qint64 minLayerRecordSize = 88;
// Smallest feature record: its head and the smallest body.
constexpr qint64 minFeatureRecordSize = featureRecordHeadSize + minFeatureBodySize;
// recordSize counts the kind and the box (17 bytes) before the body.
constexpr qint32 recordHeadAfterSize = 17;
// Between the first and the last layer, the loading screen is repainted only
// this long after its last repaint (about 30 frames a second).
constexpr qint64 repaintIntervalMs = 33;
} // namespace

OrvaneData::OrvaneData() : QObject(nullptr)
{
}

OrvaneData::~OrvaneData()
{
    cleardata();
    cleartemplyr();
}

void OrvaneData::setOrvaneUtil(OrvaneUtil *newUtil, QObject *newProgressWidget, const QString &newPath)
{
    setOrvaneUtil(newUtil, newProgressWidget, QFile::encodeName(newPath));
}

void OrvaneData::setOrvaneUtil(OrvaneUtil *newUtil, QObject *newProgressWidget, const QByteArray &rawPath)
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

    // Read in chunks, never mapped: a mapped file that shrinks while it is
    // read would end the program. Its size now bounds every count in it.
    stream = new MapFileStream(*file, file->size());

    auto refuse = [this](const QByteArray &why) {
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
    fullZoom = wholeMapZoom();

    if (layerCount > 0 && layerCount > stream->remaining() / minLayerRecordSize)
        return refuse("more layers than the file can hold");

    // The layers are attached only when all are read: the loading screen,
    // repainted meanwhile, looks at layerCount and layersRead only. Memory
    // grows with the records read, not with the counts the file announces.
    // The screen is repainted before the first and the last layer is read,
    // and before another only when repaintIntervalMs have passed since the
    // last repaint: a well-formed file of millions of empty layers costs the
    // time of its bytes, not millions of repaints.
    std::vector<MapLayer> loaded;
    QElapsedTimer sinceRepaint;
    for (qint32 i = 0; i < layerCount; ++i) {
        ++layersRead;
        if (progressWidget && (i == 0 || i == layerCount - 1 || sinceRepaint.hasExpired(repaintIntervalMs))) {
            repaintWidget(progressWidget);
            sinceRepaint.start();
        }
        loaded.emplace_back();
        if (readLayer(loaded.back()) != 0)
            return refuse(QByteArrayLiteral("layer record malformed: ") + layerRefusal);
    }
    layers = std::move(loaded);
    stream->release(); // nothing of the file is held beyond the store
    return LoadOk;
}

int OrvaneData::readLayer(MapLayer &layer)
{
    const auto refuse = [this](const char *why) {
        layerRefusal = why;
        return LoadMalformed;
    };
    if (!stream)
        return refuse("no file open");
    layer.name = stream->readBytes(read2toint());
    if (stream->failed())
        return refuse("name runs past the end of the file");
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
        return refuse("fields after the name cut short");

    layer.decodedAtLoad = layer.decodesAtLoad(fullZoom);

    if (layer.featureCount <= 0)
        return 0;
    if (layer.featureCount > stream->remaining() / minFeatureRecordSize)
        return refuse("more features than the file can hold");

    for (qint32 i = 0; i < layer.featureCount; ++i) {
        if (const char *why = readFeature(layer))
            return refuse(why);
    }
    return 0;
}

// One feature record: recordSize, kind and the box, then the body, which goes
// straight to its place in the layer's store, placed by its two text lengths
// so that its geometry is aligned once decoded. The body's own lengths must
// fill recordSize exactly; later decoding and drawing rely on it.
const char *OrvaneData::readFeature(MapLayer &layer)
{
    const uchar *head = stream->take(featureRecordHeadSize);
    if (!head)
        return "feature record head cut short";
    const qint32 recordSize = readBigEndian32(head);
    const qint32 kind = head[4];
    const MapRect box{readBigEndian32(head + 5), readBigEndian32(head + 9),
                      readBigEndian32(head + 13), readBigEndian32(head + 17)};
    if (recordSize < recordHeadAfterSize)
        return "feature recordSize smaller than its kind and box";
    const qint64 bodySize = qint64(recordSize) - recordHeadAfterSize;
    if (bodySize > stream->remaining())
        return "feature body runs past the end of the file";
    std::optional<FeatureBodyLayout> layout;
    if (bodySize <= MapFileStream::chunkSize) {
        // Checked where it was read, then copied once.
        const uchar *source = stream->take(bodySize);
        if (!source)
            return "file ended inside a feature body";
        if (!(layout = checkFeatureBody(source, bodySize)))
            return "feature body's lengths or counts do not fit its recordSize";
        uchar *body = layer.features.appendBody(kind, box, quint32(bodySize),
                                                16 + qint64(layout->nameLength) + layout->extraLength);
        std::memcpy(body, source, size_t(bodySize));
        layer.features.layCheckedName(source, layout->nameLength);
    } else {
        // Too large for a chunk: read into its place and checked there.
        const uchar *lengths = stream->peek(std::min<qint64>(bodySize, 8 + 65535));
        uchar *body = layer.features.appendBody(kind, box, quint32(bodySize),
                                                lengths ? partLengthsOffset(lengths, bodySize) : 0);
        if (!stream->readInto(body, bodySize))
            return "file ended inside a feature body";
        if (!(layout = checkFeatureBody(body, bodySize)))
            return "feature body's lengths or counts do not fit its recordSize";
        layer.features.layNames();
    }
    if (layer.decodedAtLoad)
        layer.features.decodeChecked(layer.features.size() - 1, *layout);
    return nullptr;
}

qint32 OrvaneData::wholeMapZoom() const
{
    return truncToInt(double(wrapMul(scaleX, wrapSub(maxX, minX))) / double(wrapDiv(unitScale, unitDivisor)));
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
        file->close();
        delete file;
        file = nullptr;
    }
}

void OrvaneData::cleartemplyr()
{
    tempLayer.features.clear();
    tempLayer.featureCount = 0;
}
