// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool route MAP --from PLACE --to PLACE [--via PLACE]... [--profile P]
//                  [--out ROUTE.txt] [--gpx FILE] [--json]
// The shortest way through the map's routing graph (MAP.routing beside
// MAP.mapdata, written by convert --routing). A PLACE is LON,LAT in degrees
// or a name, found as orvanetool search finds it (the first result's box
// centre). Each place snaps to the nearest point of a road the profile may
// use. Standard output gets one line:
//   route: 2.41 km, 29 min on foot; snapped --from 4 m, --to 12 m
// or, with --json, one object: the profile, lengthMetres, minutes,
// snapMetres, the geometry as [lon, lat] pairs and the steps (road names with
// their lengths, joined where the name does not change).
// --out writes the route as a track file that the viewer lists under
// TrackInterval: one line per point, no two more than 10 m apart, each
// ",,LON,LAT,,," (a plan has no time, speed, heading or height of its own;
// left empty, they read as none, where a made-up clock would pass the plan
// off as a recording with a duration and speeds nobody measured).
// Exit status 1: no route (one end lies where the other cannot reach); 2:
// bad input (a missing or damaged graph, a place outside the map, a name not
// found, an unknown profile).
#include "DegreesText.h"
#include "GbkDecode.h"
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "RouteLine.h"
#include "RouteSearch.h"
#include "RoutingGraphFile.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolMap.h"
#include "ToolOutput.h"
#include "ToolPath.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {
constexpr double trackPointSpacingMetres = 10;

struct Place
{
    QString option;  // "--from", "--via 2", "--to"
    QString given;
    RoutePoint at;
    RouteSnap snap;
};

// LON,LAT in degrees, else a name of the map.
std::optional<RoutePoint> placeAt(const QString &text, OrvaneData &data, const OrvaneUtil &util, QString *error)
{
    const QStringList parts = text.split(u',');
    if (parts.size() == 2) {
        const std::optional<qint32> lon = degreesUnits(parts[0], 180), lat = degreesUnits(parts[1], 90);
        if (lon && lat)
            return RoutePoint{*lon, *lat};
    }
    const std::optional<QByteArray> key = searchKeyFromTyped(gbkCodec(), text);
    const QList<NameSearchResult> found = key ? searchNames(data, util, *key, 1) : QList<NameSearchResult>();
    if (found.isEmpty()) {
        *error = QStringLiteral("no place named \"%1\" in the map").arg(text);
        return std::nullopt;
    }
    const MapFeature feature = data.layers[size_t(found[0].layerIndex)].features[found[0].featureIndex];
    return RoutePoint{qint32((qint64(feature.minX()) + feature.maxX()) / 2), qint32((qint64(feature.minY()) + feature.maxY()) / 2)};
}

QByteArray trackFile(const RouteLine &line)
{
    QByteArray out;
    for (const RoutePoint &p : densifiedLine(line.points, trackPointSpacingMetres))
        out += ",," + QByteArray::number(p.x) + ',' + QByteArray::number(p.y) + ",,,\n";
    return out;
}

QByteArray gpxFile(const RouteLine &line, const QString &title)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), toolVersionLine());
    xml.writeStartElement(QStringLiteral("rte"));
    xml.writeTextElement(QStringLiteral("name"), title);
    for (const RoutePoint &p : line.points) {
        xml.writeEmptyElement(QStringLiteral("rtept"));
        xml.writeAttribute(QStringLiteral("lat"), degreesText(p.y));
        xml.writeAttribute(QStringLiteral("lon"), degreesText(p.x));
    }
    xml.writeEndDocument();
    return out;
}

QByteArray jsonText(const RouteLine &line, RouteProfile profile, const std::vector<Place> &places)
{
    QJsonArray geometry, steps, snaps;
    for (const RoutePoint &p : line.points)
        geometry.append(QJsonArray{p.x / 1e7, p.y / 1e7});
    for (const RouteStep &s : line.steps)
        steps.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(s.name)},
                                 {QStringLiteral("lengthMetres"), std::round(s.metres * 100) / 100}});
    for (const Place &p : places)
        snaps.append(std::round(p.snap.distanceMetres * 100) / 100);
    const QJsonObject o{{QStringLiteral("profile"), routeProfileName(profile)},
                        {QStringLiteral("lengthMetres"), std::round(line.metres * 100) / 100},
                        {QStringLiteral("minutes"), std::round(line.seconds / 60 * 10) / 10},
                        {QStringLiteral("snapMetres"), snaps},
                        {QStringLiteral("geometry"), geometry},
                        {QStringLiteral("steps"), steps}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QString summary(const RouteLine &line, RouteProfile profile, const std::vector<Place> &places)
{
    QStringList snaps;
    for (const Place &p : places)
        snaps << QStringLiteral("%1 %2 m").arg(p.option).arg(p.snap.distanceMetres, 0, 'f', 0);
    return QStringLiteral("route: %1 km, %2 min %3 %4; snapped %5\n")
        .arg(line.metres / 1000, 0, 'f', 2)
        .arg(line.seconds / 60, 0, 'f', 0)
        .arg(profile == RouteProfile::Foot ? QStringLiteral("on") : QStringLiteral("by"), routeProfileName(profile),
             snaps.join(QStringLiteral(", ")));
}

int runRoute(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The shortest way between places of a map, through the routing graph that convert --routing wrote beside it."));
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("Start: LON,LAT in degrees, or a name of the map."), QStringLiteral("PLACE"));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("End, as --from."), QStringLiteral("PLACE"));
    const QCommandLineOption viaOption(QStringLiteral("via"), QStringLiteral("A place to pass on the way, in the order given."), QStringLiteral("PLACE"));
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("foot, bicycle or car (default foot)."),
                                           QStringLiteral("PROFILE"), QStringLiteral("foot"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Write the route as a track file the viewer shows."), QStringLiteral("ROUTE.txt"));
    const QCommandLineOption gpxOption(QStringLiteral("gpx"), QStringLiteral("Write the route as a GPX rte."), QStringLiteral("FILE"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the route as JSON: geometry and steps."));
    parser.addOptions({fromOption, toOption, viaOption, profileOption, outOption, gpxOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file; its graph is MAP.routing beside it."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "route"))
        return *status;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(fromOption) || !parser.isSet(toOption))
        return toolError(err, "route", QStringLiteral("give MAP, --from PLACE and --to PLACE (orvanetool help route)"));
    const std::optional<RouteProfile> profile = routeProfileNamed(parser.value(profileOption));
    if (!profile)
        return toolError(err, "route", QStringLiteral("unknown profile \"%1\" (foot, bicycle, car)").arg(parser.value(profileOption)));
    const bool trackOnStandardOutput = parser.isSet(outOption) && writesStandardOutput(parser.value(outOption));
    const bool gpxOnStandardOutput = parser.isSet(gpxOption) && writesStandardOutput(parser.value(gpxOption));
    const bool routeOnStandardOutput = trackOnStandardOutput || gpxOnStandardOutput;
    if (trackOnStandardOutput && gpxOnStandardOutput)
        return toolError(err, "route", QStringLiteral("--out and --gpx cannot both be standard output"));
    const QString mapPath = parser.positionalArguments().constFirst();
    if (isStandardStream(mapPath))
        return toolError(err, "route", QStringLiteral("MAP must be a file: its routing graph lies beside it"));

    OrvaneUtil util;
    OrvaneData data;
    if (loadToolMap(err, "route", mapPath, util, data) != OrvaneData::LoadOk)
        return ExitRefused;
    const QString graphPath = RoutingGraphFile::pathBeside(mapPath);
    QString error;
    const std::optional<RoutingGraph> graph = RoutingGraphFile::read(openablePath(graphPath), &error);
    if (!graph)
        return toolError(err, "route", QStringLiteral("%1: %2 (convert the map with --routing)").arg(shownArgument(graphPath), error));

    std::vector<Place> places{{QStringLiteral("--from"), parser.value(fromOption), {}, {}}};
    const QStringList vias = parser.values(viaOption);
    for (qsizetype i = 0; i < vias.size(); ++i)
        places.push_back({vias.size() > 1 ? QStringLiteral("--via %1").arg(i + 1) : QStringLiteral("--via"), vias[i], {}, {}});
    places.push_back({QStringLiteral("--to"), parser.value(toOption), {}, {}});
    for (Place &p : places) {
        const std::optional<RoutePoint> at = placeAt(p.given, data, util, &error);
        if (!at)
            return toolError(err, "route", QStringLiteral("%1: %2").arg(p.option, error));
        if (at->x < data.minX || at->x > data.maxX || at->y < data.minY || at->y > data.maxY)
            return toolError(err, "route", QStringLiteral("%1 %2 lies outside the map").arg(p.option, p.given));
        const std::optional<RouteSnap> snap = snapToGraph(*graph, *at, *profile);
        if (!snap)
            return toolError(err, "route", QStringLiteral("the graph has no road for %1").arg(routeProfileName(*profile)));
        p.at = *at;
        p.snap = *snap;
    }

    RouteSearch search(*graph, *profile);
    RouteLine line;
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        const std::optional<RoutePath> path = search.shortest(places[i].snap, places[i + 1].snap);
        if (!path) {
            err << "orvanetool route: no " << routeProfileName(*profile) << " route: " << places[i + 1].option << " ("
                << places[i + 1].given << ") lies in a part of the network that " << places[i].option << " ("
                << places[i].given << ") cannot reach\n";
            return ExitNothingFound;
        }
        line.append(RouteLine::of(*graph, *profile, *path, places[i].snap, places[i + 1].snap));
    }

    if (parser.isSet(outOption) && !writeToolOutput(parser.value(outOption), trackFile(line), &error))
        return toolError(err, "route", error);
    const QString title = places.front().given + QStringLiteral(" to ") + places.back().given;
    if (parser.isSet(gpxOption) && !writeToolOutput(parser.value(gpxOption), gpxFile(line, title), &error))
        return toolError(err, "route", error);
    // A route written to standard output (by --out or --gpx) keeps it to
    // itself: the summary goes to standard error then.
    QTextStream standardOutput(&toolStandardOutput()); // the one stream of descriptor 1
    QTextStream &out = routeOnStandardOutput ? err : standardOutput;
    out.setEncoding(QStringConverter::Utf8);
    if (parser.isSet(jsonOption))
        out << QString::fromUtf8(jsonText(line, *profile, places));
    else
        out << summary(line, *profile, places);
    out.flush();
    if (out.status() != QTextStream::Ok)
        return toolError(err, "route", QStringLiteral("standard output cannot be written"));
    return ExitSuccess;
}

const ToolCommand command("route", "the shortest way between two places through the map's routing graph", runRoute);
} // namespace
