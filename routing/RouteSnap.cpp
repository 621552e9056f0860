// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteSnap.h"

#include "GreatCircle.h"

#include <cmath>
#include <numbers>

// Places a point on the road network and measures the edge to either side of it. A scan over the
// usable edges finds the nearest segment in a flat plane, and only the winner is then measured in
// great-circle metres. The centimetre methods work from those metres and round up, so 12.341 m
// gives 1235 cm.
quint64 RouteSnap::toFromCm() const
{
    return quint64(std::ceil(offsetMetres * 100));
}

quint64 RouteSnap::toToCm() const
{
    return quint64(std::ceil(std::max(0.0, lineMetres - offsetMetres) * 100));
}

std::optional<RouteSnap> snapToGraph(const RoutingGraph &graph, RoutePoint place, RouteProfile profile)
{
    // The nearest segment in a plane about the place: longitudes shrunk by
    // the cosine of its latitude, good for the short distances of a snap.
    const double shrink = std::cos(place.y * 1e-7 * std::numbers::pi / 180);
    // The place is the origin of this plane, so a point's squared length is its squared distance
    // from the place.
    const auto planeX = [&](const RoutePoint &p) { return (double(p.x) - place.x) * shrink; };
    const auto planeY = [&](const RoutePoint &p) { return double(p.y) - place.y; };
    std::optional<RouteSnap> best;
    double bestSquare = 0, bestT = 0;
    for (quint32 e = 0; e < graph.edges.size(); ++e) {
        if (!RoutingGraph::mayUse(graph.edges[e], profile))
            continue;
        double bx = planeX(graph.nodes[graph.edges[e].from]), by = planeY(graph.nodes[graph.edges[e].from]);
        for (quint32 i = 0, points = graph.linePoints(e); i + 1 < points; ++i) {
            const double ax = bx, ay = by;
            const RoutePoint &next = graph.linePoint(e, i + 1);
            bx = planeX(next), by = planeY(next);
            const double dx = bx - ax, dy = by - ay;
            const double lengthSquare = dx * dx + dy * dy;
            // Foot of the perpendicular from the origin, held to the segment: from (-3, 4) to (5,
            // 4), t is 24 / 64 = 0.375 and the foot (0, 4). A segment of no length takes t = 0
            // instead of dividing by zero.
            const double t = lengthSquare > 0 ? std::clamp(-(ax * dx + ay * dy) / lengthSquare, 0.0, 1.0) : 0.0;
            const double px = ax + t * dx, py = ay + t * dy;
            const double square = px * px + py * py;
            // Strictly nearer only, so of equal candidates the first in edge order stays.
            if (!best || square < bestSquare) {
                best = RouteSnap{e, i, {}, 0, 0, 0};
                bestSquare = square;
                bestT = t;
            }
        }
    }
    if (!best)
        return best;
    const std::vector<RoutePoint> line = graph.line(best->edge);
    const RoutePoint &a = line[best->segment], &b = line[best->segment + 1];
    best->point = {qint32(std::llround(a.x + bestT * (double(b.x) - a.x))), qint32(std::llround(a.y + bestT * (double(b.y) - a.y)))};
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const double metres = greatCircleMetres(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y);
        if (i < best->segment)
            best->offsetMetres += metres;
        best->lineMetres += metres;
    }
    best->offsetMetres += greatCircleMetres(a.x, a.y, best->point.x, best->point.y);
    // The point was rounded to whole map units, so the sum can come out a hair beyond the line's
    // length.
    best->offsetMetres = std::min(best->offsetMetres, best->lineMetres);
    best->distanceMetres = greatCircleMetres(place.x, place.y, best->point.x, best->point.y);
    return best;
}
