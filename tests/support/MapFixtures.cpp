/*
 * Builds small map files in memory, byte by byte and big-endian, and writes them to disk. The put
 * functions append one field each to a shared buffer, so the order of the calls is the file
 * layout. A full map is the head, the remaining header fields, then the layers, the first of which
 * carries one region; the head alone makes a file that stops after the title.
 */
#include "MapFixtures.h"

#include <QFile>
#include <QtEndian>

namespace {
void put8(QByteArray &out, qint32 value) // 8-byte field: the sign in the upper half
{
    // The result equals a 64-bit two's complement number: -5 becomes seven bytes FF and then FB.
    const qint32 high = value < 0 ? -1 : 0;
    char b[8];
    qToBigEndian(high, b);
    qToBigEndian(value, b + 4);
    out.append(b, 8);
}

void put4(QByteArray &out, qint32 value)
{
    char b[4];
    qToBigEndian(value, b);
    out.append(b, 4);
}

void put2(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xff));
    out.append(char(value & 0xff));
}

void putText(QByteArray &out, const QByteArray &text)
{
    // The length counts bytes, not characters, and has 16 bits, so a text may have at most 65535
    // bytes.
    put2(out, int(text.size()));
    out.append(text);
}

QByteArray head(const QByteArray &title)
{
    QByteArray out;
    put8(out, 0); // leadingValue
    putText(out, title);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
// One region over the south-west quarter of the map, filled blue.
QByteArray regionRecord()
{
    const qint32 x1 = 1160000000, y1 = 390000000, x2 = 1165000000, y2 = 395000000;
    QByteArray body;
    putText(body, "area");
    put4(body, 1);          // id
    putText(body, "");      // extraText
    put4(body, 0x3366cc);   // color
    put4(body, 1);          // partCount
    put4(body, 8);          // values in the part: four corners
    put4(body, 8);          // coordCount
    // The corners run round the rectangle, and the first is not repeated at the end.
    for (qint32 v : {x1, y1, x2, y1, x2, y2, x1, y2})
        put4(body, v);
    QByteArray record;
    // 17 is the kind byte plus four bounds of 4 bytes; the size field does not count itself. The
    // body here has 60 bytes, so 77 is written.
    put4(record, qint32(17 + body.size()));
    record.append(char(3)); // region
    for (qint32 v : {x1, y1, x2, y2})
        put4(record, v);
    return record + body;
}
} // namespace

QByteArray tinyMapBytes(const QByteArray &gbkTitle, int layers)
{
    QByteArray out = head(gbkTitle);
    put8(out, 10000000); // unitScale
    out.append(char(0)); // headerByte
    put8(out, layers);
    for (int i = 0; i < 4; ++i)
        put8(out, 0); // reserved1..4
    put8(out, 1160000000); // minX
    put8(out, 390000000);  // minY
    put8(out, 1170000000); // maxX
    put8(out, 400000000);  // maxY
    put8(out, 1000);       // scaleX
    put8(out, 1000);       // scaleY
    put8(out, 1);          // unitDivisor
    // Just layer 0 declares and holds a feature. With layers at 0 the file ends after the header.
    for (int i = 0; i < layers; ++i) {
        putText(out, QByteArray("layer") + QByteArray::number(i));
        for (int r = 0; r < 4; ++r)
            put8(out, 0);
        out.append(char(1)); // showLabels
        out.append(char(1)); // visible
        out.append(char(0)); // zoomLimited
        out.append(char(0)); // labelZoomLimited
        for (int z = 0; z < 4; ++z)
            put8(out, 0); // zoom bounds
        out.append(char(0));
        const bool withRegion = i == 0;
        put8(out, withRegion ? 1 : 0); // featureCount
        put8(out, 0);                  // reserved5
        out.append(char(0));
        if (withRegion)
            out.append(regionRecord());
    }
    return out;
}

bool writeTinyMap(const QString &path, const QByteArray &gbkTitle, int layers)
{
    return writeFile(path, tinyMapBytes(gbkTitle, layers));
}

bool writeMapHeadOnly(const QString &path, const QByteArray &gbkTitle)
{
    return writeFile(path, head(gbkTitle));
}
