// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

class OrvaneData;
struct MapFeatureData;
struct MapLayer;

// Writes a store's header, layers and features as a .mapdata file, the exact
// layout the loader reads. Features that are not decoded are written from
// their raw body; decoded ones are encoded from their fields. 8-byte fields
// are written with the sign of their 32-bit value in the upper four bytes.
class MapWriter
{
public:
    static bool write(const OrvaneData &data, const QString &path, QString *error = nullptr);
    // Empty when the store cannot be encoded; *error then says why.
    static QByteArray encode(const OrvaneData &data, QString *error = nullptr);

    // The same file in pieces, each appended to `out`, for a writer that
    // holds its features elsewhere: the header announcing `layerCount`
    // layers (the store's own layers are not written), a layer's head
    // announcing `featureCount` features, and the record of one decoded
    // feature, texts cut at their first zero byte as a store keeps them.
    static bool appendHeader(QByteArray &out, const OrvaneData &header, qint32 layerCount, QString *error);
    static bool appendLayerHead(QByteArray &out, const MapLayer &layer, qint32 featureCount, QString *error);
    static bool appendFeature(QByteArray &out, const MapFeatureData &decoded, QString *error);
};
