// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BigEndian.h"
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// The layout of one feature body, found by walking its length and count
// fields without allocating. Body layout (offsets from the body's start):
//   0          2   name length a
//   2          a   name (GBK)
//   2+a        4   id
//   6+a        2   second text length b
//   8+a        b   second text (GBK)
//   8+a+b      4   colour 0xRRGGBB
//   12+a+b     4   part count p
//   16+a+b     4p  part lengths (coordinate values per part)
//   16+a+b+4p  4   coordinate count c
//   20+a+b+4p  4c  coordinates x0, y0, x1, y1, ... (10^-7 degree)
struct FeatureBodyLayout
{
    qint32 nameLength = 0;
    qint32 extraLength = 0;
    qint32 partCount = 0;
    qint32 coordCount = 0;
};

// The layout when the body is exactly 20+a+b+4p+4c bytes long, no count is
// negative, no part length is negative and the part lengths add up to c;
// nothing otherwise. A body that passes can be decoded without any further
// check and gives geometry that drawing can index safely. Defined below,
// inline: the loader calls it for every feature.
inline std::optional<FeatureBodyLayout> checkFeatureBody(const uchar *body, qint64 size);

// Smallest body: two empty texts, no parts, no coordinates.
constexpr qint64 minFeatureBodySize = 20;
// Bytes of a feature record before its body: recordSize, kind and the box.
constexpr qint64 featureRecordHeadSize = 21;

class QByteArray;

// The id of a body that is not decoded, read from its four id bytes after
// the name's declared length, without decoding anything; nothing when the
// body is too short to hold them.
std::optional<qint32> readBodyId(QByteArrayView body);

// A map text ends at its first zero byte; the declared length still decides
// where the next field begins.
void cutAtZero(QByteArray &text);
QByteArrayView cutAtZero(QByteArrayView text);

// The offset of the part lengths, 16+a+b, from the body's two 2-byte
// lengths; 0 when the body is too short to hold them.
qint64 partLengthsOffset(const uchar *body, qint64 size);

// The declared name length of a body, when decoding the name would find it:
// not empty and within the body; else 0.
inline qint64 knowableNameLength(const uchar *body, qint64 size)
{
    if (size < 2)
        return 0;
    const qint64 a = readBigEndian16(body);
    return 2 + a <= size ? a : 0;
}

// Turns the 4-byte fields of a body that passed checkFeatureBody (id, colour,
// part count and lengths, coordinate count and coordinates) from big-endian
// to the machine's order, where they stand. The 2-byte lengths and the texts
// stay as they are, so a decoded body keeps the layout above.
void decodeInPlace(uchar *body, const FeatureBodyLayout &layout);

inline std::optional<FeatureBodyLayout> checkFeatureBody(const uchar *body, qint64 size)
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
