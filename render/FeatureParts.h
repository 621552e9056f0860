// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapFeature.h"

#include <span>

// Hands each part of a line or region to `visit` as its coordinate values
// (x0, y0, x1, y1, ... in map units), in order, stopping at the first part
// that does not fit its coordinates: a feature whose declared part lengths
// run past its coordinate list (a damaged body) has those parts skipped, not
// read.
template <typename Visit>
void forEachPart(MapFeature feature, Visit visit)
{
    const std::span<const qint32> partLengths = feature.partLengths();
    const std::span<const qint32> coords = feature.coords();
    qint64 start = 0;
    for (size_t k = 0; k < partLengths.size(); ++k) { // partCount() is partLengths().size()
        const qint32 length = partLengths[k];
        if (length < 0 || start + length > qint64(coords.size()))
            return;
        visit(coords.subspan(size_t(start), size_t(length)));
        start += length;
    }
}
