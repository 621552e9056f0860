// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RouteProfile.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The tag rules of the routing graph, read from a JSON table (the shipped one
// is res/routing-profiles.json, whose "about" says how the rules read): which
// highway classes each profile uses, how fast, which access, one-way and
// barrier tags change that.
class RoutingProfiles
{
public:
    // An OpenStreetMap object's value for a key, or null.
    using Tags = std::function<const char *(const char *key)>;

    // What a way gives the graph; nothing when no profile may use it.
    struct Way
    {
        quint8 roadClass = 0;
        quint8 access = 0; // RoutingGraph's bits
        std::array<quint8, routeProfileCount> speedKmh{};
    };

    // Nothing and *error says what is wrong with the table (`shown` names it).
    static std::optional<RoutingProfiles> fromJson(const QByteArray &json, const QString &shown, QString *error);
    static std::optional<RoutingProfiles> load(const QString &path, const QString &shown, QString *error);
    // The table compiled into the program.
    static RoutingProfiles shipped();

    std::optional<Way> way(const Tags &tags) const;
    // The profiles a barrier node stops (RoutingGraph's barrier bits).
    quint8 barrier(const Tags &tags) const;

    const std::vector<QByteArray> &classNames() const { return m_classes; }
    std::array<RouteMetric, routeProfileCount> metrics() const;

private:
    struct Profile
    {
        RouteMetric metric = RouteMetric::Length;
        QList<QByteArray> accessTags; // general to specific
        QList<QByteArray> onewayTags; // the first present decides
        bool onewayApplies = false;   // roundabouts and implied one-way classes
        std::vector<quint8> classSpeed; // per class, 0 where not usable by default
        quint8 speedWhenAllowed = 0;
        bool maxspeed = false;
        QSet<QByteArray> barriers;
    };
    // +1 allowed, -1 forbidden, 0 when no access tag says.
    int accessSaid(const Profile &p, const Tags &tags) const;
    quint8 directions(const Profile &p, const Tags &tags, int roadClass) const;

    std::vector<QByteArray> m_classes;
    QSet<QByteArray> m_yes, m_no, m_forward, m_backward, m_impliedOneway, m_roundabouts;
    std::array<Profile, routeProfileCount> m_profiles;
};

// A maxspeed value in whole km/h ("50", "30 mph", "60;80" takes the first),
// capped at 255; nothing for "none", "signals", "CN:urban" and the like.
std::optional<quint8> maxspeedKmh(const char *value);
