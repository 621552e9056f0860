// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ByteArena.h"
#include "FeatureBody.h"
#include "FeatureDrawing.h"
#include "FeatureNames.h"
#include "MapFeatureKind.h"
#include "MapRect.h"
#include "PageBlock.h"

#include <QtGlobal>
#include <iterator>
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
// Beside them the store keeps their names laid end to end for the name
// search (FeatureNames: laid as the loader reads the bodies, the rest when
// names() hands them out) and what drawing keeps over them (FeatureDrawing).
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
        m_drawing.forgetGrid();
        return newRecord(head).body;
    }
    // Lays the names of the features appended since the last call, from
    // their bodies, which must be written by then.
    void layNames()
    {
        if (m_names.laid() < m_count)
            m_names.layFrom(*this);
    }
    // The loader's, after each body, while its bytes are in the cache: lays
    // the name of the one feature just appended, whose body passed
    // checkFeatureBody with a name of `nameLength` bytes; `body` is that
    // body or the bytes it was copied from.
    void layCheckedName(const uchar *body, qint64 nameLength)
    {
        Q_ASSERT(m_names.laid() + 1 == m_count);
        if (!m_names.layCheckedShort(body, nameLength))
            layNames();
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

    // Drawing, over the first `count` features (see FeatureDrawing).
    void candidates(const MapRect &view, qsizetype count, std::vector<quint32> &out)
    {
        m_drawing.candidates(*this, view, count, out);
    }
    void clearDrawn(qsizetype count) { m_drawing.clearDrawn(*this, count); }
    void drawnFeatures(qsizetype count, std::vector<quint32> &out) { m_drawing.drawnFeatures(*this, count, out); }

    // The names buffer, every feature's name laid.
    FeatureNames &names()
    {
        layNames();
        return m_names;
    }
    // Whether a feature's name is decoded by the names buffer's reached mark
    // alone: below it, not decoded, its name not empty and within its body.
    bool nameReached(qsizetype index) const;

    const Record &record(qsizetype index) const { return *std::launder(static_cast<Record *>(recordSlot(index))); }
    void setDrawn(qsizetype index, bool drawn)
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
        if (isDrawnKind(r.kind))
            m_drawing.noteDrawn(quint32(index));
    }

private:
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

    std::vector<PageBlock> m_chunks;
    qsizetype m_count = 0;
    qsizetype m_firstChunkCapacity = 0;
    qsizetype m_recordsEnd = 0; // records the chunks hold
    ByteArena m_bodies;
    FeatureNames m_names;
    FeatureDrawing m_drawing;
};
