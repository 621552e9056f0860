// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapFeatureKind.h"

#include <QByteArray>
#include <QList>

// A feature's fields as plain values that own their texts and arrays: what
// code that makes features fills in (the converter, the sample map, a shown
// track, tests) before a layer's store takes a copy, and what a stored
// feature gives back as a deep copy (MapFeature::values). Its states are a
// stored feature's:
//   1 raw:        decoded false, body held, nameLength 0
//   2 name known: decoded false, body held, name and nameLength valid
//   3 decoded:    decoded true, every field valid, body empty
// Coordinates are map units of 10^-7 degree.
struct MapFeatureData
{
    // A decoded feature (state 3) of one kind and colour; each part a list of
    // x, y values. Its counts and box follow from the parts.
    static MapFeatureData decodedFeature(MapFeatureKind kind, qint32 color, const QList<QList<qint32>> &parts);
    // The same from parts of (longitude, latitude) pairs in degrees, each
    // rounded to the nearest map unit; the degrees must lie within the units'
    // 32-bit range.
    static MapFeatureData decodedFeatureInDegrees(MapFeatureKind kind, qint32 color,
                                                  const QList<QList<double>> &parts);

    // The geometry of a decoded feature: parts of partLengths values each
    // over coords, their counts, and the box around the points of coords
    // (all zero without a point). Marks the feature decoded.
    void setGeometry(QList<qint32> newPartLengths, QList<qint32> newCoords);
    // The name and its declared length.
    void setName(const QByteArray &gbk)
    {
        name = gbk;
        nameLength = qint32(gbk.size());
    }

    qint32 id = 0;
    QByteArray extraText;   // raw GBK, cut at its first zero byte
    qint32 nameLength = 0;  // declared byte length; 0 = name not decoded yet
    QByteArray name;        // raw GBK, cut at its first zero byte
    qint32 color = 0;       // 0xRRGGBB; 0xFF000000 marks an outline-only region
    qint32 kind = 0;        // a MapFeatureKind, or any other byte a file holds
    qint32 partCount = 0;
    QList<qint32> partLengths; // coordinate values per part (two per point)
    qint32 coordCount = 0;
    QList<qint32> coords;      // x0, y0, x1, y1, ...
    qint32 drawn = 0;          // box met the view in the last render
    QByteArray body;           // raw body while not decoded
    bool decoded = false;
    qint32 minX = 0;
    qint32 minY = 0;
    qint32 maxX = 0;
    qint32 maxY = 0;
};
