// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureStore.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "MapFeature.h"
#include "MapFeatureData.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Appends native 4-byte fields and big-endian 2-byte lengths to a body.
class BodyWriter
{
public:
    explicit BodyWriter(uchar *at) : m_at(at) {}

    void put2(qint64 v)
    {
        writeBigEndian16(quint16(v), m_at);
        m_at += 2;
    }
    void put4(qint32 v)
    {
        // A name of 3 bytes puts the id at offset 5, so these fields may stand at any address;
        // only the part lengths and what follows them are aligned.
        qToUnaligned(v, m_at);
        m_at += 4;
    }
    void putBytes(const char *bytes, qint64 count)
    {
        if (count > 0)
            std::memcpy(m_at, bytes, size_t(count));
        m_at += count;
    }
    void putZeros(qint64 count)
    {
        if (count > 0)
            std::memset(m_at, 0, size_t(count));
        m_at += count;
    }

private:
    uchar *m_at;
};

constexpr qint64 maxText = std::numeric_limits<quint16>::max();
} // namespace

MapFeature FeatureStore::iterator::operator*() const
{
    return MapFeature(m_store, m_index);
}

FeatureStore::~FeatureStore() = default;
FeatureStore::FeatureStore(FeatureStore &&) noexcept = default;
FeatureStore &FeatureStore::operator=(FeatureStore &&) noexcept = default;

FeatureStore::FeatureStore(const FeatureStore &other)
{
    *this = other;
}

FeatureStore &FeatureStore::operator=(const FeatureStore &other)
{
    // Clearing first would otherwise empty the very store being copied.
    if (this == &other)
        return *this;
    clear();
    // Copied feature by feature, so that each body gets a place in this store's arena and a name
    // known only by the other's reached mark gets a flag here; the mark itself is not copied.
    for (MapFeature feature : other)
        push_back(feature);
    return *this;
}

MapFeature FeatureStore::operator[](qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < size());
    return MapFeature(const_cast<FeatureStore *>(this), index);
}

MapFeature FeatureStore::at(qsizetype index) const
{
    return (*this)[index];
}

MapFeature FeatureStore::front() const
{
    return (*this)[0];
}

MapFeature FeatureStore::back() const
{
    return (*this)[size() - 1];
}

FeatureStore::iterator FeatureStore::begin() const
{
    return iterator(const_cast<FeatureStore *>(this), 0);
}

FeatureStore::iterator FeatureStore::end() const
{
    return iterator(const_cast<FeatureStore *>(this), size());
}

// Called when m_count has come to m_recordsEnd. The first chunk holds 64, 128 and so on up to 4096
// records; record 4096 then opens a second chunk and moves the end to 8192. Growing the first
// chunk moves its records, so a reference to one does not outlive that, and `head` must not lie in
// the store.
FeatureStore::Record &FeatureStore::newChunkRecord(const Record &head)
{
    constexpr qsizetype chunkCapacity = chunkMask + 1;
    constexpr qint64 chunkBytes = chunkCapacity * qint64(sizeof(Record));
    if (m_count < chunkCapacity && m_count == m_firstChunkCapacity) {
        // The first chunk grows by doubling, so that a small layer stays small.
        m_firstChunkCapacity = m_count == 0 ? 64 : m_count * 2;
        PageBlock grown(m_firstChunkCapacity * qint64(sizeof(Record)));
        if (m_count > 0)
            std::memcpy(grown.data(), m_chunks[0].data(), size_t(m_count) * sizeof(Record));
        if (m_chunks.empty())
            m_chunks.push_back(std::move(grown));
        else
            m_chunks[0] = std::move(grown);
        m_recordsEnd = m_firstChunkCapacity;
    } else if (m_count >= chunkCapacity && (m_count & chunkMask) == 0) {
        m_chunks.emplace_back(chunkBytes);
        m_chunks.back().prefault(0, chunkBytes); // filled as records come
        m_recordsEnd = m_count + chunkCapacity;
    }
    return *::new (recordSlot(m_count++)) Record(head);
}

void FeatureStore::push_back(const MapFeatureData &v)
{
    const MapRect box{v.minX, v.minY, v.maxX, v.maxY};
    if (!v.decoded) {
        const auto *raw = reinterpret_cast<const uchar *>(v.body.constData());
        uchar *body = appendBody(v.kind, box, quint32(v.body.size()), partLengthsOffset(raw, v.body.size()));
        std::memcpy(body, raw, size_t(v.body.size()));
        layNames();
        // A name already decoded is known again from the body.
        if (v.nameLength != 0)
            decodeName(size() - 1);
        setDrawn(size() - 1, v.drawn != 0);
        return;
    }
    // A name cut at a zero byte keeps its declared length with zero bytes.
    const qint64 a = std::min<qint64>(std::max<qint64>(v.name.size(), v.nameLength), maxText);
    const qint64 b = std::min<qint64>(v.extraText.size(), maxText);
    const qint64 p = v.partLengths.size();
    const qint64 c = v.coords.size();
    // The 20 fixed bytes are two 2-byte lengths, the id, the colour and two counts. A name of 3
    // bytes, no second text, one part and 4 coordinates give 20 + 3 + 0 + 4 + 16 = 43, with the
    // part lengths at offset 19.
    const qint64 bodySize = 20 + a + b + 4 * p + 4 * c;
    Q_ASSERT(bodySize <= std::numeric_limits<quint32>::max());
    BodyWriter w(appendBody(v.kind, box, quint32(bodySize), 16 + a + b));
    w.put2(a);
    w.putBytes(v.name.constData(), std::min<qint64>(v.name.size(), a));
    // A name of 2 bytes declared as 5 gets 3 zero bytes, so that the fields after it stand where
    // the stored length says.
    w.putZeros(a - std::min<qint64>(v.name.size(), a));
    w.put4(v.id);
    w.put2(b);
    w.putBytes(v.extraText.constData(), b);
    w.put4(v.color);
    w.put4(qint32(p));
    w.putBytes(reinterpret_cast<const char *>(v.partLengths.constData()), 4 * p);
    w.put4(qint32(c));
    w.putBytes(reinterpret_cast<const char *>(v.coords.constData()), 4 * c);
    layNames();
    Record &r = recordAt(size() - 1);
    r.nameLength = quint16(std::clamp<qint64>(v.nameLength, 0, maxText));
    // put4() wrote the fields in the machine's order, so the feature counts as decoded from the
    // start; without the flag a later decodeInFull() would turn them again.
    r.flags |= Decoded | NameKnown;
    if (v.name.size() > maxText || v.nameLength > maxText || v.extraText.size() > maxText)
        r.flags |= TextCut;
    setDrawn(size() - 1, v.drawn != 0);
}

void FeatureStore::push_back(MapFeature feature)
{
    // A copy, not a reference: the feature may belong to this store, whose first chunk newRecord()
    // can replace.
    const Record source = feature.store()->record(feature.index());
    Record &copy = newRecord(source);
    copy.body = m_bodies.allocate(source.bodySize, partLengthsOffset(source.body, source.bodySize));
    // appendBody() does this for the other push_back(); this path goes round it.
    m_drawing.forgetGrid();
    if (source.bodySize > 0)
        std::memcpy(copy.body, source.body, source.bodySize);
    layNames();
    // A name the source knows by its searches' mark is known here for good.
    if (feature.store()->nameReached(feature.index()))
        decodeName(size() - 1);
    // setDrawn() does nothing when the flag stands already, so the copied flag is taken off first
    // for m_drawing to be told of the feature.
    copy.flags &= quint8(~Drawn);
    setDrawn(size() - 1, source.flags & Drawn);
}

void FeatureStore::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_count = 0;
    m_firstChunkCapacity = 0;
    m_recordsEnd = 0;
    m_bodies.clear();
    m_drawing.clear();
    // Also puts laid() and reached() back to 0: with the old count, layNames() would pass over new
    // features until the store outgrew it.
    m_names = FeatureNames();
}

void FeatureStore::decodeName(qsizetype index)
{
    Record &r = recordAt(index);
    if (r.flags & (NameKnown | Decoded))
        return;
    if (r.bodySize < 2)
        return;
    const quint16 a = readBigEndian16(r.body);
    if (2 + qint64(a) > r.bodySize)
        return; // a body too short for its name: the name stays unknown
    if (a == 0)
        return; // an empty name leaves the feature raw
    r.nameLength = a;
    r.flags |= NameKnown;
}

void FeatureStore::decodeInFull(qsizetype index)
{
    Record &r = recordAt(index);
    // Decoding works in place, so on a little-endian machine a second pass would turn the fields
    // back.
    if (r.flags & Decoded)
        return;
    const auto layout = checkFeatureBody(r.body, r.bodySize);
    if (!layout) {
        // Bodies from the loader are checked already; anything else that does
        // not hold together is shown as a feature without geometry, keeping
        // the name a search decoded.
        if (nameReached(index))
            decodeName(index);
        // Set after the name, as decodeName() and nameReached() both turn away a decoded feature.
        // Decoded also keeps the body from being checked again.
        r.flags |= Decoded | NoGeometry;
        return;
    }
    decodeChecked(index, *layout);
}

bool FeatureStore::nameReached(qsizetype index) const
{
    // The mark is one past the last feature reached: at 100, feature 99 may count and feature 100
    // does not.
    if (index >= m_names.reached())
        return false;
    const Record &r = record(index);
    return !(r.flags & (Decoded | NameKnown)) && knowableNameLength(r.body, r.bodySize) != 0;
}
