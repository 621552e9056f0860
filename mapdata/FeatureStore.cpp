// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureStore.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "MapFeature.h"
#include "MapFeatureData.h"
#include "MapFeatureKind.h"

#include <algorithm>
#include <bit>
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
    if (this == &other)
        return *this;
    clear();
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
    const qint64 bodySize = 20 + a + b + 4 * p + 4 * c;
    Q_ASSERT(bodySize <= std::numeric_limits<quint32>::max());
    BodyWriter w(appendBody(v.kind, box, quint32(bodySize), 16 + a + b));
    w.put2(a);
    w.putBytes(v.name.constData(), std::min<qint64>(v.name.size(), a));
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
    r.flags |= Decoded | NameKnown;
    if (v.name.size() > maxText || v.nameLength > maxText || v.extraText.size() > maxText)
        r.flags |= TextCut;
    setDrawn(size() - 1, v.drawn != 0);
}

void FeatureStore::push_back(MapFeature feature)
{
    const Record source = feature.store()->record(feature.index());
    Record &copy = newRecord(source);
    copy.body = m_bodies.allocate(source.bodySize, partLengthsOffset(source.body, source.bodySize));
    m_grid.reset();
    if (source.bodySize > 0)
        std::memcpy(copy.body, source.body, source.bodySize);
    layNames();
    // A name the source knows by its searches' mark is known here for good.
    if (feature.store()->nameReached(feature.index()))
        decodeName(size() - 1);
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
    m_grid.reset();
    m_drawn.clear();
    m_drawnUnsorted = false;
    m_names = PageBlock();
    m_namesUsed = m_namesPrefaulted = 0;
    m_nameMarks.clear();
    m_nameMarks.shrink_to_fit();
    m_namesLaid = m_namesReached = m_lastAppendFrom = 0;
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
    if (r.flags & Decoded)
        return;
    const auto layout = checkFeatureBody(r.body, r.bodySize);
    if (!layout) {
        // Bodies from the loader are checked already; anything else that does
        // not hold together is shown as a feature without geometry, keeping
        // the name a search decoded.
        if (nameReached(index))
            decodeName(index);
        r.flags |= Decoded | NoGeometry;
        return;
    }
    decodeChecked(index, *layout);
}

void FeatureStore::setDrawn(qsizetype index, bool drawn)
{
    Record &r = recordAt(index);
    if (!drawn) {
        r.flags &= quint8(~Drawn);
        return;
    }
    if (r.flags & Drawn)
        return;
    r.flags |= Drawn;
    // Only kinds that drawing visits: the flag of any other stays as it is.
    if (isDrawnKind(r.kind)) {
        m_drawnUnsorted |= !m_drawn.empty() && m_drawn.back() >= quint32(index);
        m_drawn.push_back(quint32(index));
    }
}

void FeatureStore::candidates(const MapRect &view, qsizetype count, std::vector<quint32> &out)
{
    if (!m_grid || m_gridCount != count) {
        m_grid = std::make_unique<FeatureGrid>(*this, count);
        m_gridCount = count;
    }
    m_grid->candidates(view, out);
}

void FeatureStore::clearDrawn(qsizetype count)
{
    // Features past `count` are not drawn by this render; they keep theirs.
    std::erase_if(m_drawn, [&](quint32 i) {
        if (qsizetype(i) >= count)
            return false;
        recordAt(i).flags &= quint8(~Drawn);
        return true;
    });
}

void FeatureStore::drawnFeatures(qsizetype count, std::vector<quint32> &out)
{
    if (m_drawnUnsorted) {
        std::sort(m_drawn.begin(), m_drawn.end());
        m_drawn.erase(std::unique(m_drawn.begin(), m_drawn.end()), m_drawn.end());
        m_drawnUnsorted = false;
    }
    std::erase_if(m_drawn, [&](quint32 i) { return !(record(i).flags & Drawn); });
    out.clear();
    for (quint32 i : m_drawn) {
        if (qsizetype(i) >= count)
            break;
        out.push_back(i);
    }
}

namespace {
constexpr qint64 namesPrefaultWindow = 256 * 1024;
constexpr qint64 namesFirstSize = 4096;
// Pages are given as names are written, so a block far larger than its names
// costs nothing; growing fast keeps the copies few.
constexpr qint64 namesGrowth = 8;

// The bytes before the first zero byte.
qint64 cutLength(const uchar *text, qint64 length)
{
    if (length > 16) {
        const void *zero = std::memchr(text, 0, size_t(length));
        return zero ? static_cast<const uchar *>(zero) - text : length;
    }
    for (qint64 k = 0; k < length; ++k)
        if (text[k] == 0)
            return k;
    return length;
}

// The declared name length of a body, when decoding the name would find it:
// not empty and within the body; else 0.
qint64 knowableNameLength(const FeatureStore::Record &r)
{
    if (r.bodySize < 2)
        return 0;
    const qint64 a = readBigEndian16(r.body);
    return 2 + a <= r.bodySize ? a : 0;
}
} // namespace

qint64 FeatureStore::nameStart(qsizetype index) const
{
    if (index >= m_namesLaid)
        return m_namesUsed;
    const auto *names = m_names.data();
    qint64 at = m_nameMarks[size_t(index / namesPerMark)];
    for (qsizetype i = index / namesPerMark * namesPerMark; i < index; ++i)
        at = static_cast<const uchar *>(std::memchr(names + at, 0, size_t(m_namesUsed - at))) - names + 1;
    return at;
}

void FeatureStore::layNamesFrom(qsizetype from)
{
    for (qsizetype i = from; i < m_count; ++i) {
        // Locals: every byte written would otherwise make the compiler read
        // the members again.
        const Record &r = record(i);
        const qint64 a = knowableNameLength(r);
        const qint64 used = m_namesUsed;
        // Short names are copied 16 bytes at once, and each takes a zero byte.
        if (used + 17 + a > m_namesPrefaulted)
            makeRoomForNames(used + 17 + a);
        if (i % namesPerMark == 0)
            m_nameMarks.push_back(quint32(used));
        uchar *const at = m_names.data() + used;
        qint64 length = 0;
        if (a <= 16 && r.bodySize >= 18) {
            // All 16 bytes within the body, whose fixed fields follow the name.
            length = layShortName(at, r.body + 2, a);
        } else {
            if (a > 0) {
                length = cutLength(r.body + 2, a);
                std::memcpy(at, r.body + 2, size_t(length));
            }
            at[length] = 0;
        }
        m_namesUsed = used + length + 1;
    }
    Q_ASSERT(m_namesUsed <= std::numeric_limits<quint32>::max());
    m_namesLaid = m_count;
}

// At least `needed` bytes of the names buffer asked for: when full it grows,
// its pages asked for before the names are copied over, and a window ahead of
// the names written.
void FeatureStore::makeRoomForNames(qint64 needed)
{
    if (needed > m_names.size()) {
        PageBlock larger(std::max({needed, namesGrowth * m_names.size(), namesFirstSize}));
        larger.prefault(0, m_namesUsed);
        if (m_namesUsed > 0)
            std::memcpy(larger.data(), m_names.data(), size_t(m_namesUsed));
        m_names = std::move(larger);
        m_namesPrefaulted = m_namesUsed;
    }
    const qint64 upTo = std::min(m_names.size(), needed + namesPrefaultWindow);
    m_names.prefault(m_namesPrefaulted, upTo);
    m_namesPrefaulted = upTo;
}

bool FeatureStore::nameReached(qsizetype index) const
{
    if (index >= m_namesReached)
        return false;
    const Record &r = record(index);
    return !(r.flags & (Decoded | NameKnown)) && knowableNameLength(r) != 0;
}

void FeatureStore::appendNames(qsizetype upTo)
{
    layNames();
    upTo = std::min(upTo, size());
    if (upTo <= m_namesReached)
        return;
    m_lastAppendFrom = m_namesReached;
    m_namesReached = upTo;
}

void FeatureStore::dropNames(qsizetype from)
{
    Q_ASSERT(from >= m_lastAppendFrom);
    m_namesReached = std::min(m_namesReached, from);
}
