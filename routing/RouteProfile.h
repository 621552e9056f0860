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

// The weight of travelling `lengthCm` at `speedKmh`: the centimetres; or
// the milliseconds (rounded up; 1 cm at 1 km/h takes 36 ms) above bit 32
// and the centimetres below, so that of two ways equally fast the shorter
// weighs less and every search finds the same way. Sums stay exact while a
// way is under 42,949 km and 49 days.
constexpr int routeTimeShift = 32;
constexpr quint64 routeMilliseconds(quint64 lengthCm, quint8 speedKmh)
{
    return (lengthCm * 36 + speedKmh - 1) / speedKmh;
}
constexpr quint64 routeWeight(RouteMetric metric, quint64 lengthCm, quint8 speedKmh)
{
    return metric == RouteMetric::Length ? lengthCm : (routeMilliseconds(lengthCm, speedKmh) << routeTimeShift) + lengthCm;
}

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
