// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteLine.h"

#include "GreatCircle.h"

#include <cmath>

namespace {
// Points first..last of an edge's line, in either direction.
void addLinePoints(const RoutingGraph &g, quint32 edge, qint64 first, qint64 last, std::vector<RoutePoint> &out)
{
    // Both ends are included, so equal indices give one point and a range can't be empty; callers
    // must check for that themselves. The indices are signed because counting down to 0 ends at
    // -1.
    const qint64 step = first <= last ? 1 : -1;
    for (qint64 k = first; k != last + step; k += step)
        out.push_back(g.linePoint(edge, quint32(k)));
}
} // namespace

// Assembles the route from pieces: a single one when the path is direct, otherwise the rest of the
// first edge, each whole edge between, and the last edge up to the snap.
RouteLine RouteLine::of(const RoutingGraph &g, RouteProfile profile, const RoutePath &path, const RouteSnap &from,
                        const RouteSnap &to)
{
    RouteLine line;
    const auto addPiece = [&](quint32 edge, std::vector<RoutePoint> points, quint64 cm) {
        const RouteEdge &e = g.edges[edge];
        const quint8 speed = e.speedKmh[size_t(profile)];
        for (const RoutePoint &p : points) {
            // Neighbouring pieces share a junction, and a snap may lie on a line point; either is
            // kept once.
            if (!line.points.empty() && line.points.back() == p)
                continue;
            line.points.push_back(p);
        }
        const double metres = cm / 100.0;
        line.metres += metres;
        // Dividing by 3.6 turns km/h into metres a second: 100 m at 36 km/h take 10 s.
        line.seconds += metres / (speed / 3.6);
        const QByteArray name = g.name(e.name).toByteArray();
        if (!line.steps.empty() && line.steps.back().name == name)
            line.steps.back().metres += metres;
        else
            line.steps.push_back({name, metres});
    };
    const qint64 fromLast = g.linePoints(from.edge) - 1, toLast = g.linePoints(to.edge) - 1;
    if (path.direct) {
        std::vector<RoutePoint> points{from.point};
        if (to.offsetMetres >= from.offsetMetres) {
            // Only the line points between the snaps are added: segments 2 to 5 give points 3, 4,
            // 5, and 5 back to 2 gives 5, 4, 3. Within one segment there are none, and without
            // this check addLinePoints would run backwards.
            if (to.segment > from.segment)
                addLinePoints(g, from.edge, from.segment + 1, to.segment, points);
        } else if (from.segment > to.segment) {
            addLinePoints(g, from.edge, from.segment, to.segment + 1, points);
        }
        points.push_back(to.point);
        addPiece(from.edge, points, path.lengthCm);
    } else {
        const RouteEdge &first = g.edges[from.edge], &last = g.edges[to.edge];
        std::vector<RoutePoint> start{from.point};
        // On a loop edge both ends are the same node, so the node alone doesn't tell the
        // direction; ahead is taken if the profile may go that way.
        const bool leavesAhead = path.startNode == first.to && RoutingGraph::mayGo(first, profile, true);
        if (leavesAhead)
            addLinePoints(g, from.edge, from.segment + 1, fromLast, start);
        else
            addLinePoints(g, from.edge, from.segment, 0, start);
        addPiece(from.edge, start, leavesAhead ? from.toToCm() : from.toFromCm());
        // An arc is twice the edge's number, plus 1 when travelled against its line: arc 7 is edge
        // 3 from its last point to its first.
        for (quint32 arc : path.arcs) {
            std::vector<RoutePoint> points;
            const qint64 lastPoint = g.linePoints(arc / 2) - 1;
            addLinePoints(g, arc / 2, arc & 1 ? lastPoint : 0, arc & 1 ? 0 : lastPoint, points);
            addPiece(arc / 2, points, g.edges[arc / 2].lengthCm);
        }
        std::vector<RoutePoint> end;
        // Arriving at the edge's from end means following its line up to the snap; otherwise the
        // points run down from the far end to the one just past it.
        const bool arrivesAhead = path.endNode == last.from && RoutingGraph::mayGo(last, profile, true);
        if (arrivesAhead)
            addLinePoints(g, to.edge, 0, to.segment, end);
        else
            addLinePoints(g, to.edge, toLast, to.segment + 1, end);
        end.push_back(to.point);
        addPiece(to.edge, end, arrivesAhead ? to.toFromCm() : to.toToCm());
    }
    return line;
}

void RouteLine::append(const RouteLine &next)
{
    // The shared point is skipped, so the joint does not appear twice.
    const bool joined = !points.empty() && !next.points.empty() && points.back() == next.points.front();
    points.insert(points.end(), next.points.begin() + (joined ? 1 : 0), next.points.end());
    // Only the first of the new steps can merge with an old one, unless next holds equal
    // neighbours itself.
    for (const RouteStep &s : next.steps) {
        if (!steps.empty() && steps.back().name == s.name)
            steps.back().metres += s.metres;
        else
            steps.push_back(s);
    }
    metres += next.metres;
    seconds += next.seconds;
}

std::vector<RoutePoint> densifiedLine(const std::vector<RoutePoint> &points, double metres)
{
    std::vector<RoutePoint> out;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const RoutePoint &a = points[i - 1], &b = points[i];
            const double d = greatCircleMetres(a.x, a.y, b.x, b.y);
            // A little more than d / metres pieces, so that rounding the
            // points to map units cannot stretch one beyond the bound.
            const int pieces = int(std::ceil(d / (metres * 0.98)));
            // With a bound of 100 m, a gap of 250 m makes ceil(250 / 98) = 3 pieces and so 2 new
            // points. Coincident points make 0 pieces and add nothing.
            for (int k = 1; k < pieces; ++k) {
                const double t = double(k) / pieces;
                out.push_back({qint32(std::llround(a.x + t * (double(b.x) - a.x))),
                               qint32(std::llround(a.y + t * (double(b.y) - a.y)))});
            }
        }
        out.push_back(points[i]);
    }
    return out;
}
