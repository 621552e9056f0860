// SPDX-License-Identifier: GPL-3.0-or-later
#include "FeatureDrawing.h"

#include "FeatureStore.h"

#include <algorithm>

// Remembers between renders which features were drawn and a grid for finding those near a view.
// The grid is built on demand by candidates(), while noteDrawn() gathers indices that clearDrawn()
// and drawnFeatures() later work through.
void FeatureDrawing::clear()
{
    m_grid.reset();
    m_drawn.clear();
    m_drawnUnsorted = false;
}

void FeatureDrawing::candidates(const FeatureStore &features, const MapRect &view, qsizetype count,
                                std::vector<quint32> &out)
{
    // A grid covers exactly the count it was built with, so another count needs a new one.
    if (!m_grid || m_gridCount != count) {
        m_grid = std::make_unique<FeatureGrid>(features, count);
        m_gridCount = count;
    }
    m_grid->candidates(view, out);
}

void FeatureDrawing::clearDrawn(FeatureStore &features, qsizetype count)
{
    // Features past `count` are not drawn by this render; they keep theirs.
    std::erase_if(m_drawn, [&](quint32 i) {
        if (qsizetype(i) >= count)
            return false;
        features.setDrawn(i, false);
        return true;
    });
}

void FeatureDrawing::drawnFeatures(const FeatureStore &features, qsizetype count, std::vector<quint32> &out)
{
    // A feature noted twice is listed twice; sorting brings the copies together for unique().
    if (m_drawnUnsorted) {
        std::sort(m_drawn.begin(), m_drawn.end());
        m_drawn.erase(std::unique(m_drawn.begin(), m_drawn.end()), m_drawn.end());
        m_drawnUnsorted = false;
    }
    std::erase_if(m_drawn, [&](quint32 i) { return !(features.record(i).flags & FeatureStore::Drawn); });
    out.clear();
    for (quint32 i : m_drawn) {
        // The list is ascending here, so the rest lie past `count` too; they stay in m_drawn.
        if (qsizetype(i) >= count)
            break;
        out.push_back(i);
    }
}
