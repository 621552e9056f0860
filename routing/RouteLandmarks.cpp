// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteLandmarks.h"

#include "RouteSearch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Squared distance in a plane, longitudes shrunk at the graph's latitude:
// good enough to spread the landmarks.
double planeSquare(const RoutePoint &a, const RoutePoint &b, double shrink)
{
    // Converting before subtracting keeps the difference from overflowing 32 bits.
    const double dx = (double(a.x) - b.x) * shrink, dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}
} // namespace

void addRouteLandmarks(RoutingGraph &graph, int count)
{
    graph.landmarks.clear();
    graph.landmarkDistances.clear();
    const size_t nodes = graph.nodes.size();
    if (nodes == 0)
        return;
    // One factor serves the whole graph, taken at the first node's latitude: about 0.77 at 39.9
    // degrees.
    const double shrink = std::cos(graph.nodes[0].y * 1e-7 * std::numbers::pi / 180);
    // A landmark that stops a profile would reach nothing for it.
    std::vector<double> nearestChosen(nodes, -1);
    // Holds each node's squared distance to its nearest landmark, -1 barring it from being chosen.
    // Node 0 is only the starting reference, so the first landmark is the node farthest from it.
    for (size_t i = 0; i < nodes; ++i)
        nearestChosen[i] = graph.barriers[i] ? -1 : planeSquare(graph.nodes[i], graph.nodes[0], shrink);
    for (int k = 0; k < count; ++k) {
        const size_t next = size_t(std::max_element(nearestChosen.begin(), nearestChosen.end()) - nearestChosen.begin());
        // Every node is barred or already chosen, so the graph gets fewer landmarks than count.
        if (nearestChosen[next] < 0)
            break;
        graph.landmarks.push_back(quint32(next));
        // The first round overwrites the distances to node 0, which is no landmark itself; later
        // rounds only lower them.
        for (size_t i = 0; i < nodes; ++i)
            if (nearestChosen[i] >= 0)
                nearestChosen[i] = k == 0 ? planeSquare(graph.nodes[i], graph.nodes[next], shrink)
                                          : std::min(nearestChosen[i], planeSquare(graph.nodes[i], graph.nodes[next], shrink));
        nearestChosen[next] = -1;
    }
    // Counted after the loop, since it may have stopped early; the table's size depends on it.
    const size_t landmarks = graph.landmarks.size();
    graph.landmarkDistances.assign(routeProfileCount * nodes * landmarks * 2, RoutingGraph::noDistance);
    for (RouteProfile p : allRouteProfiles) {
        const RouteSearch search(graph, p);
        for (size_t l = 0; l < landmarks; ++l) {
            for (const bool toLandmark : {false, true}) {
                // One search per landmark and direction covers all nodes; distances to the
                // landmark come from searching backwards from it.
                const std::vector<quint32> d = search.distancesFrom(graph.landmarks[l], !toLandmark);
                for (size_t n = 0; n < nodes; ++n)
                    graph.landmarkDistances[graph.landmarkIndex(p, l, toLandmark, n)] = d[n];
            }
        }
    }
}
