// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFixture.h"

// High byte first: 1000 ends in 03 E8 after six zero bytes. The unsigned copy makes the shifts
// plain bit moves for negative values too.
MapFixture &MapFixture::field8(qint64 v)
{
    const auto u = static_cast<quint64>(v);
    for (int shift = 56; shift >= 0; shift -= 8)
        m_bytes.append(char(u >> shift));
    m_ends.append(m_bytes.size());
    return *this;
}

MapFixture &MapFixture::field4(qint32 v)
{
    const auto u = static_cast<quint32>(v);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.append(char(u >> shift));
    m_ends.append(m_bytes.size());
    return *this;
}

MapFixture &MapFixture::length2(int v)
{
    m_bytes.append(char(v >> 8));
    m_bytes.append(char(v));
    m_ends.append(m_bytes.size());
    return *this;
}

MapFixture &MapFixture::byte1(int v)
{
    m_bytes.append(char(v));
    m_ends.append(m_bytes.size());
    return *this;
}

MapFixture &MapFixture::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    // An empty text adds no end, since the same offset was already recorded for the field before
    // it.
    if (!bytes.isEmpty())
        m_ends.append(m_bytes.size());
    return *this;
}

MapFixture &MapFixture::header(const Header &h)
{
    // Lengths come from the data, but layerCount is written as declared, whatever number of layers
    // is appended later.
    field8(h.leadingValue).length2(int(h.title.size())).raw(h.title);
    field8(h.unitScale).byte1(h.headerByte).field8(h.layerCount);
    field8(h.reserved[0]).field8(h.reserved[1]).field8(h.reserved[2]).field8(h.reserved[3]);
    field8(h.minX).field8(h.minY).field8(h.maxX).field8(h.maxY);
    return field8(h.scaleX).field8(h.scaleY).field8(h.unitDivisor);
}

MapFixture &MapFixture::layer(const Layer &l)
{
    length2(int(l.name.size())).raw(l.name);
    field8(l.reserved[0]).field8(l.reserved[1]).field8(l.reserved[2]).field8(l.reserved[3]);
    byte1(l.showLabels).byte1(l.visible).byte1(l.zoomLimited).byte1(l.labelZoomLimited);
    field8(l.maxZoom).field8(l.minZoom).field8(l.labelMaxZoom).field8(l.labelMinZoom);
    byte1(l.reservedByte1).field8(l.featureCount).field8(l.reserved5).byte1(l.reservedByte2);
    return *this;
}

MapFixture MapFixture::bodyFixture(const Feature &f)
{
    MapFixture b;
    const int nameLength = f.nameLength < 0 ? int(f.name.size()) : f.nameLength;
    // Pads with zero bytes or cuts, so the name fills its declared length: "road" with length 6
    // gets two zeros, with length 2 it becomes "ro".
    const QByteArray name = f.name.leftJustified(nameLength, '\0', true);
    b.length2(nameLength).raw(name).field4(f.id);
    b.length2(int(f.extraText.size())).raw(f.extraText).field4(f.color);
    // A declared count of 0 or more is written as it is, even if it contradicts the list:
    // partCount 5 with one length writes 5 and then that single length.
    b.field4(f.partCount < 0 ? qint32(f.partLengths.size()) : f.partCount);
    for (qint32 length : f.partLengths)
        b.field4(length);
    b.field4(f.coordCount < 0 ? qint32(f.coords.size()) : f.coordCount);
    for (qint32 c : f.coords)
        b.field4(c);
    return b;
}

QByteArray MapFixture::body(const Feature &f)
{
    return bodyFixture(f).m_bytes;
}

MapFixture &MapFixture::feature(const Feature &f)
{
    // The body is built apart because its size has to be written before it.
    const MapFixture b = bodyFixture(f);
    // 17 covers the kind byte and the four bounds, not the size field itself. The default feature
    // has a body of 45 bytes, so its size is 62.
    field4(qint32(17 + b.m_bytes.size()) + f.recordSizeDelta);
    byte1(f.kind).field4(f.minX).field4(f.minY).field4(f.maxX).field4(f.maxY);
    const qsizetype at = m_bytes.size();
    m_bytes.append(b.m_bytes);
    // The body's ends count from its own start and are moved to its place here. In an empty
    // fixture the body starts at 21, so its first end, 2, becomes 23.
    for (qsizetype end : b.m_ends)
        m_ends.append(at + end);
    return *this;
}
