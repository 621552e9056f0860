// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RouteSearch.h"

#include <QByteArray>
#include <vector>

// A stretch of the route along one road name: the names of the edges
// travelled, joined where the name does not change (empty for a road
// without a name).
struct RouteStep
{
    QByteArray name; // UTF-8
    double metres = 0;
};

// What a path looks like on the ground: its line from the first snap to the
// last, its steps, length and travel time at the profile's speeds.
struct RouteLine
{
    std::vector<RoutePoint> points;
    std::vector<RouteStep> steps;
    double metres = 0;
    double seconds = 0;

    static RouteLine of(const RoutingGraph &graph, RouteProfile profile, const RoutePath &path, const RouteSnap &from,
                        const RouteSnap &to);
    // Another route that starts where this one ends (the next leg of a route
    // through --via places).
    void append(const RouteLine &next);
};

// The line with points put in between so that no two neighbours are more
// than `metres` apart (a track display draws points, not lines).
std::vector<RoutePoint> densifiedLine(const std::vector<RoutePoint> &points, double metres);
