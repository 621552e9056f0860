// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class OrvaneData;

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
};
