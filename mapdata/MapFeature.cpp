// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFeature.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "MapFeatureData.h"

#include <new>
#include <type_traits>

namespace {
// Where the fields after the name stand in a body (see FeatureBody.h), from
// its two 2-byte lengths: a = name length, b = second text length.
struct TailOffsets
{
    qint64 id;         // 2+a
    qint64 extra;      // 8+a, b bytes
    qint64 extraSize;  // b
    qint64 color;      // 8+a+b
    qint64 partCount;  // 12+a+b
};

TailOffsets tailOf(const uchar *body)
{
    const qint64 a = readBigEndian16(body);
    const qint64 b = readBigEndian16(body + 6 + a);
    return {2 + a, 8 + a, b, 8 + a + b, 12 + a + b};
}

// `count` 32-bit values at `at` in a decoded body. They were turned to the
// machine's order in place (decodeInPlace, whose copies create them), and the
// store lays every body so that its part lengths, and so the counts and
// coordinates after them, start on a 4-byte boundary (ByteArena's alignedAt):
// a plain pointer to them is then sound on every machine, not only on one
// that forgives misaligned loads.
template <class Int, class Byte>
std::span<Int> valuesInPlace(Byte *at, qint64 count)
{
    static_assert(sizeof(Int) == 4 && sizeof(Byte) == 1);
    using Void = std::conditional_t<std::is_const_v<Int>, const void, void>;
    Q_ASSERT(reinterpret_cast<quintptr>(at) % alignof(Int) == 0);
    return {std::launder(static_cast<Int *>(static_cast<Void *>(at))), size_t(count)};
}
} // namespace

// A decoded feature's fields are read from its body, turned to the machine's
// order at decoding; one decoded from a body that did not hold together has
// none but its name, if that was known.
static bool hasFields(const FeatureStore::Record &r)
{
    return (r.flags & FeatureStore::Decoded) && !(r.flags & FeatureStore::NoGeometry);
}

// Known when decoded with the fields, decoded alone, or decoded by a search
// that passed it (the store keeps how far searches reached).
static bool hasName(const FeatureStore &store, qsizetype index)
{
    const FeatureStore::Record &r = store.record(index);
    return hasFields(r) || (r.flags & FeatureStore::NameKnown) || store.nameReached(index);
}

qint32 MapFeature::nameLength() const
{
    const FeatureStore::Record &r = record();
    if (hasFields(r) || (r.flags & FeatureStore::NameKnown))
        return r.nameLength;
    // Known by a search's mark alone: the raw body holds the length.
    return m_store->nameReached(m_index) ? readBigEndian16(r.body) : 0;
}

QByteArrayView MapFeature::name() const
{
    if (!hasName(*m_store, m_index))
        return {};
    const uchar *body = record().body;
    return cutAtZero(QByteArrayView(body + 2, readBigEndian16(body)));
}

qint32 MapFeature::id() const
{
    const FeatureStore::Record &r = record();
    return hasFields(r) ? qFromUnaligned<qint32>(r.body + tailOf(r.body).id) : 0;
}

QByteArrayView MapFeature::extraText() const
{
    const FeatureStore::Record &r = record();
    if (!hasFields(r))
        return {};
    const TailOffsets t = tailOf(r.body);
    return cutAtZero(QByteArrayView(r.body + t.extra, t.extraSize));
}

qint32 MapFeature::color() const
{
    const FeatureStore::Record &r = record();
    return hasFields(r) ? qFromUnaligned<qint32>(r.body + tailOf(r.body).color) : 0;
}

qint32 MapFeature::partCount() const
{
    return qint32(partLengths().size());
}

std::span<const qint32> MapFeature::partLengths() const
{
    const FeatureStore::Record &r = record();
    if (!hasFields(r))
        return {};
    const uchar *count = r.body + tailOf(r.body).partCount;
    return valuesInPlace<const qint32>(count + 4, qFromUnaligned<qint32>(count));
}

qint32 MapFeature::coordCount() const
{
    return qint32(coords().size());
}

std::span<const qint32> MapFeature::coords() const
{
    return editCoords();
}

std::span<qint32> MapFeature::editCoords() const
{
    const FeatureStore::Record &r = record();
    if (!hasFields(r))
        return {};
    uchar *count = r.body + tailOf(r.body).partCount;
    count += 4 + 4 * qint64(qFromUnaligned<qint32>(count));
    return valuesInPlace<qint32>(count + 4, qFromUnaligned<qint32>(count));
}

QByteArrayView MapFeature::body() const
{
    const FeatureStore::Record &r = record();
    if (r.flags & FeatureStore::Decoded)
        return {};
    return QByteArrayView(r.body, r.bodySize);
}

MapFeatureData MapFeature::values() const
{
    MapFeatureData v;
    v.id = id();
    v.extraText = extraText().toByteArray();
    v.nameLength = nameLength();
    v.name = name().toByteArray();
    v.color = color();
    v.kind = kind();
    const std::span<const qint32> parts = partLengths();
    v.partLengths = QList<qint32>(parts.begin(), parts.end());
    v.partCount = qint32(v.partLengths.size());
    const std::span<const qint32> values = coords();
    v.coords = QList<qint32>(values.begin(), values.end());
    v.coordCount = qint32(v.coords.size());
    v.drawn = drawn();
    v.body = body().toByteArray();
    v.decoded = decoded();
    v.minX = minX();
    v.minY = minY();
    v.maxX = maxX();
    v.maxY = maxY();
    return v;
}
