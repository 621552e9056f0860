// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureGrid.h"

#include "FeatureStore.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr qint64 featuresPerCell = 8;
constexpr qint64 mostCells = qint64(1) << 22;

// The value below which `share` of the values lie (they are reordered).
qint64 percentile(std::vector<qint64> &values, double share)
{
    if (values.empty())
        return 1;
    const auto at = values.begin() + qint64(double(values.size() - 1) * share);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// Floor division: the cell of a coordinate left of the origin is negative.
qint64 cellOf(qint64 value, qint64 origin, qint64 size)
{
    const qint64 d = value - origin;
    return d >= 0 ? d / size : -((-d + size - 1) / size);
}
} // namespace

FeatureGrid::FeatureGrid(const FeatureStore &features, qsizetype count)
{
    // Cells at least as large as most boxes.
    std::vector<qint64> widths, heights;
    for (qsizetype i = 0; i < count; ++i) {
        const FeatureStore::Record &r = features.record(i);
        if (r.minX <= r.maxX && r.minY <= r.maxY) {
            widths.push_back(qint64(r.maxX) - r.minX);
            heights.push_back(qint64(r.maxY) - r.minY);
        }
    }
    m_cellWidth = std::max<qint64>(percentile(widths, 0.99), 1);
    m_cellHeight = std::max<qint64>(percentile(heights, 0.99), 1);
    // The grid spans the corners of the boxes that fit a cell: a few huge
    // boxes do not stretch it.
    qint64 minX = 0, minY = 0, maxX = -1, maxY = -1, fitting = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const FeatureStore::Record &r = features.record(i);
        if (r.minX > r.maxX || r.minY > r.maxY || qint64(r.maxX) - r.minX > m_cellWidth
            || qint64(r.maxY) - r.minY > m_cellHeight)
            continue;
        if (fitting++ == 0) {
            minX = maxX = r.minX;
            minY = maxY = r.minY;
        }
        minX = std::min<qint64>(minX, r.minX), maxX = std::max<qint64>(maxX, r.minX);
        minY = std::min<qint64>(minY, r.minY), maxY = std::max<qint64>(maxY, r.minY);
    }
    if (fitting > 0) {
        // About eight boxes to a cell where that makes cells larger.
        const qint64 extentWidth = maxX - minX + 1;
        const qint64 extentHeight = maxY - minY + 1;
        const qint64 cells = std::clamp<qint64>(fitting / featuresPerCell, 1, mostCells);
        const auto side = qint64(std::ceil(std::sqrt(double(extentWidth) * double(extentHeight) / double(cells))));
        m_cellWidth = std::max(m_cellWidth, std::min(side, extentWidth));
        m_cellHeight = std::max(m_cellHeight, std::min(side, extentHeight));
        m_originX = minX;
        m_originY = minY;
        m_columns = std::clamp<qint64>((extentWidth + m_cellWidth - 1) / m_cellWidth, 1, mostCells);
        m_rows = std::clamp<qint64>((extentHeight + m_cellHeight - 1) / m_cellHeight, 1, mostCells / m_columns);
    }

    // Features counted per cell, then placed in feature order.
    auto cellIndex = [&](const FeatureStore::Record &r) -> qint64 {
        if (r.minX > r.maxX || r.minY > r.maxY || qint64(r.maxX) - r.minX > m_cellWidth
            || qint64(r.maxY) - r.minY > m_cellHeight)
            return -1;
        const qint64 column = cellOf(r.minX, m_originX, m_cellWidth);
        const qint64 row = cellOf(r.minY, m_originY, m_cellHeight);
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
            return -1;
        return row * m_columns + column;
    };
    m_cellStart.assign(size_t(m_columns * m_rows + 1), 0);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cell = cellIndex(features.record(i));
        if (cell >= 0)
            ++m_cellStart[size_t(cell + 1)];
        else
            m_alwaysTested.push_back(quint32(i));
    }
    for (size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellFeatures.resize(m_cellStart.back());
    std::vector<quint32> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cell = cellIndex(features.record(i));
        if (cell >= 0)
            m_cellFeatures[next[size_t(cell)]++] = quint32(i);
    }
}

void FeatureGrid::candidates(const MapRect &view, std::vector<quint32> &out) const
{
    out.assign(m_alwaysTested.begin(), m_alwaysTested.end());
    if (view.x1 > view.x2 || view.y1 > view.y2 || m_columns == 0)
        return;
    // A box that meets the view has its corner at most one cell left of and
    // below the view.
    const qint64 firstColumn = std::max<qint64>(cellOf(qint64(view.x1) - m_cellWidth, m_originX, m_cellWidth), 0);
    const qint64 lastColumn = std::min<qint64>(cellOf(view.x2, m_originX, m_cellWidth), m_columns - 1);
    const qint64 firstRow = std::max<qint64>(cellOf(qint64(view.y1) - m_cellHeight, m_originY, m_cellHeight), 0);
    const qint64 lastRow = std::min<qint64>(cellOf(view.y2, m_originY, m_cellHeight), m_rows - 1);
    if (firstColumn > lastColumn)
        return; // beside the grid
    // Gathering and sorting most of the layer (a view of nearly the whole
    // map) costs more than testing every box: past a quarter of the
    // features, and for the whole grid, every feature, in order without
    // sorting.
    qint64 gathered = 0;
    for (qint64 row = firstRow; row <= lastRow; ++row)
        gathered += qint64(m_cellStart[size_t(row * m_columns + lastColumn + 1)])
            - m_cellStart[size_t(row * m_columns + firstColumn)];
    if (gathered * 4 > qint64(m_cellFeatures.size())) {
        out.resize(m_cellFeatures.size() + m_alwaysTested.size());
        std::iota(out.begin(), out.end(), quint32(0));
        return;
    }
    // The cells of a row stand one after another: one run per row.
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        const qint64 rowStart = row * m_columns;
        out.insert(out.end(), m_cellFeatures.begin() + m_cellStart[size_t(rowStart + firstColumn)],
                   m_cellFeatures.begin() + m_cellStart[size_t(rowStart + lastColumn + 1)]);
    }
    std::sort(out.begin(), out.end());
}
