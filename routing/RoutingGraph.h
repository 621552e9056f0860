// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RouteProfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <array>
#include <vector>

// A junction or a point of a road's line, in map units (10^-7 degree).
struct RoutePoint
{
    qint32 x = 0; // longitude
    qint32 y = 0; // latitude
    friend bool operator==(const RoutePoint &, const RoutePoint &) = default;
};

// A piece of road between two junctions, drawn from `from` through its shape
// points to `to`.
struct RouteEdge
{
    quint32 from = 0;
    quint32 to = 0;
    quint32 lengthCm = 0;        // along the line, rounded up to a whole centimetre
    quint32 name = 0xffffffff;   // index into the name table, or noName
    quint8 roadClass = 0;        // index into the class names
    quint8 access = 0;           // routeForwardBit, routeBackwardBit of each profile
    std::array<quint8, routeProfileCount> speedKmh{}; // each profile's speed on it
    std::array<quint8, 3> reserved{};
};
static_assert(sizeof(RouteEdge) == 24 && sizeof(RoutePoint) == 8);

// The road network of a map: junctions, the edges between them, and for each
// junction the edges that meet there (its arcs), one array of them in
// junction order. An arc is 2 * edge + 1 where the junction is the edge's
// `to` end, 2 * edge where it is the `from` end. The file form is in
// RoutingGraphFile.h; a graph that it reads holds every index in range.
class RoutingGraph
{
public:
    static constexpr quint32 noName = 0xffffffff;
    static constexpr int classNameBytes = 16; // a class name's room in the file, zero-padded

    std::vector<RoutePoint> nodes;
    std::vector<quint8> barriers;    // per node, bit p: profile p cannot pass through it
    std::vector<quint32> arcStart;   // nodes.size() + 1 offsets into arcs
    std::vector<quint32> arcs;
    std::vector<RouteEdge> edges;
    std::vector<quint32> shapeStart; // edges.size() + 1 offsets into shape
    std::vector<RoutePoint> shape;   // each edge's points between its ends
    std::vector<quint32> nameStart;  // one more than the names, offsets into nameBytes
    QByteArray nameBytes;            // UTF-8, the names laid end to end
    std::vector<QByteArray> classNames;
    // Landmarks for the search's estimates (RouteLandmarks.h): their nodes,
    // and for each profile and node its distance from and to each landmark,
    // in the profile's weight; noDistance where there is no way.
    std::vector<quint32> landmarks;
    std::vector<quint32> landmarkDistances;
    static constexpr quint32 noDistance = 0xffffffff;
    size_t landmarkIndex(RouteProfile p, size_t landmark, bool toLandmark, size_t node) const
    {
        return ((size_t(p) * nodes.size() + node) * landmarks.size() + landmark) * 2 + (toLandmark ? 1 : 0);
    }
    quint32 landmarkDistance(RouteProfile p, size_t landmark, bool toLandmark, quint32 node) const
    {
        return landmarkDistances[landmarkIndex(p, landmark, toLandmark, node)];
    }
    std::array<RouteMetric, routeProfileCount> metrics{RouteMetric::Length, RouteMetric::Time, RouteMetric::Time};

    static bool mayUse(const RouteEdge &e, RouteProfile p) { return e.access & (routeForwardBit(p) | routeBackwardBit(p)); }
    static bool mayGo(const RouteEdge &e, RouteProfile p, bool forward)
    {
        return e.access & (forward ? routeForwardBit(p) : routeBackwardBit(p));
    }
    bool blocks(quint32 node, RouteProfile p) const { return barriers[node] & (1u << int(p)); }

    QByteArrayView name(quint32 index) const;
    // The edge's line from `from` to `to`, its ends included: all of it, its
    // number of points, or its point k.
    std::vector<RoutePoint> line(quint32 edge) const;
    quint32 linePoints(quint32 edge) const { return shapeStart[edge + 1] - shapeStart[edge] + 2; }
    const RoutePoint &linePoint(quint32 edge, quint32 k) const
    {
        return k == 0 ? nodes[edges[edge].from] : k == linePoints(edge) - 1 ? nodes[edges[edge].to] : shape[shapeStart[edge] + k - 1];
    }
    // Bytes of memory the graph holds.
    qint64 memoryBytes() const;
};
