// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapRect.h"

#include <QtGlobal>
#include <vector>

class FeatureStore;

// A grid of cells over the boxes of a layer's features, so that a view finds
// the features that may meet it without testing every box. Each feature
// stands in the cell of its box's lower left corner, provided the box is no
// wider and no higher than a cell; a box that is larger, inverted (min above
// max) or beyond the grid stands in a list that every query returns. Cells
// are sized so that few boxes are larger, at least the 99th percentile of the
// widths and of the heights, and hold about eight boxes each; the grid spans
// the corners of the boxes that fit a cell.
class FeatureGrid
{
public:
    // Over the first `count` features of the store.
    FeatureGrid(const FeatureStore &features, qsizetype count);

    // The indices, in feature order, of every feature whose box meets the
    // rectangle (inclusive map units), with some whose box does not.
    void candidates(const MapRect &view, std::vector<quint32> &out) const;

private:
    qint64 m_originX = 0; // lower left corner of cell (0, 0)
    qint64 m_originY = 0;
    qint64 m_cellWidth = 1;
    qint64 m_cellHeight = 1;
    qint64 m_columns = 0;
    qint64 m_rows = 0;
    std::vector<quint32> m_cellStart; // where each cell's features start in m_cellFeatures
    std::vector<quint32> m_cellFeatures; // in feature order within each cell
    std::vector<quint32> m_alwaysTested; // in feature order
};
