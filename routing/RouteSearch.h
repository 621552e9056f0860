// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RouteSnap.h"
#include "RoutingGraph.h"

#include <optional>
#include <vector>

// A way through the graph between two snapped places: from the first snap
// along its edge to `startNode`, along `arcs` (each 2 * edge, plus 1 where
// the edge is travelled from its `to` end to its `from` end) to `endNode`,
// and along the last snap's edge to it. `direct`: both snaps lie on one edge
// and the way keeps to it.
struct RoutePath
{
    quint64 weight = 0;   // what the profile minimises (routeWeight)
    quint64 lengthCm = 0;
    bool direct = false;
    quint32 startNode = 0;
    quint32 endNode = 0;
    std::vector<quint32> arcs;
};

// Shortest ways for one profile: a bidirectional A* whose estimates are the
// larger of the great-circle distance to each end (in time, at the fastest
// speed of the profile) and what the triangle through each landmark of the
// graph gives (RouteLandmarks.h); neither ever exceeds a real distance, so
// the result is exact. And the plain Dijkstra search it is checked against. Blocked nodes (closed
// gates) are never passed through. Nothing when the ends are not connected.
class RouteSearch
{
public:
    RouteSearch(const RoutingGraph &graph, RouteProfile profile);

    std::optional<RoutePath> shortest(const RouteSnap &from, const RouteSnap &to);
    std::optional<RoutePath> plainShortest(const RouteSnap &from, const RouteSnap &to);
    // Nodes taken from the queues in the last search.
    qint64 settled() const { return m_settled; }

    // The weight of travelling `lengthCm` at `speedKmh`.
    quint64 weight(quint64 lengthCm, quint8 speedKmh) const;
    // Every node's distance from `node` (forwards) or to it, noDistance
    // where there is no way: a whole Dijkstra search, for the landmarks.
    std::vector<quint32> distancesFrom(quint32 node, bool forwards) const;

private:
    struct Label
    {
        quint64 distance = 0;
        quint32 parentArc = 0; // the arc travelled to get here, noArc for an end's own label
        quint32 stamp = 0;     // the search that set it
    };
    struct End
    {
        quint32 node;
        quint64 weight;
        quint64 landmarkWeight; // routeLandmarkWeight
    };
    std::vector<End> snapEnds(const RouteSnap &snap, bool leaving) const;
    std::optional<quint64> directWeight(const RouteSnap &from, const RouteSnap &to) const;
    qint64 estimate(const RoutePoint &a, const RoutePoint &b) const;
    qint64 landmarkUnits(qint64 bound) const;
    // The landmarks' distances to and from both ends of a search.
    void measureEnds(const RouteSnap &from, const RouteSnap &to);
    qint64 potential(quint32 node);
    void startSearch();
    RoutePath pathThrough(quint32 meeting, std::optional<quint64> direct, const RouteSnap &from, const RouteSnap &to) const;
    quint64 pathLength(RoutePath &path, const RouteSnap &from, const RouteSnap &to) const;

    const RoutingGraph &m_graph;
    RouteProfile m_profile;
    quint8 m_fastestKmh = 1;
    // Over a graph less than 2 degrees across, a plane distance that never
    // exceeds the great circle: longitudes shrunk by the cosine of a latitude
    // beyond the graph's (0 where the haversine is used instead).
    double m_planeShrink = 0;
    std::vector<Label> m_forward, m_backward;
    std::vector<qint64> m_potential;
    std::vector<quint32> m_potentialStamp;
    quint32 m_stamp = 0;
    RoutePoint m_from, m_to;
    struct LandmarkEnds
    {
        qint64 toTarget = -1, fromTarget = -1, toSource = -1, fromSource = -1; // -1: no way
    };
    std::vector<LandmarkEnds> m_landmarkEnds;
    qint64 m_settled = 0;
};
