// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoutingProfiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Loads a table of travel profiles from JSON and judges OpenStreetMap tags by it. Loading collects
// faults in one text and yields a table only if there was none. For a road or a barrier, the
// access tags are asked first, and what they say goes before the table's defaults for the road
// class or barrier kind. A road class is its position in the class list, which also indexes each
// profile's speeds, so the list must be complete before the speeds are read.
const QString shippedPath = QStringLiteral(":/routing/routing-profiles.json");
constexpr double kmPerMile = 1.609344;

// A table's faults, each with the key it lies under.
class TableReader
{
public:
    // The caller's text is the only state: empty means no fault so far, so it must be cleared
    // before the reader is used.
    explicit TableReader(QString *error) : m_error(error) {}
    bool failed() const { return !m_error->isEmpty(); }
    void fail(const QString &where, const QString &what)
    {
        // Keeps the first fault only; later ones may just follow from it.
        if (!failed())
            *m_error = where + QStringLiteral(": ") + what;
    }

    QList<QByteArray> strings(const QJsonObject &o, const QString &key, const QString &where)
    {
        QList<QByteArray> out;
        const QJsonValue v = o.value(key);
        // A missing key is a fault too, so an empty list must be written out as [].
        if (!v.isArray()) {
            fail(where, QStringLiteral("\"%1\" must be a list of texts").arg(key));
            return out;
        }
        for (const QJsonValue &item : v.toArray()) {
            if (!item.isString())
                fail(where, QStringLiteral("\"%1\" must be a list of texts").arg(key));
            out << item.toString().toUtf8();
        }
        return out;
    }
    QSet<QByteArray> set(const QJsonObject &o, const QString &key, const QString &where)
    {
        const QList<QByteArray> list = strings(o, key, where);
        return QSet<QByteArray>(list.cbegin(), list.cend());
    }
    // Refuses 0, 12.5, 256 and the text "50". 0 must stay out, because in classSpeed it marks a
    // class without a speed.
    quint8 speed(const QJsonValue &v, const QString &where)
    {
        const double kmh = v.toDouble(-1);
        if (!v.isDouble() || kmh < 1 || kmh > 255 || kmh != std::floor(kmh)) {
            fail(where, QStringLiteral("a speed must be a whole number of km/h from 1 to 255"));
            // Only lets the reading go on; the recorded fault discards the table in the end.
            return 1;
        }
        return quint8(kmh);
    }

private:
    QString *m_error;
};

bool startsWith(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// Takes the leading number and its unit: "30 mph" is 48.28, so 48; "50;30" gives 50, the first of
// the list; "none" gives nothing.
std::optional<quint8> maxspeedKmh(const char *value)
{
    // Demanding a digit keeps strtod from accepting signs, leading blanks, "inf" or "nan".
    if (!value || *value < '0' || *value > '9')
        return std::nullopt;
    char *end = nullptr;
    const double number = std::strtod(value, &end);
    while (*end == ' ')
        ++end;
    double kmh = number;
    if (startsWith(end, "mph"))
        kmh *= kmPerMile;
    else if (*end != '\0' && *end != ';' && !startsWith(end, "km/h") && !startsWith(end, "kmh"))
        return std::nullopt;
    // A limit below 1 counts as none, so that 0 cannot come out as a speed.
    if (!(kmh >= 1))
        return std::nullopt;
    // Capped before the cast, since a double beyond the range of quint8 has no defined conversion:
    // "400" gives 255.
    return quint8(std::min(255.0, std::round(kmh)));
}

std::optional<RoutingProfiles> RoutingProfiles::fromJson(const QByteArray &json, const QString &shown, QString *error)
{
    error->clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2)").arg(shown, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    TableReader reader(error);
    RoutingProfiles t;
    const QList<QByteArray> classes = reader.strings(root, QStringLiteral("classes"), shown);
    if (classes.size() > 256)
        reader.fail(shown, QStringLiteral("more than 256 classes"));
    for (const QByteArray &c : classes) {
        // Counted in UTF-8 bytes, not characters, as the graph file gives each class name 16
        // bytes.
        if (c.isEmpty() || c.size() > 16)
            reader.fail(shown, QStringLiteral("a class name must have 1 to 16 bytes"));
        t.m_classes.push_back(c);
    }
    t.m_yes = reader.set(root, QStringLiteral("yes"), shown);
    t.m_no = reader.set(root, QStringLiteral("no"), shown);
    t.m_forward = reader.set(root, QStringLiteral("forward"), shown);
    t.m_backward = reader.set(root, QStringLiteral("backward"), shown);
    t.m_impliedOneway = reader.set(root, QStringLiteral("impliedOneway"), shown);
    t.m_roundabouts = reader.set(root, QStringLiteral("roundabouts"), shown);
    // Without this key the object is empty, and the first profile is then reported as missing.
    const QJsonObject profiles = root.value(QStringLiteral("profiles")).toObject();
    for (RouteProfile id : allRouteProfiles) {
        const QString where = shown + QStringLiteral(": profiles.") + routeProfileName(id);
        const QJsonValue value = profiles.value(routeProfileName(id));
        if (!value.isObject()) {
            reader.fail(where, QStringLiteral("missing"));
            break;
        }
        const QJsonObject o = value.toObject();
        Profile &p = t.m_profiles[size_t(id)];
        const QString metric = o.value(QStringLiteral("metric")).toString();
        if (metric != QLatin1String("length") && metric != QLatin1String("time"))
            reader.fail(where, QStringLiteral("\"metric\" must be \"length\" or \"time\""));
        p.metric = metric == QLatin1String("time") ? RouteMetric::Time : RouteMetric::Length;
        p.accessTags = reader.strings(o, QStringLiteral("access"), where);
        p.onewayTags = reader.strings(o, QStringLiteral("oneway"), where);
        // This and maxspeed are optional: a missing key, or a value that is not a boolean, reads
        // as false without a fault.
        p.onewayApplies = o.value(QStringLiteral("onewayApplies")).toBool();
        p.maxspeed = o.value(QStringLiteral("maxspeed")).toBool();
        p.barriers = reader.set(o, QStringLiteral("barriers"), where);
        p.speedWhenAllowed = reader.speed(o.value(QStringLiteral("speedWhenAllowed")), where + QStringLiteral(".speedWhenAllowed"));
        // Classes that "speeds" does not list stay at 0, which closes them to the profile unless
        // an access tag opens the way.
        p.classSpeed.assign(t.m_classes.size(), 0);
        const QJsonObject speeds = o.value(QStringLiteral("speeds")).toObject();
        for (auto it = speeds.begin(); it != speeds.end(); ++it) {
            const auto c = std::find(t.m_classes.cbegin(), t.m_classes.cend(), it.key().toUtf8());
            if (c == t.m_classes.cend())
                reader.fail(where, QStringLiteral("speed of \"%1\", which is not among the classes").arg(it.key()));
            else
                p.classSpeed[size_t(c - t.m_classes.cbegin())] = reader.speed(it.value(), where + u'.' + it.key());
        }
    }
    if (reader.failed())
        return std::nullopt;
    return t;
}

std::optional<RoutingProfiles> RoutingProfiles::load(const QString &path, const QString &shown, QString *error)
{
    QFile file(path);
    // An empty path is not opened at all, so its error text is supplied here.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(shown, path.isEmpty() ? QStringLiteral("No such file or directory") : file.errorString());
        return std::nullopt;
    }
    return fromJson(file.readAll(), shown, error);
}

RoutingProfiles RoutingProfiles::shipped()
{
    QString error;
    std::optional<RoutingProfiles> table = load(shippedPath, shippedPath, &error);
    // qFatal ends the program, so the table is present below.
    if (!table)
        qFatal("the shipped routing profiles are broken: %s", qPrintable(error));
    return std::move(*table);
}

std::array<RouteMetric, routeProfileCount> RoutingProfiles::metrics() const
{
    std::array<RouteMetric, routeProfileCount> m{};
    for (RouteProfile p : allRouteProfiles)
        m[size_t(p)] = m_profiles[size_t(p)].metric;
    return m;
}

// Returns 1 for allowed, -1 for forbidden, 0 if nothing was said. The last key with a known value
// wins, so the table must list general keys before special ones: with "access" before "foot",
// access=no and foot=yes give 1. A value in neither set leaves the earlier answer standing.
int RoutingProfiles::accessSaid(const Profile &p, const Tags &tags) const
{
    int said = 0;
    for (const QByteArray &key : p.accessTags) {
        if (const char *v = tags(key.constData())) {
            if (m_yes.contains(QByteArray(v)))
                said = 1;
            else if (m_no.contains(QByteArray(v)))
                said = -1;
        }
    }
    return said;
}

// Bit 0 forward, bit 1 backward.
quint8 RoutingProfiles::directions(const Profile &p, const Tags &tags, int roadClass) const
{
    // Unlike in accessSaid, the first key present decides, so special keys must come first here. A
    // value in neither set means both directions, and also ends the search before the roundabout
    // and class rules.
    for (const QByteArray &key : p.onewayTags) {
        if (const char *v = tags(key.constData())) {
            const QByteArray value(v);
            return m_forward.contains(value) ? 1 : m_backward.contains(value) ? 2 : 3;
        }
    }
    // Switches off only the implied one-way rules; the profile's own one-way tags have been heeded
    // above.
    if (!p.onewayApplies)
        return 3;
    const char *junction = tags("junction");
    if ((junction && m_roundabouts.contains(QByteArray(junction))) || m_impliedOneway.contains(m_classes[size_t(roadClass)]))
        return 1;
    return 3;
}

std::optional<RoutingProfiles::Way> RoutingProfiles::way(const Tags &tags) const
{
    const char *highway = tags("highway");
    if (!highway)
        return std::nullopt;
    const auto c = std::find(m_classes.cbegin(), m_classes.cend(), QByteArray(highway));
    if (c == m_classes.cend())
        return std::nullopt;
    Way w;
    w.roadClass = quint8(c - m_classes.cbegin());
    for (RouteProfile id : allRouteProfiles) {
        const Profile &p = m_profiles[size_t(id)];
        quint8 speed = p.classSpeed[w.roadClass];
        const int said = accessSaid(p, tags);
        // A tag that allows opens even a class without a speed; a tag that forbids closes even one
        // that has a speed. A skipped profile gets no access bits.
        if (said < 0 || (said == 0 && speed == 0))
            continue;
        if (speed == 0)
            speed = p.speedWhenAllowed;
        // The limit replaces the speed, upwards as well: a class speed of 80 with a maxspeed of
        // 100 gives 100. Without a usable limit the speed stays.
        if (p.maxspeed)
            if (const std::optional<quint8> limit = maxspeedKmh(tags("maxspeed")))
                speed = *limit;
        const quint8 d = directions(p, tags, w.roadClass);
        w.access |= (d & 1 ? routeForwardBit(id) : 0) | (d & 2 ? routeBackwardBit(id) : 0);
        w.speedKmh[size_t(id)] = speed;
    }
    // A road that no profile may use is dropped as if it were no road.
    if (w.access == 0)
        return std::nullopt;
    return w;
}

quint8 RoutingProfiles::barrier(const Tags &tags) const
{
    const char *value = tags("barrier");
    if (!value)
        return 0;
    quint8 stops = 0;
    for (RouteProfile id : allRouteProfiles) {
        const Profile &p = m_profiles[size_t(id)];
        const int said = accessSaid(p, tags);
        // An allowing tag lifts a barrier the profile lists, and a forbidding one stops the
        // profile at a kind it does not list. With nothing said, the list decides.
        if (said < 0 || (said == 0 && p.barriers.contains(QByteArray(value))))
            stops |= quint8(1u << int(id));
    }
    return stops;
}
