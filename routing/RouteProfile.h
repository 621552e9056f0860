// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QtGlobal>
#include <algorithm>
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
// the milliseconds (rounded up; 1 cm at 1 km/h takes 36 ms) times 2^24 plus
// the centimetres, so that of two ways equally fast the shorter (below
// 167 km) weighs less and every search finds the same way. Weights and their
// sums stop at routeWeightCap (2^60: 795 days of travel), so that no sum
// wraps, even over a damaged file's lengths.
constexpr int routeTimeShift = 24;
constexpr quint64 routeWeightCap = quint64(1) << 60;
constexpr quint64 routeMilliseconds(quint64 lengthCm, quint8 speedKmh)
{
    return (lengthCm * 36 + speedKmh - 1) / speedKmh;
}
constexpr quint64 routeWeightSum(quint64 a, quint64 b)
{
    return a >= routeWeightCap || b >= routeWeightCap - a ? routeWeightCap : a + b;
}
constexpr quint64 routeWeight(RouteMetric metric, quint64 lengthCm, quint8 speedKmh)
{
    if (lengthCm >= routeWeightCap)
        return routeWeightCap;
    if (metric == RouteMetric::Length)
        return lengthCm;
    const quint64 ms = routeMilliseconds(lengthCm, speedKmh);
    return ms >= (routeWeightCap >> routeTimeShift) ? routeWeightCap : routeWeightSum(ms << routeTimeShift, lengthCm);
}
// What the landmarks measure (RouteLandmarks.h): the centimetres, or the
// milliseconds alone.
constexpr quint64 routeLandmarkWeight(RouteMetric metric, quint64 lengthCm, quint8 speedKmh)
{
    return metric == RouteMetric::Length ? lengthCm : routeMilliseconds(std::min(lengthCm, routeWeightCap), speedKmh);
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
