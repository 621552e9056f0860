// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"
#include "RoutingProfiles.h"

#include <QHash>
#include <unordered_map>

// Makes a routing graph from roads given as lines of numbered points (the
// OpenStreetMap ways and their nodes): a point that two lines share, or one
// line twice, becomes a junction, as do the ends of every line and every
// barrier point; the lines are cut into edges between junctions. A line
// that closes on itself at one junction is cut at its middle point too, so
// that no edge starts and ends at the same junction.
class RoutingGraphBuilder
{
public:
    RoutingGraphBuilder(std::vector<QByteArray> classNames, std::array<RouteMetric, routeProfileCount> metrics);

    // `ids` and `points` are the line's points in order, as many of each.
    void addWay(const std::vector<qint64> &ids, const std::vector<RoutePoint> &points, const RoutingProfiles::Way &way,
                const QByteArray &name);
    // The profiles (bit p) that cannot pass the point numbered `id`.
    void addBarrier(qint64 id, quint8 stops);

    qsizetype wayCount() const { return qsizetype(m_ways.size()); }
    RoutingGraph build();

private:
    struct Way
    {
        size_t first = 0; // into m_ids and m_points
        size_t count = 0;
        RoutingProfiles::Way way;
        quint32 name = RoutingGraph::noName;
    };
    quint32 nameIndex(const QByteArray &name);
    quint32 nodeIndex(qint64 id, const RoutePoint &point);
    void addEdge(size_t from, size_t to, const Way &way);

    RoutingGraph m_graph;
    std::vector<qint64> m_ids;
    std::vector<RoutePoint> m_points;
    std::vector<Way> m_ways;
    std::unordered_map<qint64, quint8> m_barriers;
    std::unordered_map<qint64, quint32> m_uses;  // then the node index of each junction
    QHash<QByteArray, quint32> m_names;
};

// An edge's length from its line: the sum of its great circles, rounded up to
// a whole centimetre (never below the straight distance of its ends, which
// the search's estimates rely on).
quint32 routeLengthCm(const std::vector<RoutePoint> &line);
