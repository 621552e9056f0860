// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FeatureStore.h"
#include "MapFeatureKind.h"
#include "MapRect.h"

#include <QByteArrayView>
#include <span>

struct MapFeatureData;

// One feature of a layer, read through its store. Its record head (kind and
// box) is always valid; the rest is in one of three states:
//   1 raw:        decoded() false, body() holds the raw bytes, nameLength() 0
//   2 name known: decoded() false, body() held, name() and nameLength() valid
//   3 decoded:    decoded() true, every field valid, body() empty
// A feature with an empty name stays in state 1 until it is decoded.
// Coordinates are map units of 10^-7 degree. A MapFeature is a small handle
// (store and index), valid while its store lives; views it returns (texts,
// lists) are valid while the store holds its features.
class MapFeature
{
public:
    MapFeature() = default;
    MapFeature(FeatureStore *store, qsizetype index) : m_store(store), m_index(index) {}

    qint32 kind() const { return record().kind; } // a MapFeatureKind, or any other byte the file holds
    qint32 minX() const { return record().minX; }
    qint32 minY() const { return record().minY; }
    qint32 maxX() const { return record().maxX; }
    qint32 maxY() const { return record().maxY; }
    MapRect box() const { return {minX(), minY(), maxX(), maxY()}; }

    bool decoded() const { return record().flags & FeatureStore::Decoded; }
    // 1 when the box met the view in the last render of the layer, else 0.
    qint32 drawn() const { return (record().flags & FeatureStore::Drawn) ? 1 : 0; }
    void setDrawn(qint32 drawn) const { m_store->setDrawn(m_index, drawn != 0); }

    qint32 nameLength() const; // declared byte length; 0 = not known yet
    QByteArrayView name() const; // raw GBK, cut at its first zero byte
    qint32 id() const;
    QByteArrayView extraText() const; // raw GBK, cut at its first zero byte
    qint32 color() const; // 0xRRGGBB; 0xFF000000 marks an outline-only region
    qint32 partCount() const;
    std::span<const qint32> partLengths() const; // coordinate values per part
    qint32 coordCount() const;
    std::span<const qint32> coords() const; // x0, y0, x1, y1, ...
    // Coordinates to change in place (tools and tests that move a shape).
    std::span<qint32> editCoords() const;
    QByteArrayView body() const; // the raw body while not decoded, else empty

    MapFeatureData values() const; // a deep copy of every field

    FeatureStore *store() const { return m_store; }
    qsizetype index() const { return m_index; }

private:
    const FeatureStore::Record &record() const { return m_store->record(m_index); }

    FeatureStore *m_store = nullptr;
    qsizetype m_index = 0;
};
