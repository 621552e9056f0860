// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"

#include <optional>

// Where a place meets the network: the nearest point on an edge the profile
// may use, in either direction.
struct RouteSnap
{
    quint32 edge = 0;
    quint32 segment = 0;   // of the edge's line (RoutingGraph::line), from its point `segment`
    RoutePoint point;      // on that segment, in map units
    double offsetMetres = 0;   // along the line from the edge's `from` end to `point`
    double lineMetres = 0;     // the whole line
    double distanceMetres = 0; // from the place to `point`
    // The parts of the edge from `point` to its `from` and to its `to` end,
    // whole centimetres rounded up.
    quint64 toFromCm() const;
    quint64 toToCm() const;
};

// Nothing when the profile may use no edge at all.
std::optional<RouteSnap> snapToGraph(const RoutingGraph &graph, RoutePoint place, RouteProfile profile);
