// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoadGrid.h"

#include "RoutingGraphBuilder.h"

#include <random>

namespace {
// Generates a street grid and feeds it to RoutingGraphBuilder as barriers and ways. Junctions are
// numbered row by row, and that index is at once the node id and the place in the position table.
// A first pass places every junction, because the second needs the positions of the east and north
// neighbours when it lays the streets. All choices draw on one seeded generator, so adding,
// removing or reordering a draw changes the town that a seed gives.
constexpr qint32 originX = 1163000000, originY = 399000000; // Haidian, Beijing
constexpr qint32 spacingX = 11700, spacingY = 9000;          // map units: about 100 m each way
constexpr int classes = 4;                                   // primary, secondary, residential, footway
} // namespace

RoutingGraph makeRoadGrid(int columns, int rows, quint32 seed)
{
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    RoutingGraphBuilder builder({"primary", "secondary", "residential", "footway"},
                                {RouteMetric::Length, RouteMetric::Time, RouteMetric::Time});
    std::vector<RoutePoint> at(size_t(columns) * size_t(rows));
    for (size_t i = 0; i < at.size(); ++i) {
        const qint32 c = qint32(i % size_t(columns)), r = qint32(i / size_t(columns));
        // The shifts stay under half the spacing, so junctions never swap places: neighbours in a
        // row remain at least 11700 - 4000 = 7700 units apart in x.
        at[i] = {originX + c * spacingX + qint32(random() % 4001) - 2000, originY + r * spacingY + qint32(random() % 3001) - 1500};
        if (chance(1))
            builder.addBarrier(qint64(i), 1u << int(RouteProfile::Car));
    }
    constexpr std::array<quint8, classes> carKmh{60, 50, 25, 0};
    constexpr std::array<quint8, classes> bicycleKmh{18, 18, 16, 8};
    for (size_t i = 0; i < at.size(); ++i) {
        const size_t c = i % size_t(columns), r = i / size_t(columns);
        for (const bool east : {true, false}) {
            // The rim tests come first, so no random draw is spent on a street that would leave
            // the grid.
            if ((east && c + 1 == size_t(columns)) || (!east && r + 1 == size_t(rows)) || chance(3))
                continue;
            const size_t j = east ? i + 1 : i + size_t(columns);
            RoutingProfiles::Way way;
            way.roadClass = quint8(random() % classes);
            const int oneway = chance(10) ? (chance(50) ? 1 : 2) : 3; // bit 0 ahead, bit 1 back
            for (RouteProfile p : allRouteProfiles) {
                const quint8 kmh = p == RouteProfile::Foot ? 5 : p == RouteProfile::Bicycle ? bicycleKmh[way.roadClass] : carKmh[way.roadClass];
                // Speed 0 closes the class to the profile: its access bits stay clear, as for cars
                // on class 3.
                if (kmh == 0)
                    continue;
                // One-way rules do not bind walkers, who get both directions.
                const int directions = p == RouteProfile::Foot ? 3 : oneway;
                way.access |= (directions & 1 ? routeForwardBit(p) : 0) | (directions & 2 ? routeBackwardBit(p) : 0);
                way.speedKmh[size_t(p)] = kmh;
            }
            // A bend in some streets, so that edges have shape points.
            std::vector<qint64> ids{qint64(i), qint64(j)};
            std::vector<RoutePoint> points{at[i], at[j]};
            if (chance(30)) {
                // Bends take negative ids so they cannot meet a junction's: from junction 5 the
                // east street's bend is -11, the north street's -12.
                ids.insert(ids.begin() + 1, -qint64(2 * i + (east ? 1 : 2)));
                // The sum needs 64 bits: two longitudes near 1,163,000,000 add up to more than
                // 2^31.
                const auto middle = [&](qint32 a, qint32 b) { return qint32((qint64(a) + b) / 2) + qint32(random() % 2001) - 1000; };
                const qint32 x = middle(at[i].x, at[j].x), y = middle(at[i].y, at[j].y);
                points.insert(points.begin() + 1, RoutePoint{x, y});
            }
            builder.addWay(ids, points, way, QByteArray("Street ") + QByteArray::number(quint64(east ? r : c)));
        }
    }
    return builder.build();
}
