// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapWriter.h"

#include "BigEndian.h"
#include "MapFeatureData.h"
#include "OrvaneData.h"

#include <QSaveFile>
#include <limits>
#include <span>

namespace {
// Appends big-endian fields to one growing buffer.
class FieldWriter
{
public:
    explicit FieldWriter(QByteArray &out) : m_out(out) {}

    void put8(qint32 v) { appendBigEndian64(m_out, v); }
    void put4(qint32 v) { appendBigEndian32(m_out, v); }
    // Keeps the low 16 bits; putText checks the range before it calls this.
    void put2(qint32 v) { appendBigEndian16(m_out, quint16(v)); }
    void put1(qint32 v) { m_out.append(char(v)); }
    void putBytes(QByteArrayView bytes) { m_out.append(bytes); }

private:
    QByteArray &m_out;
};

constexpr qsizetype maxText = std::numeric_limits<quint16>::max();

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message.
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
    // For a name of 6 bytes declared as 10, length is 10 and four zero bytes follow the text. A
    // declared length of 0 leaves the text's own size.
    const qsizetype length = qMax<qsizetype>(text.size(), declared);
    if (length > maxText)
        return fail(error, QStringLiteral("text of %1 bytes is longer than 65535").arg(length));
    w.put2(qint32(length));
    w.putBytes(text);
    if (length > text.size())
        w.putBytes(QByteArray(length - text.size(), '\0'));
    return true;
}

// The fields of a decoded body, from a stored feature or from plain values.
struct BodyFields
{
    qint32 id;
    QByteArrayView name;
    qint32 nameLength; // declared; the bytes past the name are zeros
    QByteArrayView extraText;
    qint32 color;
    qint32 partCount;
    std::span<const qint32> partLengths;
    std::span<const qint32> coords;
};

// Checks the part lengths against the coordinates before anything is appended, then writes the
// fields in body order: name, id, extra text, colour, parts, coordinates. A text that is too long
// is found later, when out may already hold some of the body.
bool putDecodedBody(QByteArray &out, const BodyFields &f, QString *error)
{
    // Summed in 64 bits, so that large 32-bit lengths cannot wrap round to a matching total.
    qint64 partSum = 0;
    for (qint32 length : f.partLengths) {
        if (length < 0)
            return fail(error, QStringLiteral("feature %1: negative part length").arg(f.id));
        partSum += length;
    }
    // Parts of 4 and 6 values need exactly 10 coordinates, that is five points.
    if (partSum != qint64(f.coords.size()))
        return fail(error, QStringLiteral("feature %1: part lengths add up to %2, not %3 coordinates")
                               .arg(f.id).arg(partSum).arg(f.coords.size()));
    FieldWriter w(out);
    if (!putText(w, f.name, f.nameLength, error))
        return false;
    w.put4(f.id);
    if (!putText(w, f.extraText, 0, error))
        return false;
    w.put4(f.color);
    w.put4(f.partCount);
    for (qint32 length : f.partLengths)
        w.put4(length);
    w.put4(qint32(f.coords.size()));
    for (qint32 c : f.coords)
        w.put4(c);
    return true;
}

bool putDecodedBody(QByteArray &out, MapFeature f, QString *error)
{
    // A text marked as cut by the store is no longer complete, so the feature is refused instead
    // of being written with a shortened text.
    if (f.store()->record(f.index()).flags & FeatureStore::TextCut)
        return fail(error, QStringLiteral("feature %1: a text is longer than 65535 bytes").arg(f.id()));
    return putDecodedBody(out, {f.id(), f.name(), f.nameLength(), f.extraText(), f.color(), f.partCount(),
                                f.partLengths(), f.coords()}, error);
}

// A text as a store keeps it: cut at its first zero byte.
QByteArrayView cutAtZero(const QByteArray &text)
{
    // The search stops at the text's size if it holds no zero byte. The view points into text,
    // which must outlive it.
    return QByteArrayView(text.constData(), qstrnlen(text.constData(), size_t(text.size())));
}

// A feature record around the body `putBody` appends.
template <typename PutBody>
bool putRecord(QByteArray &out, qint32 id, qint32 kind, qint32 minX, qint32 minY, qint32 maxX, qint32 maxY,
               QString *error, PutBody &&putBody)
{
    FieldWriter w(out);
    // An offset, not a pointer: appending the body may move the buffer's memory.
    const qsizetype sizeAt = out.size();
    w.put4(0); // recordSize, filled in below
    w.put1(kind);
    w.put4(minX);
    w.put4(minY);
    w.put4(maxX);
    w.put4(maxY);
    const qsizetype bodyAt = out.size();
    // A failing body leaves the started record in out, so the caller has to discard or shorten the
    // buffer.
    if (!putBody())
        return false;
    // The 17 bytes are the kind (1) and the four box values (16); the size field does not count
    // itself. A body of 40 bytes gives a recordSize of 57.
    const qint64 recordSize = 17 + qint64(out.size() - bodyAt);
    if (recordSize > std::numeric_limits<qint32>::max())
        return fail(error, QStringLiteral("feature %1 is too large").arg(id));
    // data() is asked for only now, after the last append of this record.
    writeBigEndian32(qint32(recordSize), reinterpret_cast<uchar *>(out.data() + sizeAt));
    return true;
}

bool putFeature(QByteArray &out, MapFeature f, QString *error)
{
    // The head is written alike for both states; the callback picks the body. The kind goes out as
    // one byte, whatever its value.
    return putRecord(out, f.id(), f.kind(), f.minX(), f.minY(), f.maxX(), f.maxY(), error, [&] {
        if (f.decoded())
            return putDecodedBody(out, f, error);
        // The raw bytes already are a body in file layout, texts included, so they are copied
        // unchanged.
        out.append(f.body());
        return true;
    });
}

// A count field: the array's size when it has entries, else the stored count
// if it says "none" (0 or less), so that such values survive a round trip.
qint32 countOf(qsizetype entries, qint32 stored)
{
    // Three entries give 3 whatever was stored. Without entries a stored -1 stays -1, while a
    // stored 5 becomes 0, as a reader would otherwise expect five records.
    if (entries > 0)
        return qint32(entries);
    return stored <= 0 ? stored : 0;
}

bool putLayerHead(QByteArray &out, const MapLayer &layer, qint32 featureCount, QString *error)
{
    // The order and widths must match what OrvaneData::readLayer reads, because the fields carry
    // no tags. The feature count is passed in, so a caller can announce features it appends
    // itself.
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
    w.put8(featureCount);
    w.put8(layer.reserved5);
    w.put1(layer.reservedByte2);
    return true;
}

bool putLayer(QByteArray &out, const MapLayer &layer, QString *error)
{
    // The count goes out before the records, and the loop below must append exactly that many when
    // there are features.
    if (!putLayerHead(out, layer, countOf(layer.features.size(), layer.featureCount), error))
        return false;
    for (MapFeature f : layer.features) {
        if (!putFeature(out, f, error))
            return false;
    }
    return true;
}

bool putHeader(QByteArray &out, const OrvaneData &d, qint32 layerCount, QString *error)
{
    // Mirrors the reads at the start of OrvaneData::loaddata; moving or resizing one field shifts
    // all that follow.
    FieldWriter w(out);
    w.put8(d.leadingValue);
    if (!putText(w, d.title, 0, error))
        return false;
    w.put8(d.unitScale);
    w.put1(d.headerByte);
    w.put8(layerCount);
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
    return true;
}

bool encodeInto(QByteArray &out, const OrvaneData &d, QString *error)
{
    if (!putHeader(out, d, countOf(d.layers.size(), d.layerCount), error))
        return false;
    for (const MapLayer &layer : d.layers) {
        if (!putLayer(out, layer, error))
            return false;
    }
    return true;
}
} // namespace

bool MapWriter::appendHeader(QByteArray &out, const OrvaneData &header, qint32 layerCount, QString *error)
{
    return putHeader(out, header, layerCount, error);
}

bool MapWriter::appendLayerHead(QByteArray &out, const MapLayer &layer, qint32 featureCount, QString *error)
{
    return putLayerHead(out, layer, featureCount, error);
}

bool MapWriter::appendFeature(QByteArray &out, const MapFeatureData &f, QString *error)
{
    // The part count is taken from the list, not from f.partCount, so the two cannot disagree in
    // the file. The views borrow from f and are used only during this call.
    const BodyFields body{f.id, cutAtZero(f.name), f.nameLength, cutAtZero(f.extraText), f.color,
                          qint32(f.partLengths.size()), f.partLengths, f.coords};
    return putRecord(out, f.id, f.kind, f.minX, f.minY, f.maxX, f.maxY, error,
                     [&] { return putDecodedBody(out, body, error); });
}

QByteArray MapWriter::encode(const OrvaneData &data, QString *error)
{
    QByteArray out;
    // On failure the partly filled buffer is dropped, so a caller never receives a truncated map.
    if (!encodeInto(out, data, error))
        return QByteArray();
    return out;
}

bool MapWriter::write(const OrvaneData &data, const QString &path, QString *error)
{
    // The whole map is encoded in memory before the file is opened, so data that cannot be encoded
    // leaves an existing file at path untouched.
    QByteArray out;
    if (!encodeInto(out, data, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    // QSaveFile writes to a temporary file and replaces the target on commit. After a short write
    // commit is skipped, and the old file stays.
    if (file.write(out) != out.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}
