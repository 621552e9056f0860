// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionDrawingBudget.h"

#include <algorithm>

QPolygon withinRegionBudget(QPolygon points)
{
    if (points.size() <= regionPartBudget)
        return points;
    // The last point stays even when it repeats: the painter leaves out the
    // last pixel of an outline that ends in a zero-length edge.
    points.erase(std::unique(points.begin(), points.end() - 1), points.end() - 1);
    const qsizetype count = points.size();
    if (count <= regionPartBudget)
        return points;
    QPolygon kept(static_cast<int>(regionPartBudget));
    // In 64 bits: the product passes 2^31 (a qsizetype is 32 bits wide on
    // 32-bit machines).
    for (qsizetype i = 0; i < regionPartBudget; ++i)
        kept[int(i)] = points[int(qint64(i) * (count - 1) / (regionPartBudget - 1))];
    return kept;
}
