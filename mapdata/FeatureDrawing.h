// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FeatureGrid.h"
#include "MapRect.h"

#include <QtGlobal>
#include <memory>
#include <vector>

class FeatureStore;

// What drawing keeps over a store's features: a grid of their boxes (built
// at the first view asked for, dropped when features come or go) and the
// list of the features whose drawn flag is set, so that a render clears the
// flags it set last time and visits only the features the grid puts near
// the view, in feature order, and the label pass only those drawn: never the
// whole layer. The flag itself is a bit of each record, read with its box.
class FeatureDrawing
{
public:
    // The store's features changed: the grid is built anew when next asked.
    void forgetGrid()
    {
        if (m_grid)
            m_grid.reset();
    }
    void clear();
    // The drawn flag of a feature of a kind that drawing visits was set.
    void noteDrawn(quint32 index)
    {
        m_drawnUnsorted |= !m_drawn.empty() && m_drawn.back() >= index;
        m_drawn.push_back(index);
    }

    // Over the first `count` features. candidates(): in feature order, every
    // feature whose box meets the view and some whose box does not.
    // clearDrawn(): clears every drawn flag. drawnFeatures(): in feature
    // order, the features whose drawn flag is set.
    void candidates(const FeatureStore &features, const MapRect &view, qsizetype count, std::vector<quint32> &out);
    void clearDrawn(FeatureStore &features, qsizetype count);
    void drawnFeatures(const FeatureStore &features, qsizetype count, std::vector<quint32> &out);

private:
    std::unique_ptr<FeatureGrid> m_grid; // over the first m_gridCount features
    qsizetype m_gridCount = 0;
    // Every point, line or region whose drawn flag is set, and maybe some
    // whose flag was cleared since; in ascending order unless m_drawnUnsorted.
    std::vector<quint32> m_drawn;
    bool m_drawnUnsorted = false;
};
