// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutingGraph.h"

// Unpacks names and road lines from the graph's flat arrays, where entries i and i + 1 of an
// offset table bound item i, and totals the memory held. A name is a view into nameBytes, valid
// only while those bytes stay unchanged.
QByteArrayView RoutingGraph::name(quint32 index) const
{
    if (index == noName)
        return {};
    return QByteArrayView(nameBytes).sliced(nameStart[index], nameStart[index + 1] - nameStart[index]);
}

std::vector<RoutePoint> RoutingGraph::line(quint32 edge) const
{
    const RouteEdge &e = edges[edge];
    std::vector<RoutePoint> points;
    points.reserve(shapeStart[edge + 1] - shapeStart[edge] + 2);
    points.push_back(nodes[e.from]);
    points.insert(points.end(), shape.begin() + shapeStart[edge], shape.begin() + shapeStart[edge + 1]);
    points.push_back(nodes[e.to]);
    return points;
}

qint64 RoutingGraph::memoryBytes() const
{
    // Capacities, not sizes, are summed, so room reserved but unfilled counts too.
    qint64 bytes = nameBytes.capacity();
    const auto add = [&bytes](const auto &v) { bytes += qint64(v.capacity() * sizeof(v[0])); };
    add(nodes), add(barriers), add(arcStart), add(arcs), add(edges), add(shapeStart), add(shape), add(nameStart);
    add(landmarks), add(landmarkDistances);
    for (const QByteArray &c : classNames)
        bytes += c.capacity();
    return bytes;
}
