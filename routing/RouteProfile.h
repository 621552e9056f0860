// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The three ways of travel the routing graph keeps apart, in the order of
// their bits in an edge's access byte and a node's barrier byte.
enum class RouteProfile : unsigned char { Foot = 0, Bicycle = 1, Car = 2 };
constexpr int routeProfileCount = 3;
constexpr std::array<RouteProfile, routeProfileCount> allRouteProfiles{RouteProfile::Foot, RouteProfile::Bicycle,
                                                                      RouteProfile::Car};

// "foot", "bicycle", "car".
QString routeProfileName(RouteProfile profile);
std::optional<RouteProfile> routeProfileNamed(const QString &name);

// What a search minimises for a profile: the length, or the travel time at
// the edges' speeds.
enum class RouteMetric : unsigned char { Length = 0, Time = 1 };

// An edge's access byte: bit 2p lets profile p go from the edge's `from` end
// to its `to` end, bit 2p + 1 the other way.
constexpr quint8 routeForwardBit(RouteProfile p)
{
    return quint8(1u << (2 * int(p)));
}
constexpr quint8 routeBackwardBit(RouteProfile p)
{
    return quint8(2u << (2 * int(p)));
}
