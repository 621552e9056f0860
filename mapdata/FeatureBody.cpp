// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureBody.h"

#include "BigEndian.h"

#include <QByteArray>
#include <cstring>

// Reads single fields of a feature body where it stands and turns a checked body to the machine's
// byte order. readBodyId() and partLengthsOffset() measure the body themselves, while
// decodeInPlace() relies on the layout from checkFeatureBody(). readBodyId() expects big-endian
// bytes, so it belongs before decoding; partLengthsOffset() reads only the 2-byte lengths, which
// decoding leaves alone.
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

// Copies nothing: the result points into the caller's bytes and is valid only as long as they are.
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
    // Only the two length fields were measured against the size, not this offset.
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
    toNativeOrder(body + 2 + a, 1); // id
    // The colour, the part count and lengths, the coordinate count and the
    // coordinates, one after another.
    toNativeOrder(body + 8 + a + b, 3 + qint64(layout.partCount) + qint64(layout.coordCount));
}
