// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutingGraphBuilder.h"

#include "GreatCircle.h"
#include "RouteLandmarks.h"

#include <cmath>

namespace {
// Collects ways and barriers, then turns them into a routing graph in one go. Ways are kept end to
// end in two parallel arrays of ids and points, each way holding its first index and count.
// Barriers are looked up only in build(), so they may be added before or after the ways they stand
// on. There m_uses holds use counts first, then junction marks, and finally node indices, so the
// order of its passes matters.
constexpr quint32 notJunction = 0xffffffff;
}

quint32 routeLengthCm(const std::vector<RoutePoint> &line)
{
    double metres = 0;
    for (size_t i = 1; i < line.size(); ++i)
        metres += greatCircleMetres(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
    // Capped at the largest 32-bit value, since converting a larger double to quint32 is
    // undefined.
    return quint32(std::min(4294967295.0, std::ceil(metres * 100)));
}

RoutingGraphBuilder::RoutingGraphBuilder(std::vector<QByteArray> classNames, std::array<RouteMetric, routeProfileCount> metrics)
{
    m_graph.classNames = std::move(classNames);
    m_graph.metrics = metrics;
    m_graph.nameStart.push_back(0);
}

void RoutingGraphBuilder::addWay(const std::vector<qint64> &ids, const std::vector<RoutePoint> &points,
                                 const RoutingProfiles::Way &way, const QByteArray &name)
{
    Way w{m_ids.size(), 0, way, name.isEmpty() ? RoutingGraph::noName : nameIndex(name)};
    for (size_t i = 0; i < ids.size() && i < points.size(); ++i) {
        // The count test keeps the first point from being compared with the last point of the way
        // before, which may well be the same junction.
        if (w.count > 0 && ids[i] == m_ids.back())
            continue; // the same point twice in a row
        m_ids.push_back(ids[i]);
        m_points.push_back(points[i]);
        ++w.count;
    }
    // Fewer than two points make no edge, so both arrays are cut back to where this way began.
    if (w.count < 2) {
        m_ids.resize(w.first);
        m_points.resize(w.first);
        return;
    }
    m_ways.push_back(w);
}

void RoutingGraphBuilder::addBarrier(qint64 id, quint8 stops)
{
    // Bits add up when one point is reported more than once; zero leaves no entry, as an entry
    // alone makes a used point a junction.
    if (stops)
        m_barriers[id] |= stops;
}

quint32 RoutingGraphBuilder::nameIndex(const QByteArray &name)
{
    const auto found = m_names.constFind(name);
    if (found != m_names.cend())
        return *found;
    // nameStart has one entry more than there are names: after a first name of 3 bytes it is {0,
    // 3}, and the next name gets index 1.
    const quint32 index = quint32(m_graph.nameStart.size() - 1);
    m_graph.nameBytes.append(name);
    m_graph.nameStart.push_back(quint32(m_graph.nameBytes.size()));
    m_names.insert(name, index);
    return index;
}

quint32 RoutingGraphBuilder::nodeIndex(qint64 id, const RoutePoint &point)
{
    // The mark is replaced by the index on first use, so later edges at this id share the node. An
    // id must be marked or already numbered when it gets here.
    quint32 &index = m_uses[id];
    if (index == notJunction) {
        index = quint32(m_graph.nodes.size());
        m_graph.nodes.push_back(point);
        const auto barrier = m_barriers.find(id);
        m_graph.barriers.push_back(barrier == m_barriers.end() ? 0 : barrier->second);
    }
    return index;
}

// The edge along the way's points from..to (indices into m_ids).
void RoutingGraphBuilder::addEdge(size_t from, size_t to, const Way &way)
{
    RouteEdge e;
    e.from = nodeIndex(m_ids[from], m_points[from]);
    e.to = nodeIndex(m_ids[to], m_points[to]);
    e.roadClass = way.way.roadClass;
    e.access = way.way.access;
    e.speedKmh = way.way.speedKmh;
    e.name = way.name;
    const std::vector<RoutePoint> line(m_points.begin() + qsizetype(from), m_points.begin() + qsizetype(to) + 1);
    e.lengthCm = routeLengthCm(line);
    // Only the points between the ends go into shape; with from < to the line has at least two
    // points, and a line of just two adds none.
    m_graph.shape.insert(m_graph.shape.end(), line.begin() + 1, line.end() - 1);
    m_graph.shapeStart.push_back(quint32(m_graph.shape.size()));
    m_graph.edges.push_back(e);
}

RoutingGraph RoutingGraphBuilder::build()
{
    // Count the uses of every point; junctions are marked with notJunction
    // until they get their index, other points with 0.
    for (const Way &w : m_ways)
        for (size_t i = w.first; i < w.first + w.count; ++i)
            ++m_uses[m_ids[i]];
    for (auto &[id, uses] : m_uses)
        uses = uses > 1 || m_barriers.count(id) ? notJunction : 0;
    // The ends of a way become nodes even where no other way uses them, as at a dead end.
    for (const Way &w : m_ways)
        m_uses[m_ids[w.first]] = m_uses[m_ids[w.first + w.count - 1]] = notJunction;
    const auto isJunction = [this](size_t i) { return m_uses[m_ids[i]] != 0; };
    m_graph.shapeStart.assign(1, 0);
    for (const Way &w : m_ways) {
        size_t start = w.first;
        const size_t last = w.first + w.count - 1;
        for (size_t i = start + 1; i <= last; ++i) {
            if (!isJunction(i))
                continue;
            if (m_ids[i] == m_ids[start]) {
                if (i - start < 2) { // a loop without a point between: nothing to travel
                    start = i;
                    continue;
                }
                // A stretch that returns to its own start is halved, so that neither edge has the
                // same node at both ends: from 10 to 14 it becomes 10 to 12 and 12 to 14.
                const size_t middle = start + (i - start) / 2;
                m_uses[m_ids[middle]] = notJunction;
                addEdge(start, middle, w);
                start = middle;
            }
            addEdge(start, i, w);
            start = i;
        }
    }
    // Each junction's arcs, in junction order.
    const size_t nodes = m_graph.nodes.size();
    // Counts are kept one place up, so the running sum turns them into offsets: a single edge from
    // node 0 to node 1 gives {0, 1, 1}, then {0, 1, 2}.
    m_graph.arcStart.assign(nodes + 1, 0);
    for (const RouteEdge &e : m_graph.edges)
        ++m_graph.arcStart[e.from + 1], ++m_graph.arcStart[e.to + 1];
    for (size_t n = 0; n < nodes; ++n)
        m_graph.arcStart[n + 1] += m_graph.arcStart[n];
    m_graph.arcs.assign(m_graph.edges.size() * 2, 0);
    // A copy serves as the write positions, leaving arcStart itself at the start of each node's
    // arcs.
    std::vector<quint32> fill(m_graph.arcStart.begin(), m_graph.arcStart.end() - 1);
    for (quint32 i = 0; i < m_graph.edges.size(); ++i) {
        m_graph.arcs[fill[m_graph.edges[i].from]++] = 2 * i;
        m_graph.arcs[fill[m_graph.edges[i].to]++] = 2 * i + 1;
    }
    // The finished graph is moved out and the builder replaced by an empty one with the same class
    // names and metrics, ready for another set of ways.
    RoutingGraph graph = std::move(m_graph);
    *this = RoutingGraphBuilder(graph.classNames, graph.metrics);
    addRouteLandmarks(graph);
    return graph;
}
