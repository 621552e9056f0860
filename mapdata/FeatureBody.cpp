#include "FeatureBody.h"

#include "BigEndian.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

std::optional<FeatureBodyLayout> checkFeatureBody(const uchar *body, qint64 size)
{
    // Each length is measured against the bytes left before it is used; the
    // fixed fields after a text need 12 bytes (id, second text length ...).
    if (size < minFeatureBodySize)
        return std::nullopt;
    FeatureBodyLayout layout;
    layout.nameLength = readBigEndian16(body);
    qint64 at = 2 + qint64(layout.nameLength) + 4; // past the name and the id
    if (at + 2 > size)
        return std::nullopt;
    layout.extraLength = readBigEndian16(body + at);
    at += 2 + qint64(layout.extraLength) + 4; // past the second text and the colour
    if (at + 4 > size)
        return std::nullopt;
    layout.partCount = readBigEndian32(body + at);
    at += 4;
    // The part lengths and the coordinate count must fit what is left.
    if (layout.partCount < 0 || 4 * qint64(layout.partCount) + 4 > size - at)
        return std::nullopt;
    qint64 partSum = 0;
    for (qint32 k = 0; k < layout.partCount; ++k, at += 4) {
        const qint32 length = readBigEndian32(body + at);
        if (length < 0)
            return std::nullopt;
        partSum += length;
    }
    layout.coordCount = readBigEndian32(body + at);
    at += 4;
    if (layout.coordCount < 0 || partSum != layout.coordCount)
        return std::nullopt;
    // The coordinates must fill the rest of the body exactly.
    if (size - at != qint64(layout.coordCount) * 4)
        return std::nullopt;
    return layout;
}

std::optional<qint32> readBodyId(QByteArrayView body)
{
    const auto *bytes = reinterpret_cast<const uchar *>(body.data());
    if (body.size() < 2)
        return std::nullopt;
    const qint64 at = 2 + qint64(readBigEndian16(bytes)); // past the name, by its declared length
    if (at + 4 > body.size())
        return std::nullopt;
    return readBigEndian32(bytes + at);
}

void cutAtZero(QByteArray &text)
{
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
}

QByteArrayView cutAtZero(QByteArrayView text)
{
    const void *zero = std::memchr(text.data(), 0, size_t(text.size()));
    return zero ? text.first(static_cast<const char *>(zero) - text.data()) : text;
}

qint64 partLengthsOffset(const uchar *body, qint64 size)
{
    if (size < 8)
        return 0;
    const qint64 a = readBigEndian16(body);
    if (8 + a > size)
        return 0;
    return 16 + a + readBigEndian16(body + 6 + a);
}

namespace {
void toNativeOrder(uchar *field, qint64 count)
{
    for (qint64 i = 0; i < count; ++i, field += 4)
        qToUnaligned(readBigEndian32(field), field);
}
} // namespace

void decodeInPlace(uchar *body, const FeatureBodyLayout &layout)
{
    const qint64 a = layout.nameLength;
    const qint64 b = layout.extraLength;
    toNativeOrder(body + 2 + a, 1);                        // id
    toNativeOrder(body + 8 + a + b, 2 + layout.partCount); // colour, part count, part lengths
    toNativeOrder(body + 16 + a + b + 4 * qint64(layout.partCount), 1 + qint64(layout.coordCount)); // count, coordinates
}
