// SPDX-License-Identifier: GPL-3.0-or-later
#include "TinyMaps.h"

#include "MapFixture.h"

#include <QFile>

namespace {
// Builds small map files in memory and writes them out. The header and each layer are filled in as
// plain structs and handed to a MapFixture in order, a layer's feature right after its layer; the
// gathered bytes then go to disk in one write. Success means that the file opened and took the
// full byte count, so a short write returns false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One region over the south-west quarter of the map, filled blue.
MapFixture::Feature region()
{
    const qint32 x1 = 1160000000, y1 = 390000000, x2 = 1165000000, y2 = 395000000;
    MapFixture::Feature f;
    f.kind = 3;
    f.minX = x1;
    f.minY = y1;
    f.maxX = x2;
    f.maxY = y2;
    f.name = "area";
    f.id = 1;
    f.extraText = "";
    f.color = 0x3366cc;
    f.partLengths = {8}; // values in the part: four corners
    // Four x, y pairs going round the rectangle, the first corner not repeated. partLengths counts
    // values, not corners, so it changes with this list.
    f.coords = {x1, y1, x2, y1, x2, y2, x1, y2};
    return f;
}
} // namespace

QByteArray tinyMapBytes(const QByteArray &gbkTitle, int layers)
{
    MapFixture::Header h;
    h.title = gbkTitle;
    h.leadingValue = 0;
    h.unitScale = 10000000;
    h.headerByte = 0;
    h.layerCount = layers;
    h.reserved[0] = h.reserved[1] = h.reserved[2] = h.reserved[3] = 0;
    // Degrees times 10,000,000: 1160000000 is 116.0. The rectangle of region() ends at 1165000000,
    // or 116.5, halfway across.
    h.minX = 1160000000;
    h.minY = 390000000;
    h.maxX = 1170000000;
    h.maxY = 400000000;
    h.scaleX = 1000;
    h.scaleY = 1000;
    h.unitDivisor = 1;
    MapFixture map;
    map.header(h);
    for (int i = 0; i < layers; ++i) {
        MapFixture::Layer l;
        l.name = QByteArray("layer") + QByteArray::number(i);
        l.reserved[0] = l.reserved[1] = l.reserved[2] = l.reserved[3] = 0;
        l.showLabels = 1;
        l.visible = 1;
        l.zoomLimited = 0;
        l.labelZoomLimited = 0;
        l.reservedByte1 = 0;
        l.reserved5 = 0;
        l.reservedByte2 = 0;
        const bool withRegion = i == 0;
        // Must match the feature() calls made after layer(): one for layer 0, none for the rest.
        l.featureCount = withRegion ? 1 : 0;
        map.layer(l);
        if (withRegion)
            map.feature(region());
    }
    return map.bytes();
}

bool writeTinyMap(const QString &path, const QByteArray &gbkTitle, int layers)
{
    return writeFile(path, tinyMapBytes(gbkTitle, layers));
}

bool writeMapHeadOnly(const QString &path, const QByteArray &gbkTitle)
{
    MapFixture head;
    head.field8(0).length2(int(gbkTitle.size())).raw(gbkTitle); // leadingValue, title
    return writeFile(path, head.bytes());
}
