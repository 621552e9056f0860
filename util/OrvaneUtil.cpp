// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneUtil.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "GbkDecode.h"
#include "MapFeature.h"
#include "RawPath.h"

#include <QFile>
#include <cmath>
#include <cstring>

// Helpers that turn raw map bytes into numbers, texts and coordinate ranges. The byte readers
// forward to BigEndian.h, and feature decoding is handed to the store that holds the feature, by
// its index. getPoints cuts one part out of a flat coordinate list, and getPointsRect finds the
// bounds of such x, y pairs. The constructor fills the sine and cosine tables, indexed by whole
// degrees.
OrvaneUtil::OrvaneUtil()
{
    // Whole degrees 0 to 89 with the arrow's historical constant 3.14154
    // (not pi): the arrow's corners depend on these exact values.
    for (int k = 0; k < 90; ++k) {
        const double radians = k * 3.14154 / 180;
        sinTable[k] = static_cast<float>(std::sin(radians));
        cosTable[k] = static_cast<float>(std::cos(radians));
    }
}

qint32 OrvaneUtil::byte8_long(const uchar *bytes, qint64 offset)
{
    return readBigEndian64Low(bytes + offset);
}

qint32 OrvaneUtil::byte4_long(const uchar *bytes, qint64 offset)
{
    return readBigEndian32(bytes + offset);
}

qint32 OrvaneUtil::byte2_long(const uchar *bytes, qint64 offset)
{
    return readBigEndian16(bytes + offset);
}

// The index applies to src only; dst is filled from its start. The ranges must not overlap, and a
// len of zero or less copies nothing.
int OrvaneUtil::arraycopy(const uchar *src, uchar *dst, qint64 index, qint64 len)
{
    if (len > 0)
        std::memcpy(dst, src + index, size_t(len));
    return 0;
}

void OrvaneUtil::setQTextCodec(QTextCodec *textCodec)
{
    codec = textCodec;
}

QString OrvaneUtil::decode(const QByteArray &gbk) const
{
    // Until a codec is set, Qt's GBK codec is looked up on each call.
    return decodeGbk(codec ? codec : gbkCodec(), gbk);
}

void OrvaneUtil::processFeatureName(MapFeature feature) const
{
    feature.store()->decodeName(feature.index());
}

void OrvaneUtil::processFeature(MapFeature feature) const
{
    feature.store()->decodeInFull(feature.index());
}

std::optional<QByteArray> OrvaneUtil::getMapName(const QString &path) const
{
    return getMapName(QFile::encodeName(path));
}

std::optional<QByteArray> OrvaneUtil::getMapName(const QByteArray &rawPath) const
{
    // Only regular files: a FIFO among the maps would block the catalogue.
    QFile file;
    if (!openRegularFileForReading(file, rawPath))
        return std::nullopt;
    const QByteArray head = file.read(10); // leadingValue, title length
    if (head.size() != 10)
        return std::nullopt;
    // The length follows the 8-byte leading value. Bytes 00 0C there mean a 12-byte title; being
    // unsigned, it is never negative.
    const qint32 length = byte2_long(reinterpret_cast<const uchar *>(head.constData()), 8);
    QByteArray title = file.read(length);
    if (title.size() != length)
        return std::nullopt;
    cutAtZero(title);
    return title;
}

// partLengths[k] values starting at partLengths[0] + ... + partLengths[k-1];
// nothing when k is not a part or the part does not lie within coords.
std::span<const qint32> OrvaneUtil::getPoints(std::span<const qint32> coords, std::span<const qint32> partLengths,
                                              int k)
{
    if (k < 0 || size_t(k) >= partLengths.size())
        return {};
    // Summed in 64 bits so that large part lengths cannot overflow. With lengths {4, 6}, part 1
    // starts at 4 and needs at least 10 values in coords.
    qint64 start = 0;
    for (int i = 0; i < k; ++i)
        start += partLengths[size_t(i)];
    const qint64 length = partLengths[size_t(k)];
    if (start < 0 || length <= 0 || start + length > qint64(coords.size()))
        return {};
    return coords.subspan(size_t(start), size_t(length));
}

MapRect OrvaneUtil::getPointsRect(const qint32 *values, int count)
{
    if (!values || count < 2)
        return {};
    if (count < 4)
        return {values[0], values[1], values[0], values[1]};
    // The first two points may be in the wrong order here; the loop starts again at the first
    // point and sorts that out. Points (10, 5) and (3, 8) start as {10, 5, 3, 8} and end as {3, 5,
    // 10, 8}.
    MapRect r{values[0], values[1], values[2], values[3]};
    // An odd last value has no partner and is skipped.
    for (int i = 0; i + 1 < count; i += 2) {
        const qint32 x = values[i];
        const qint32 y = values[i + 1];
        if (x < r.x1)
            r.x1 = x;
        if (x > r.x2)
            r.x2 = x;
        if (y < r.y1)
            r.y1 = y;
        if (y > r.y2)
            r.y2 = y;
    }
    return r;
}
