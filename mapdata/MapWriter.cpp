// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapWriter.h"

#include "BigEndian.h"
#include "OrvaneData.h"

#include <QSaveFile>
#include <limits>

namespace {
// Appends big-endian fields to one growing buffer.
class FieldWriter
{
public:
    explicit FieldWriter(QByteArray &out) : m_out(out) {}

    void put8(qint32 v) { appendBigEndian64(m_out, v); }
    void put4(qint32 v) { appendBigEndian32(m_out, v); }
    void put2(qint32 v) { appendBigEndian16(m_out, quint16(v)); }
    void put1(qint32 v) { m_out.append(char(v)); }
    void putBytes(QByteArrayView bytes) { m_out.append(bytes); }

private:
    QByteArray &m_out;
};

constexpr qsizetype maxText = std::numeric_limits<quint16>::max();

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// A text with its two-byte length. A declared length longer than the text
// (a name cut at a zero byte) is kept by padding with zero bytes.
bool putText(FieldWriter &w, QByteArrayView text, qint32 declared, QString *error)
{
    const qsizetype length = qMax<qsizetype>(text.size(), declared);
    if (length > maxText)
        return fail(error, QStringLiteral("text of %1 bytes is longer than 65535").arg(length));
    w.put2(qint32(length));
    w.putBytes(text);
    if (length > text.size())
        w.putBytes(QByteArray(length - text.size(), '\0'));
    return true;
}

bool putDecodedBody(QByteArray &out, MapFeature f, QString *error)
{
    if (f.store()->record(f.index()).flags & FeatureStore::TextCut)
        return fail(error, QStringLiteral("feature %1: a text is longer than 65535 bytes").arg(f.id()));
    qint64 partSum = 0;
    for (qint32 length : f.partLengths()) {
        if (length < 0)
            return fail(error, QStringLiteral("feature %1: negative part length").arg(f.id()));
        partSum += length;
    }
    const std::span<const qint32> coords = f.coords();
    if (partSum != qint64(coords.size()))
        return fail(error, QStringLiteral("feature %1: part lengths add up to %2, not %3 coordinates")
                               .arg(f.id()).arg(partSum).arg(coords.size()));
    FieldWriter w(out);
    if (!putText(w, f.name(), f.nameLength(), error))
        return false;
    w.put4(f.id());
    if (!putText(w, f.extraText(), 0, error))
        return false;
    w.put4(f.color());
    w.put4(f.partCount());
    for (qint32 length : f.partLengths())
        w.put4(length);
    w.put4(qint32(coords.size()));
    for (qint32 c : coords)
        w.put4(c);
    return true;
}

bool putFeature(QByteArray &out, MapFeature f, QString *error)
{
    FieldWriter w(out);
    const qsizetype sizeAt = out.size();
    w.put4(0); // recordSize, filled in below
    w.put1(f.kind());
    w.put4(f.minX());
    w.put4(f.minY());
    w.put4(f.maxX());
    w.put4(f.maxY());
    const qsizetype bodyAt = out.size();
    if (f.decoded()) {
        if (!putDecodedBody(out, f, error))
            return false;
    } else {
        w.putBytes(f.body());
    }
    const qint64 recordSize = 17 + qint64(out.size() - bodyAt);
    if (recordSize > std::numeric_limits<qint32>::max())
        return fail(error, QStringLiteral("feature %1 is too large").arg(f.id()));
    writeBigEndian32(qint32(recordSize), reinterpret_cast<uchar *>(out.data() + sizeAt));
    return true;
}

// A count field: the array's size when it has entries, else the stored count
// if it says "none" (0 or less), so that such values survive a round trip.
qint32 countOf(qsizetype entries, qint32 stored)
{
    if (entries > 0)
        return qint32(entries);
    return stored <= 0 ? stored : 0;
}

bool putLayer(QByteArray &out, const MapLayer &layer, QString *error)
{
    FieldWriter w(out);
    if (!putText(w, layer.name, 0, error))
        return false;
    w.put8(layer.reserved1);
    w.put8(layer.reserved2);
    w.put8(layer.reserved3);
    w.put8(layer.reserved4);
    w.put1(layer.showLabels);
    w.put1(layer.visible);
    w.put1(layer.zoomLimited);
    w.put1(layer.labelZoomLimited);
    w.put8(layer.maxZoom);
    w.put8(layer.minZoom);
    w.put8(layer.labelMaxZoom);
    w.put8(layer.labelMinZoom);
    w.put1(layer.reservedByte1);
    w.put8(countOf(layer.features.size(), layer.featureCount));
    w.put8(layer.reserved5);
    w.put1(layer.reservedByte2);
    for (MapFeature f : layer.features) {
        if (!putFeature(out, f, error))
            return false;
    }
    return true;
}

bool encodeInto(QByteArray &out, const OrvaneData &d, QString *error)
{
    FieldWriter w(out);
    w.put8(d.leadingValue);
    if (!putText(w, d.title, 0, error))
        return false;
    w.put8(d.unitScale);
    w.put1(d.headerByte);
    w.put8(countOf(d.layers.size(), d.layerCount));
    w.put8(d.reserved1);
    w.put8(d.reserved2);
    w.put8(d.reserved3);
    w.put8(d.reserved4);
    w.put8(d.minX);
    w.put8(d.minY);
    w.put8(d.maxX);
    w.put8(d.maxY);
    w.put8(d.scaleX);
    w.put8(d.scaleY);
    w.put8(d.unitDivisor);
    for (const MapLayer &layer : d.layers) {
        if (!putLayer(out, layer, error))
            return false;
    }
    return true;
}
} // namespace

QByteArray MapWriter::encode(const OrvaneData &data, QString *error)
{
    QByteArray out;
    if (!encodeInto(out, data, error))
        return QByteArray();
    return out;
}

bool MapWriter::write(const OrvaneData &data, const QString &path, QString *error)
{
    QByteArray out;
    if (!encodeInto(out, data, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (file.write(out) != out.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}
