// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Builds .mapdata bytes field by field, straight from the file layout and
// independent of MapWriter, so that the writer and the loader cannot share a
// mistake. Every field end is recorded, for tests that cut a file short at
// each field boundary.
class MapFixture
{
public:
    struct Header
    {
        QByteArray title = "fixture";
        qint64 leadingValue = 7;
        qint64 unitScale = 1000;
        int headerByte = 0x5a;
        qint64 layerCount = 1;
        qint64 minX = 1000, minY = 2000, maxX = 11000, maxY = 12000;
        qint64 scaleX = 2, scaleY = 3;
        qint64 unitDivisor = 10;
        qint64 reserved[4] = {101, 102, 103, 104}; // distinct, so a misread field shows
    };
    struct Layer
    {
        QByteArray name = "layer";
        int showLabels = 1, visible = 1, zoomLimited = 0, labelZoomLimited = 0;
        qint64 maxZoom = 0, minZoom = 0, labelMaxZoom = 0, labelMinZoom = 0;
        qint64 featureCount = 1;
        qint64 reserved[4] = {11, 12, 13, 14}; // distinct, so a misread field shows
        int reservedByte1 = 0x21;
        qint64 reserved5 = 15;
        int reservedByte2 = 0x22;
    };
    struct Feature
    {
        int kind = 2;
        qint32 minX = 1, minY = 2, maxX = 3, maxY = 4;
        QByteArray name = "road";
        int nameLength = -1; // declared length; -1: the name's size
        qint32 id = 42;
        QByteArray extraText = "x";
        qint32 color = 0x123456;
        QList<qint32> partLengths = {4};
        qint32 partCount = -1;   // declared; -1: partLengths' size
        QList<qint32> coords = {10, 20, 30, 40};
        qint32 coordCount = -1;  // declared; -1: coords' size
        qint32 recordSizeDelta = 0; // added to the true recordSize
    };

    MapFixture &field8(qint64 v);
    MapFixture &field4(qint32 v);
    MapFixture &length2(int v);
    MapFixture &byte1(int v);
    MapFixture &raw(const QByteArray &bytes);

    MapFixture &header(const Header &h);
    MapFixture &layer(const Layer &l);
    MapFixture &feature(const Feature &f);
    static QByteArray body(const Feature &f); // the body alone

    const QByteArray &bytes() const { return m_bytes; }
    const QList<qsizetype> &fieldEnds() const { return m_ends; }

private:
    static MapFixture bodyFixture(const Feature &f);

    QByteArray m_bytes;
    QList<qsizetype> m_ends;
};
