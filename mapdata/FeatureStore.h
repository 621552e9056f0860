// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ByteArena.h"
#include "FeatureBody.h"
#include "FeatureGrid.h"
#include "MapRect.h"
#include "PageBlock.h"

#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

class MapFeature;
struct MapFeatureData;

// The features of one layer, in file order: a fixed record of 32 bytes each
// and their bodies, one after another in an arena. A body keeps the file's
// layout (see FeatureBody.h). While a feature is not decoded its body is the
// raw bytes from the file; decoding turns its 4-byte fields (id, colour, the
// counts, part lengths and coordinates) to the machine's byte order where
// they stand, so that decoding needs no memory of its own. Bodies are placed
// so that, decoded, their part lengths and coordinates are 4-byte aligned.
// Features are read and changed through MapFeature.
//
// For the name search, it keeps every feature's name, in feature order, one
// after another in one buffer, laid as each body comes in (its bytes are at
// hand then), so that a search runs over them at once rather than name by
// name, and never has to gather them from the bodies spread over the arena.
// A search decodes the names it reaches; rather than a write to every record
// it passes, the store keeps how far searches have reached, and a feature
// below that mark counts as having its name decoded (see nameReached()).
//
// For drawing, the store keeps a grid of the boxes (built at the first view
// asked for) and the list of the features whose drawn flag is set, so that a
// render clears the flags it set last time and visits only the features the
// grid puts near the view, in feature order, and the label pass only those
// drawn: never the whole layer.
class FeatureStore
{
public:
    struct Record
    {
        qint32 minX = 0; // the box as the file gives it
        qint32 minY = 0;
        qint32 maxX = 0;
        qint32 maxY = 0;
        uchar *body = nullptr;
        quint32 bodySize = 0;
        quint16 nameLength = 0; // declared length, once the name is known
        quint8 kind = 0;
        quint8 flags = 0;
    };
    static_assert(sizeof(Record) == 32 || sizeof(void *) != 8, "one record is 32 bytes on 64-bit machines");
    enum Flag : quint8 {
        Decoded = 1,
        NameKnown = 2,
        Drawn = 4,
        NoGeometry = 8, // decoded from a body that does not hold together
        TextCut = 16,   // given a text longer than a map file holds; cut to fit
    };

    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MapFeature;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = MapFeature;

        iterator(FeatureStore *store, qsizetype index) : m_store(store), m_index(index) {}
        MapFeature operator*() const;
        iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        friend bool operator==(const iterator &, const iterator &) = default;

    private:
        FeatureStore *m_store;
        qsizetype m_index;
    };

    FeatureStore() = default;
    ~FeatureStore();
    FeatureStore(const FeatureStore &other); // a deep copy
    FeatureStore &operator=(const FeatureStore &other);
    FeatureStore(FeatureStore &&) noexcept;
    FeatureStore &operator=(FeatureStore &&) noexcept;

    qsizetype size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // A feature is a handle into the store; it does not carry the store's
    // constness (as a pointer would not).
    MapFeature operator[](qsizetype index) const;
    MapFeature at(qsizetype index) const;
    MapFeature front() const;
    MapFeature back() const;
    iterator begin() const;
    iterator end() const;

    // A copy of the given values: raw with their body, or decoded with their
    // fields, where partCount and coordCount follow the lists given.
    void push_back(const MapFeatureData &values);
    // A deep copy of a feature of this or another store, in its state.
    void push_back(MapFeature feature);
    void clear();

    // The loader's way in: a feature with a body of `bodySize` bytes, placed
    // for the lengths `partLengthsAt` (see partLengthsOffset) and still to be
    // written at the place returned.
    uchar *appendBody(qint32 kind, const MapRect &box, quint32 bodySize, qint64 partLengthsAt)
    {
        Record head;
        head.kind = quint8(kind);
        head.minX = box.x1;
        head.minY = box.y1;
        head.maxX = box.x2;
        head.maxY = box.y2;
        head.bodySize = bodySize;
        head.body = m_bodies.allocate(bodySize, partLengthsAt);
        if (m_grid)
            m_grid.reset();
        return newRecord(head).body;
    }
    // Lays the names of the features appended since the last call, from
    // their bodies, which must be written by then.
    void layNames()
    {
        if (m_namesLaid < m_count)
            layNamesFrom(m_namesLaid);
    }
    // The loader's, after each body, while its bytes are in the cache: lays
    // the name of the one feature just appended, whose body passed
    // checkFeatureBody with a name of `nameLength` bytes; `body` is that
    // body or the bytes it was copied from.
    void layCheckedName(const uchar *body, qint64 nameLength)
    {
        Q_ASSERT(m_namesLaid + 1 == m_count);
        const qint64 used = m_namesUsed;
        if (nameLength > 16 || used + 17 > m_namesPrefaulted || m_namesLaid % namesPerMark == 0) {
            layNames();
            return;
        }
        // A checked body holds the 16 bytes: its fixed fields follow the name.
        m_namesUsed = used + layShortName(m_names.data() + used, body + 2, nameLength) + 1;
        m_namesLaid = m_count;
    }

    // The decoders (see OrvaneUtil::processFeatureName, processFeature).
    void decodeName(qsizetype index);
    void decodeInFull(qsizetype index);
    // The same for a body known to hold together, laid out as given (inline:
    // the loader decodes whole layers so).
    void decodeChecked(qsizetype index, const FeatureBodyLayout &layout)
    {
        Record &r = recordAt(index);
        // The name as decodeName finds it: the layout has its length, within
        // the body.
        if (!(r.flags & NameKnown) && layout.nameLength != 0) {
            r.nameLength = quint16(layout.nameLength);
            r.flags |= NameKnown;
        }
        decodeInPlace(r.body, layout);
        r.flags |= Decoded;
    }

    // Drawing, over the first `count` features. candidates(): in feature
    // order, every feature whose box meets the view and some whose box does
    // not. clearDrawn(): clears every drawn flag. drawnFeatures(): in feature
    // order, the features whose drawn flag is set.
    void candidates(const MapRect &view, qsizetype count, std::vector<quint32> &out);
    void clearDrawn(qsizetype count);
    void drawnFeatures(qsizetype count, std::vector<quint32> &out);

    // The names buffer: the name of every feature, each as decoding it gives
    // it (cut at its first zero byte; empty when it is empty or runs past its
    // body) and followed by a zero byte, which no name holds. A feature
    // decoded from a body that did not hold together, its name never known,
    // shows no name although the buffer holds one; a search skips it.
    // nameStart() is where a name starts (for size(), the end of the buffer);
    // it steps from the nearest mark, kept every 64 names.
    //
    // Searches reach the features in order: appendNames() moves the mark
    // namesReached() on to `upTo`, which decodes the names of the features it
    // passes as OrvaneUtil::processFeatureName would; dropNames() moves it
    // back to `from`, within the last append, and so gives back the decoding
    // of the names past it, so that a search that stops there leaves them as
    // it found them. nameReached() tells whether a feature's name is decoded
    // by the mark alone: below it, not decoded, its name not empty and
    // within its body.
    static constexpr int namesPerMark = 64;
    qsizetype namesReached() const { return m_namesReached; }
    const char *nameBuffer() const { return reinterpret_cast<const char *>(m_names.data()); }
    qint64 nameStart(qsizetype index) const;
    const std::vector<quint32> &nameMarks() const { return m_nameMarks; } // start of names 0, 64, 128, ...
    void appendNames(qsizetype upTo);
    void dropNames(qsizetype from);
    bool nameReached(qsizetype index) const;

    const Record &record(qsizetype index) const { return *std::launder(static_cast<Record *>(recordSlot(index))); }
    void setDrawn(qsizetype index, bool drawn);

private:
    // Lays a short name, the common case, at `to`: 16 bytes copied at once
    // from `name` (which must hold them) and cut, with a zero byte, at the
    // first zero among its first `length` (at most 16). Gives the length
    // laid. Each 8-byte word is tested for a zero byte at once (the lowest
    // bit that the test sets marks the first zero).
    static qint64 layShortName(uchar *to, const uchar *name, qint64 length)
    {
        std::memcpy(to, name, 16);
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 highs = 0x8080808080808080ull;
        const quint64 low = qFromLittleEndian<quint64>(to);
        const quint64 high = qFromLittleEndian<quint64>(to + 8);
        const quint64 lowZeros = (low - ones) & ~low & highs;
        const quint64 highZeros = (high - ones) & ~high & highs;
        const qint64 firstZero = lowZeros ? std::countr_zero(lowZeros) / 8 : 8 + std::countr_zero(highZeros) / 8;
        const qint64 laid = std::min(length, firstZero);
        to[laid] = 0;
        return laid;
    }

    // Records live in chunks of 4096 that never move (the first one grows to
    // that size), so that a large layer is never copied to grow.
    static constexpr int chunkBits = 12;
    static constexpr qsizetype chunkMask = (qsizetype(1) << chunkBits) - 1;

    // A record's place in its chunk. Records are made there by placement new
    // (newRecord) or copied there whole when the first chunk grows (memcpy
    // makes them anew), and reached through std::launder; a chunk is page
    // aligned, so every place suits a Record on any machine.
    void *recordSlot(qsizetype index) const
    {
        static_assert(PageBlock::pageSize % alignof(Record) == 0);
        return m_chunks[size_t(index >> chunkBits)].data() + (index & chunkMask) * qsizetype(sizeof(Record));
    }
    Record &recordAt(qsizetype index) { return const_cast<Record &>(record(index)); }
    Record &newRecord(const Record &head)
    {
        if (m_count < m_recordsEnd) // room left in the last chunk
            return *::new (recordSlot(m_count++)) Record(head);
        return newChunkRecord(head);
    }
    Record &newChunkRecord(const Record &head);
    void layNamesFrom(qsizetype from);
    void makeRoomForNames(qint64 needed);

    std::vector<PageBlock> m_chunks;
    qsizetype m_count = 0;
    qsizetype m_firstChunkCapacity = 0;
    qsizetype m_recordsEnd = 0; // records the chunks hold
    ByteArena m_bodies;
    std::unique_ptr<FeatureGrid> m_grid; // over the first m_gridCount features
    qsizetype m_gridCount = 0;
    // Every point, line or region whose drawn flag is set, and maybe some
    // whose flag was cleared since; in ascending order unless m_drawnUnsorted.
    std::vector<quint32> m_drawn;
    bool m_drawnUnsorted = false;
    // The names buffer grows eightfold when full; its pages are asked for a
    // window ahead of the names written.
    PageBlock m_names;
    qint64 m_namesUsed = 0;
    qint64 m_namesPrefaulted = 0;
    std::vector<quint32> m_nameMarks;
    qsizetype m_namesLaid = 0;
    qsizetype m_namesReached = 0;
    qsizetype m_lastAppendFrom = 0;
};
