// SPDX-License-Identifier: GPL-3.0-or-later
#include "RouteProfile.h"

namespace {
// Converts profiles to names and back through one table indexed by the enum's value, so its
// entries must keep the enum's order.
const std::array<const char *, routeProfileCount> names{"foot", "bicycle", "car"};
}

QString routeProfileName(RouteProfile profile)
{
    return QLatin1String(names[size_t(profile)]);
}

std::optional<RouteProfile> routeProfileNamed(const QString &name)
{
    for (RouteProfile p : allRouteProfiles)
        if (name == QLatin1String(names[size_t(p)]))
            return p;
    return std::nullopt;
}
