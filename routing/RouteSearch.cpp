// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteSearch.h"

#include "GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <queue>

namespace {
constexpr quint32 noArc = 0xffffffff;

// A queue key: twice the distance plus the potential, in unsigned
// arithmetic so that the absurd weights of a damaged file wrap (and merely
// misorder the queue) instead of overflowing.
qint64 key(quint64 distance, qint64 potential)
{
    return qint64(2 * distance + quint64(potential));
}
constexpr quint64 unreached = ~quint64(0);
// The estimates are taken a little short of the distance, so that rounding
// in the distance's own arithmetic never lifts one above an edge's length.
constexpr double estimateShortfall = 1 - 1e-7;
constexpr quint64 millisecondsPerKmhCm = routeMilliseconds(1, 1);

using Entry = std::pair<qint64, quint32>; // key, node
using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

// The node an arc leads to from the node it belongs to.
quint32 arcHead(const RouteEdge &e, quint32 arc)
{
    return arc & 1 ? e.from : e.to;
}

// Calls visit(arc, edge, next) for each arc of `node` the profile may
// travel: from the node (forwards), or towards it.
template <typename Visit>
void forEachArc(const RoutingGraph &g, RouteProfile profile, quint32 node, bool forwards, Visit visit)
{
    for (quint32 a = g.arcStart[node]; a < g.arcStart[node + 1]; ++a) {
        const quint32 arc = g.arcs[a];
        const RouteEdge &e = g.edges[arc / 2];
        if (RoutingGraph::mayGo(e, profile, forwards == !(arc & 1)))
            visit(arc, e, arcHead(e, arc));
    }
}

// The node a travelled arc starts at.
quint32 arcTail(const RouteEdge &e, quint32 arc)
{
    return arc & 1 ? e.to : e.from;
}
} // namespace

RouteSearch::RouteSearch(const RoutingGraph &graph, RouteProfile profile)
    : m_graph(graph), m_profile(profile), m_forward(graph.nodes.size()), m_backward(graph.nodes.size()),
      m_potential(graph.nodes.size()), m_potentialStamp(graph.nodes.size())
{
    for (const RouteEdge &e : graph.edges)
        if (RoutingGraph::mayUse(e, profile))
            m_fastestKmh = std::max(m_fastestKmh, e.speedKmh[size_t(profile)]);
    // A way between two points of the graph's box keeps within a degree of
    // it (a great circle bulges towards the pole by far less over 2 degrees),
    // where each degree of longitude is at least `shrink` of one of latitude;
    // the straight line in that plane is then no longer than the way.
    if (graph.nodes.empty())
        return;
    qint32 minX = graph.nodes[0].x, maxX = minX, minY = graph.nodes[0].y, maxY = minY;
    for (const auto *points : {&graph.nodes, &graph.shape})
        for (const RoutePoint &p : *points)
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const double farthestDegrees = std::max(std::abs(minY * 1e-7), std::abs(maxY * 1e-7)) + 1;
    if (double(maxX) - minX <= 2e7 && double(maxY) - minY <= 2e7 && farthestDegrees < 89)
        m_planeShrink = std::cos(farthestDegrees * std::numbers::pi / 180);
}

quint64 RouteSearch::weight(quint64 lengthCm, quint8 speedKmh) const
{
    return routeWeight(m_graph.metrics[size_t(m_profile)], lengthCm, speedKmh);
}

qint64 RouteSearch::estimate(const RoutePoint &a, const RoutePoint &b) const
{
    double metres;
    if (m_planeShrink > 0) {
        constexpr double radiansPerUnit = std::numbers::pi / 180 / 1e7;
        const double dx = (double(a.x) - b.x) * radiansPerUnit * m_planeShrink, dy = (double(a.y) - b.y) * radiansPerUnit;
        metres = earthRadiusMetres * std::sqrt(dx * dx + dy * dy);
    } else {
        metres = greatCircleMetres(a.x, a.y, b.x, b.y);
    }
    const double cm = metres * 100 * estimateShortfall;
    if (m_graph.metrics[size_t(m_profile)] == RouteMetric::Length)
        return qint64(std::floor(cm));
    const double ms = std::min(std::floor(cm * double(millisecondsPerKmhCm) / m_fastestKmh), double(routeWeightCap >> routeTimeShift));
    return qint64(ms) << routeTimeShift;
}

// Twice the average of the two estimates' differences: the forward search
// keys a node by 2 * distance + potential, the backward one by 2 * distance
// - potential, which keeps both searches' keys consistent in whole numbers.
qint64 RouteSearch::potential(quint32 node)
{
    if (m_potentialStamp[node] == m_stamp)
        return m_potential[node];
    // Lower bounds of the node's distance to the target and from the source:
    // with d(l, t) <= d(l, v) + d(v, t), d(v, t) >= d(l, t) - d(l, v), and the
    // like through the way to each landmark.
    qint64 toTarget = estimate(m_graph.nodes[node], m_to), fromSource = estimate(m_graph.nodes[node], m_from);
    for (size_t l = 0; l < m_landmarkEnds.size(); ++l) {
        const LandmarkEnds &ends = m_landmarkEnds[l];
        const quint32 fromLandmark = m_graph.landmarkDistance(m_profile, l, false, node);
        const quint32 toLandmark = m_graph.landmarkDistance(m_profile, l, true, node);
        if (fromLandmark != RoutingGraph::noDistance) {
            if (ends.toTarget >= 0)
                toTarget = std::max(toTarget, landmarkUnits(ends.toTarget - qint64(fromLandmark)));
            if (ends.toSource >= 0)
                fromSource = std::max(fromSource, landmarkUnits(qint64(fromLandmark) - ends.toSource));
        }
        if (toLandmark != RoutingGraph::noDistance) {
            if (ends.fromTarget >= 0)
                toTarget = std::max(toTarget, landmarkUnits(qint64(toLandmark) - ends.fromTarget));
            if (ends.fromSource >= 0)
                fromSource = std::max(fromSource, landmarkUnits(ends.fromSource - qint64(toLandmark)));
        }
    }
    m_potentialStamp[node] = m_stamp;
    m_potential[node] = qint64(quint64(toTarget) - quint64(fromSource)); // wraps, as key() does
    return m_potential[node];
}

qint64 RouteSearch::landmarkUnits(qint64 bound) const
{
    constexpr qint64 largest = qint64(routeWeightCap >> routeTimeShift);
    return m_graph.metrics[size_t(m_profile)] == RouteMetric::Time ? std::clamp(bound, -largest, largest) << routeTimeShift : bound;
}

// For each landmark: its distance to each end (through the end's edge from
// the ends of it that lead there) and from each end.
void RouteSearch::measureEnds(const RouteSnap &from, const RouteSnap &to)
{
    m_landmarkEnds.assign(m_graph.landmarks.size(), {});
    const auto nearest = [this](size_t l, const std::vector<End> &ends, bool toLandmark) {
        qint64 best = -1;
        for (const End &end : ends) {
            if (m_graph.blocks(end.node, m_profile))
                continue; // no way passes through it
            const quint32 d = m_graph.landmarkDistance(m_profile, l, toLandmark, end.node);
            const qint64 through = qint64(d) + qint64(std::min(end.landmarkWeight, quint64(RoutingGraph::noDistance)));
            if (d != RoutingGraph::noDistance && (best < 0 || through < best))
                best = through;
        }
        return best;
    };
    const std::vector<End> intoTarget = snapEnds(to, false), outOfTarget = snapEnds(to, true);
    const std::vector<End> intoSource = snapEnds(from, false), outOfSource = snapEnds(from, true);
    for (size_t l = 0; l < m_landmarkEnds.size(); ++l)
        m_landmarkEnds[l] = {nearest(l, intoTarget, false), nearest(l, outOfTarget, true), nearest(l, intoSource, false),
                             nearest(l, outOfSource, true)};
}

std::vector<quint32> RouteSearch::distancesFrom(quint32 start, bool forwards) const
{
    const RouteMetric metric = m_graph.metrics[size_t(m_profile)];
    std::vector<quint32> distance(m_graph.nodes.size(), RoutingGraph::noDistance);
    Queue queue;
    distance[start] = 0;
    queue.push({0, start});
    while (!queue.empty()) {
        const auto [d, node] = queue.top();
        queue.pop();
        if (quint64(d) != distance[node] || m_graph.blocks(node, m_profile))
            continue;
        forEachArc(m_graph, m_profile, node, forwards, [&, d = d](quint32, const RouteEdge &e, quint32 next) {
            const quint64 reached = quint64(d) + routeLandmarkWeight(metric, e.lengthCm, e.speedKmh[size_t(m_profile)]);
            if (reached < distance[next]) { // beyond 32 bits a node keeps noDistance
                distance[next] = quint32(reached);
                queue.push({qint64(reached), next});
            }
        });
    }
    return distance;
}

void RouteSearch::startSearch()
{
    if (++m_stamp == 0) { // after 2^32 searches: forget every stamp once
        for (auto *labels : {&m_forward, &m_backward})
            for (Label &l : *labels)
                l.stamp = 0;
        std::fill(m_potentialStamp.begin(), m_potentialStamp.end(), 0);
        m_stamp = 1;
    }
    m_settled = 0;
}

// The junctions next to a snapped place with the weight between: those the
// place can be left for (`leaving`: ahead to `to`, back to `from`), or those
// it can be reached from (ahead from `from`, back from `to`).
std::vector<RouteSearch::End> RouteSearch::snapEnds(const RouteSnap &snap, bool leaving) const
{
    const RouteEdge &e = m_graph.edges[snap.edge];
    const quint8 speed = e.speedKmh[size_t(m_profile)];
    std::vector<End> ends;
    for (const bool ahead : {true, false}) {
        if (!RoutingGraph::mayGo(e, m_profile, ahead))
            continue;
        const bool atTo = ahead == leaving;
        const quint64 cm = atTo ? snap.toToCm() : snap.toFromCm();
        ends.push_back({atTo ? e.to : e.from, weight(cm, speed), routeLandmarkWeight(m_graph.metrics[size_t(m_profile)], cm, speed)});
    }
    return ends;
}

std::optional<quint64> RouteSearch::directWeight(const RouteSnap &from, const RouteSnap &to) const
{
    if (from.edge != to.edge)
        return std::nullopt;
    const RouteEdge &e = m_graph.edges[from.edge];
    const bool ahead = to.offsetMetres >= from.offsetMetres;
    if (!RoutingGraph::mayGo(e, m_profile, ahead))
        return std::nullopt;
    return weight(quint64(std::ceil(std::abs(to.offsetMetres - from.offsetMetres) * 100)), e.speedKmh[size_t(m_profile)]);
}

std::optional<RoutePath> RouteSearch::shortest(const RouteSnap &from, const RouteSnap &to)
{
    startSearch();
    m_from = from.point;
    m_to = to.point;
    measureEnds(from, to);
    const std::optional<quint64> direct = directWeight(from, to);
    quint64 best = direct.value_or(unreached);
    quint32 meeting = noArc;
    Queue forwardQueue, backwardQueue;
    for (const End &end : snapEnds(from, true)) {
        Label &l = m_forward[end.node];
        if (l.stamp != m_stamp || end.weight < l.distance) {
            l = {end.weight, noArc, m_stamp};
            forwardQueue.push({key(end.weight, potential(end.node)), end.node});
        }
    }
    for (const End &end : snapEnds(to, false)) {
        Label &l = m_backward[end.node];
        if (l.stamp != m_stamp || end.weight < l.distance) {
            l = {end.weight, noArc, m_stamp};
            backwardQueue.push({key(end.weight, -potential(end.node)), end.node});
        }
        const Label &f = m_forward[end.node];
        if (f.stamp == m_stamp && !m_graph.blocks(end.node, m_profile) && routeWeightSum(f.distance, l.distance) < best)
            best = routeWeightSum(f.distance, l.distance), meeting = end.node;
    }

    // One step of either side: settle its nearest node and relax its arcs,
    // noting where a way to the other side's labels is shorter than the best.
    const auto step = [&](Queue &queue, std::vector<Label> &labels, const std::vector<Label> &other, bool forwards) {
        const auto [entryKey, node] = queue.top();
        queue.pop();
        const Label here = labels[node];
        const qint64 p = potential(node);
        if (entryKey != key(here.distance, forwards ? p : -p))
            return; // an older entry of a node since reached shorter
        ++m_settled;
        if (m_graph.blocks(node, m_profile))
            return;
        forEachArc(m_graph, m_profile, node, forwards, [&](quint32 arc, const RouteEdge &e, quint32 next) {
            const quint64 distance = routeWeightSum(here.distance, weight(e.lengthCm, e.speedKmh[size_t(m_profile)]));
            Label &l = labels[next];
            if (l.stamp == m_stamp && l.distance <= distance)
                return;
            l = {distance, forwards ? arc : arc ^ 1, m_stamp};
            const qint64 q = potential(next);
            queue.push({key(distance, forwards ? q : -q), next});
            const Label &o = other[next];
            if (o.stamp == m_stamp && !m_graph.blocks(next, m_profile) && routeWeightSum(distance, o.distance) < best)
                best = routeWeightSum(distance, o.distance), meeting = next;
        });
    };
    while (!forwardQueue.empty() && !backwardQueue.empty()) {
        const qint64 f = forwardQueue.top().first, b = backwardQueue.top().first;
        if (best != unreached && qint64(quint64(f) + quint64(b)) >= qint64(2 * best))
            break; // no way through an unsettled node is lighter than the best
        if (f <= b)
            step(forwardQueue, m_forward, m_backward, true);
        else
            step(backwardQueue, m_backward, m_forward, false);
    }
    if (best == unreached)
        return std::nullopt;
    RoutePath path = pathThrough(meeting, direct, from, to);
    path.weight = best;
    return path;
}

std::optional<RoutePath> RouteSearch::plainShortest(const RouteSnap &from, const RouteSnap &to)
{
    startSearch();
    const std::optional<quint64> direct = directWeight(from, to);
    quint64 best = direct.value_or(unreached);
    quint32 meeting = noArc;
    std::vector<End> targets = snapEnds(to, false);
    Queue queue;
    for (const End &end : snapEnds(from, true)) {
        Label &l = m_forward[end.node];
        if (l.stamp != m_stamp || end.weight < l.distance) {
            l = {end.weight, noArc, m_stamp};
            queue.push({qint64(end.weight), end.node});
        }
    }
    while (!queue.empty() && quint64(queue.top().first) < best) {
        const auto [distance, node] = queue.top();
        queue.pop();
        if (quint64(distance) != m_forward[node].distance)
            continue;
        ++m_settled;
        if (m_graph.blocks(node, m_profile))
            continue;
        for (const End &end : targets)
            if (end.node == node && routeWeightSum(quint64(distance), end.weight) < best)
                best = routeWeightSum(quint64(distance), end.weight), meeting = node;
        forEachArc(m_graph, m_profile, node, true, [&, distance = distance](quint32 arc, const RouteEdge &e, quint32 next) {
            const quint64 reached = routeWeightSum(quint64(distance), weight(e.lengthCm, e.speedKmh[size_t(m_profile)]));
            Label &l = m_forward[next];
            if (l.stamp == m_stamp && l.distance <= reached)
                return;
            l = {reached, arc, m_stamp};
            queue.push({qint64(reached), next});
        });
    }
    if (best == unreached)
        return std::nullopt;
    // The backward labels of the target's ends, for pathThrough.
    for (const End &end : targets)
        if (m_backward[end.node].stamp != m_stamp || end.weight < m_backward[end.node].distance)
            m_backward[end.node] = {end.weight, noArc, m_stamp};
    RoutePath path = pathThrough(meeting, direct, from, to);
    path.weight = best;
    return path;
}

// The arcs of the best way through `meeting`: back along the forward labels
// to a start end, then on along the backward labels to a target end.
RoutePath RouteSearch::pathThrough(quint32 meeting, std::optional<quint64> direct, const RouteSnap &from,
                                   const RouteSnap &to) const
{
    RoutePath path;
    if (meeting == noArc) {
        path.direct = true;
        path.lengthCm = quint64(std::ceil(std::abs(to.offsetMetres - from.offsetMetres) * 100));
        Q_ASSERT(direct);
        return path;
    }
    quint32 node = meeting;
    while (m_forward[node].parentArc != noArc) {
        const quint32 arc = m_forward[node].parentArc;
        path.arcs.push_back(arc);
        node = arcTail(m_graph.edges[arc / 2], arc);
    }
    path.startNode = node;
    std::reverse(path.arcs.begin(), path.arcs.end());
    node = meeting;
    while (m_backward[node].parentArc != noArc) {
        const quint32 arc = m_backward[node].parentArc;
        path.arcs.push_back(arc);
        node = arcHead(m_graph.edges[arc / 2], arc);
    }
    path.endNode = node;
    path.lengthCm = pathLength(path, from, to);
    return path;
}

quint64 RouteSearch::pathLength(RoutePath &path, const RouteSnap &from, const RouteSnap &to) const
{
    const RouteEdge &first = m_graph.edges[from.edge], &last = m_graph.edges[to.edge];
    quint64 cm = path.startNode == first.to && RoutingGraph::mayGo(first, m_profile, true) ? from.toToCm() : from.toFromCm();
    cm += path.endNode == last.from && RoutingGraph::mayGo(last, m_profile, true) ? to.toFromCm() : to.toToCm();
    for (quint32 arc : path.arcs)
        cm += m_graph.edges[arc / 2].lengthCm;
    return cm;
}
