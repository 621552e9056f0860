#include "FeatureStore.h"

#include "BigEndian.h"
#include "FeatureBody.h"
#include "MapFeature.h"
#include "MapFeatureData.h"
#include "MapFeatureKind.h"

#include <QtEndian>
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
    } else if (m_count >= chunkCapacity && (m_count & chunkMask) == 0) {
        m_chunks.emplace_back(chunkBytes);
        m_chunks.back().prefault(0, chunkBytes); // filled as records come
    }
    Record &r = recordAt(m_count++);
    r = head;
    return r;
}

void FeatureStore::push_back(const MapFeatureData &v)
{
    const MapRect box{v.minX, v.minY, v.maxX, v.maxY};
    if (!v.decoded) {
        const auto *raw = reinterpret_cast<const uchar *>(v.body.constData());
        uchar *body = appendBody(v.kind, box, quint32(v.body.size()), partLengthsOffset(raw, v.body.size()));
        std::memcpy(body, raw, size_t(v.body.size()));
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
    m_bodyBytes += source.bodySize;
    m_grid.reset();
    if (source.bodySize > 0)
        std::memcpy(copy.body, source.body, source.bodySize);
    copy.flags &= quint8(~Drawn);
    setDrawn(size() - 1, source.flags & Drawn);
}

void FeatureStore::clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_count = 0;
    m_firstChunkCapacity = 0;
    m_bodies.clear();
    m_grid.reset();
    m_drawn.clear();
    m_drawnUnsorted = false;
    m_names = PageBlock();
    m_namesUsed = m_namesPrefaulted = 0;
    m_nameMarks.clear();
    m_nameMarks.shrink_to_fit();
    m_namesReached = 0;
    m_bodyBytes = 0;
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
        // not hold together is shown as a feature without geometry.
        r.flags |= Decoded | NoGeometry;
        return;
    }
    decodeChecked(index, *layout);
}

void FeatureStore::decodeChecked(qsizetype index, const FeatureBodyLayout &layout)
{
    decodeName(index);
    Record &r = recordAt(index);
    decodeInPlace(r.body, layout);
    r.flags |= Decoded;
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

// Asks for the pages of `block` up to `needed` bytes, a window at a time.
void prefaultTo(const PageBlock &block, qint64 &prefaulted, qint64 needed)
{
    if (needed <= prefaulted)
        return;
    const qint64 upTo = std::min(block.size(), needed + namesPrefaultWindow);
    block.prefault(prefaulted, upTo);
    prefaulted = upTo;
}

// A block of at least `size` bytes holding the first `used` bytes of `old`.
void grow(PageBlock &block, qint64 size, qint64 used, qint64 &prefaulted)
{
    if (block.size() >= size)
        return;
    PageBlock larger(size);
    if (used > 0)
        std::memcpy(larger.data(), block.data(), size_t(used));
    block = std::move(larger);
    prefaulted = std::min(prefaulted, block.size());
}

// The bytes before the first zero byte among the first `length` (at most
// 16) of the 16 at `text`: each 8-byte word tested for a zero byte at once.
qint64 shortNameLength(const uchar *text, qint64 length)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    for (int half = 0; half < 2; ++half) {
        const quint64 word = qFromLittleEndian<quint64>(text + 8 * half);
        const quint64 zeros = (word - ones) & ~word & highs; // the lowest set bit marks the first zero
        if (zeros)
            return std::min<qint64>(length, 8 * half + std::countr_zero(zeros) / 8);
    }
    return length;
}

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
} // namespace

qint64 FeatureStore::nameStart(qsizetype index) const
{
    if (index >= m_namesReached)
        return m_namesUsed;
    const auto *names = m_names.data();
    qint64 at = m_nameMarks[size_t(index / namesPerMark)];
    for (qsizetype i = index / namesPerMark * namesPerMark; i < index; ++i)
        at = static_cast<const uchar *>(std::memchr(names + at, 0, size_t(m_namesUsed - at))) - names + 1;
    return at;
}

void FeatureStore::appendNames(qsizetype upTo)
{
    if (upTo <= m_namesReached)
        return;
    // Names lie within their bodies; each takes a zero byte more, and short
    // ones are copied 16 bytes at once.
    grow(m_names, m_bodyBytes + qint64(size()) + 16, m_namesUsed, m_namesPrefaulted);
    // Locals throughout: the bytes written would otherwise make the compiler
    // read every member again after each name.
    uchar *const names = m_names.data();
    qint64 used = m_namesUsed;
    m_lastAppendFrom = m_namesReached;
    m_lastAppendDecoded.clear();
    for (qsizetype i = m_namesReached; i < upTo;) {
        Record *records = &recordAt(i);
        const qsizetype chunkEnd = std::min(upTo, (i | chunkMask) + 1);
        for (; i < chunkEnd; ++i, ++records) {
            Record &r = *records;
            if (i % namesPerMark == 0)
                m_nameMarks.push_back(quint32(used));
            // The name as decoding it leaves it: nothing for an empty one,
            // one that runs past its body, or one never known of a body
            // decoded without holding together.
            const bool known = (r.flags & NameKnown) || (r.flags & (Decoded | NoGeometry)) == Decoded;
            const qint64 a = (known || !(r.flags & Decoded)) && r.bodySize >= 2 ? readBigEndian16(r.body) : 0;
            if (used + 17 + a > m_namesPrefaulted)
                prefaultTo(m_names, m_namesPrefaulted, used + 17 + a);
            qint64 length = 0;
            if (a <= 16 && r.bodySize >= 18) {
                // A short name, the common case: 16 bytes copied at once
                // (all within the body, whose fixed fields follow the name)
                // and cut at the first zero byte among its a.
                length = shortNameLength(r.body + 2, a);
                std::memcpy(names + used, r.body + 2, 16);
            } else if (2 + a <= r.bodySize) {
                length = cutLength(r.body + 2, a);
                std::memcpy(names + used, r.body + 2, size_t(length));
            }
            names[used + length] = 0;
            used += length + 1;
            // The name decoded as decodeName does: known when not empty and
            // within the body.
            if (!(r.flags & (Decoded | NameKnown)) && a != 0 && 2 + a <= r.bodySize) {
                r.nameLength = quint16(a);
                r.flags |= NameKnown;
                m_lastAppendDecoded.push_back(quint32(i));
            }
        }
    }
    Q_ASSERT(used <= std::numeric_limits<quint32>::max());
    m_namesUsed = used;
    m_namesReached = upTo;
}

void FeatureStore::dropNames(qsizetype from)
{
    Q_ASSERT(from >= m_lastAppendFrom);
    if (from >= m_namesReached)
        return;
    for (quint32 i : m_lastAppendDecoded) {
        Record &r = recordAt(i);
        if (qsizetype(i) >= from && !(r.flags & Decoded)) {
            r.flags &= quint8(~NameKnown);
            r.nameLength = 0;
        }
    }
    m_namesUsed = nameStart(from);
    m_nameMarks.resize(size_t((from + namesPerMark - 1) / namesPerMark));
    m_namesReached = from;
}
