// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>

// What a feature is, as the kind byte of its record stores it. A file may
// hold any other value there: such a feature is kept and written back as it
// is, but neither drawn nor labelled.
enum class MapFeatureKind : qint32 { Point = 1, Line = 2, Region = 3 };

// The kinds drawing visits.
inline bool isDrawnKind(qint32 kind)
{
    return kind >= qint32(MapFeatureKind::Point) && kind <= qint32(MapFeatureKind::Region);
}
