// SPDX-License-Identifier: GPL-3.0-or-later
// The routing graph: a query on the Beijing demo's graph (the median of 1,000
// random pairs, against 1 ms) and on a made-up town of about 4 million edges
// (against 50 ms); that town's graph in memory against its file's size, and
// its load against reading the file; and, where Routino is installed, our
// query time against the route time its --logtime prints on the same pairs
// of the Beijing extract, with the lengths of its shortest foot routes
// (every highway and property weighted alike) beside ours.
#include "BenchSupport.h"
#include "GreatCircle.h"
#include "OsmWayReader.h"
#include "RoadGrid.h"
#include "RouteLine.h"
#include "RouteSearch.h"
#include "RoutingGraphFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <random>
#include <unistd.h>

namespace {
const QString beijingOsm = QStringLiteral(ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm");
constexpr int gridSide = 1440; // 2 * 1440^2 streets less the 3 % missing: about 4 million edges
constexpr int beijingPairs = 1000;
constexpr int gridPairs = 11;
constexpr int routinoPairs = 200;

struct Pair
{
    RouteSnap from, to;
};

// Random pairs of junctions that the profile connects.
std::vector<Pair> connectedPairs(const RoutingGraph &g, RouteProfile profile, int count, quint32 seed)
{
    std::mt19937 random(seed);
    RouteSearch search(g, profile);
    std::vector<Pair> pairs;
    while (int(pairs.size()) < count) {
        const RoutePoint a = g.nodes[random() % g.nodes.size()], b = g.nodes[random() % g.nodes.size()];
        const std::optional<RouteSnap> from = snapToGraph(g, a, profile), to = snapToGraph(g, b, profile);
        if (from && to && search.shortest(*from, *to))
            pairs.push_back({*from, *to});
    }
    return pairs;
}

// benchRuns runs, each the median query time (ms) of all pairs, against `limitMs`.
void reportQueries(const QString &name, const RoutingGraph &g, const std::vector<Pair> &pairs, double limitMs)
{
    RouteSearch search(g, RouteProfile::Foot);
    std::vector<BenchPair> runs;
    for (int run = 0; run < benchRuns; ++run) {
        std::vector<double> times;
        for (const Pair &p : pairs)
            times.push_back(benchSeconds([&] { search.shortest(p.from, p.to); }) * 1000);
        runs.push_back({benchMedian(times), limitMs});
    }
    benchReport(name, runs, QStringLiteral("ms"), 1);
}

// The resident memory of this process now, in KiB. (The peak would not do:
// a child started by a fork keeps its parent's peak through exec.)
double residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

int memoryChild(const QString &path)
{
    const double before = residentKb();
    QString error;
    const std::optional<RoutingGraph> g = RoutingGraphFile::read(path, &error);
    if (!g)
        qFatal("the bench graph was refused: %s", qPrintable(error));
    benchSample("grown_kb", residentKb() - before);
    benchSample("held_bytes", double(g->memoryBytes()));
    return 0;
}

void benchGrid()
{
    const QString path = benchTempDir() + QStringLiteral("/grid.routing");
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--generate"), path}) != 0)
        qFatal("the made-up town could not be written");
    const double fileBytes = double(QFileInfo(path).size());
    QString error;
    std::optional<RoutingGraph> g = RoutingGraphFile::read(path, &error);
    if (!g)
        qFatal("the bench graph was refused: %s", qPrintable(error));
    QTextStream(stderr) << "made-up town: " << g->nodes.size() << " junctions, " << g->edges.size() << " edges, "
                        << qint64(fileBytes) << " bytes\n";
    reportQueries(QStringLiteral("routing_grid_4M_edges_query"), *g, connectedPairs(*g, RouteProfile::Foot, gridPairs, 5), 50);
    g.reset();

    const QMap<QString, double> memory = benchChild({QStringLiteral("--memory"), path});
    if (!memory.isEmpty()) {
        benchReport(QStringLiteral("routing_grid_memory_vs_file"), {{memory.value(QStringLiteral("grown_kb")) * 1024, fileBytes}},
                    QStringLiteral("B"), 2);
        benchReport(QStringLiteral("routing_grid_held_vs_file"), {{memory.value(QStringLiteral("held_bytes")), fileBytes}},
                    QStringLiteral("B"), 2);
    }
    const auto pairs = benchPairs(
        [&] {
            QString e;
            if (!RoutingGraphFile::read(path, &e))
                qFatal("the bench graph was refused");
        },
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != qint64(fileBytes))
                qFatal("the bench graph could not be read");
        });
    benchReport(QStringLiteral("routing_grid_load_vs_read"), benchScaled(pairs, 1000), QStringLiteral("ms"), 2);
}

// The route time Routino prints with --logtime: its start, finish, middle and
// combining steps ("[  0:00.000401] Found Middle Route: ..."), in ms.
std::optional<double> routinoRouteMs(const QByteArray &log)
{
    static const QRegularExpression step(QStringLiteral("\\[\\s*(\\d+):(\\d+\\.\\d+)\\] Found (Start|Finish|Middle|Combined) Route"));
    double ms = 0;
    int steps = 0;
    for (auto m = step.globalMatch(QString::fromLatin1(log)); m.hasNext(); ++steps) {
        const QRegularExpressionMatch found = m.next();
        ms += (found.captured(1).toDouble() * 60 + found.captured(2).toDouble()) * 1000;
    }
    if (steps == 0)
        return std::nullopt;
    return ms;
}

// Metres along the points of a GPX track.
double gpxTrackMetres(const QByteArray &gpx)
{
    static const QRegularExpression point(QStringLiteral("<trkpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\""));
    double metres = 0;
    std::optional<RoutePoint> last;
    for (auto m = point.globalMatch(QString::fromLatin1(gpx)); m.hasNext();) {
        const QRegularExpressionMatch p = m.next();
        const RoutePoint here{qint32(std::llround(p.captured(2).toDouble() * 1e7)), qint32(std::llround(p.captured(1).toDouble() * 1e7))};
        if (last)
            metres += greatCircleMetres(last->x, last->y, here.x, here.y);
        last = here;
    }
    return metres;
}

void benchBesideRoutino(const RoutingGraph &g, const std::vector<Pair> &pairs)
{
    const QString splitter = QStandardPaths::findExecutable(QStringLiteral("planetsplitter"));
    const QString router = QStandardPaths::findExecutable(QStringLiteral("routino-router"));
    if (splitter.isEmpty() || router.isEmpty()) {
        QTextStream(stderr) << "no Routino (planetsplitter, routino-router): its figures are left out\n";
        return;
    }
    const QString dir = benchTempDir() + QStringLiteral("/routino");
    QDir().mkpath(dir);
    QProcess split;
    split.setWorkingDirectory(dir);
    split.start(splitter, {QStringLiteral("--dir=") + dir, QStringLiteral("--prefix=bj"), QStringLiteral("--prune-none"), beijingOsm});
    if (!split.waitForFinished(-1) || split.exitCode() != 0)
        qFatal("planetsplitter failed");
    // Every highway and property weighted alike, so that the shortest route
    // is the shortest way, as ours; from and to the very junctions of ours
    // (none pruned, no snap to another road), so that the lengths differ
    // only where the two read the tags differently.
    QStringList weights;
    for (const char *h : {"motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential", "service",
                          "track", "cycleway", "path", "steps", "ferry"})
        weights << QStringLiteral("--highway-%1=100").arg(QLatin1String(h));
    for (const char *p : {"paved", "multilane", "bridge", "tunnel", "footroute", "bicycleroute"})
        weights << QStringLiteral("--property-%1=50").arg(QLatin1String(p));
    RouteSearch search(g, RouteProfile::Foot);
    std::vector<BenchPair> times;
    int compared = 0, beyond = 0;
    for (size_t i = 0; i < pairs.size() && int(i) < routinoPairs; ++i) {
        const Pair &p = pairs[i];
        QProcess run;
        run.setWorkingDirectory(dir);
        run.start(router, QStringList{QStringLiteral("--dir=") + dir, QStringLiteral("--prefix=bj"), QStringLiteral("--transport=foot"),
                                      QStringLiteral("--shortest"), QStringLiteral("--logtime"), QStringLiteral("--output-gpx-track"),
                                      QStringLiteral("--exact-nodes-only"),
                                      QStringLiteral("--lon1=%1").arg(p.from.point.x / 1e7, 0, 'f', 7),
                                      QStringLiteral("--lat1=%1").arg(p.from.point.y / 1e7, 0, 'f', 7),
                                      QStringLiteral("--lon2=%1").arg(p.to.point.x / 1e7, 0, 'f', 7),
                                      QStringLiteral("--lat2=%1").arg(p.to.point.y / 1e7, 0, 'f', 7)}
                                  + weights);
        run.waitForFinished(-1);
        const std::optional<double> theirMs = routinoRouteMs(run.readAllStandardOutput());
        QFile track(dir + QStringLiteral("/shortest-track.gpx"));
        if (run.exitCode() != 0 || !theirMs || !track.open(QIODevice::ReadOnly))
            continue;
        const double theirMetres = gpxTrackMetres(track.readAll());
        track.remove();
        std::vector<double> ours;
        std::optional<RoutePath> path;
        for (int k = 0; k < 5; ++k)
            ours.push_back(benchSeconds([&] { path = search.shortest(p.from, p.to); }) * 1000);
        times.push_back({benchMedian(ours), *theirMs});
        const double ourMetres = path->lengthCm / 100.0;
        ++compared;
        if (std::abs(ourMetres - theirMetres) > 0.01 * std::max(ourMetres, theirMetres)) {
            ++beyond;
            QTextStream(stderr) << QStringLiteral("pair %1 (%2,%3 to %4,%5): ours %6 m, Routino's %7 m\n")
                                       .arg(i).arg(p.from.point.x / 1e7, 0, 'f', 7).arg(p.from.point.y / 1e7, 0, 'f', 7)
                                       .arg(p.to.point.x / 1e7, 0, 'f', 7).arg(p.to.point.y / 1e7, 0, 'f', 7)
                                       .arg(ourMetres, 0, 'f', 1).arg(theirMetres, 0, 'f', 1);
        }
    }
    QTextStream(stderr) << compared << " pairs routed by both; " << beyond << " differ in length by more than 1 %\n";
    benchReport(QStringLiteral("routing_beijing_query_vs_routino"), times, QStringLiteral("ms"), 0.5);
    // The share of pairs beyond 1 % against the 5 % allowed.
    if (compared > 0)
        benchReport(QStringLiteral("routing_vs_routino_lengths_off_1pct"), {{double(beyond) / compared, 0.05}},
                    QStringLiteral("frac"), 1);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--generate")) {
        QFile out(args[2]);
        const QByteArray bytes = RoutingGraphFile::encode(makeRoadGrid(gridSide, gridSide, 11));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush() ? 0 : 1;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--memory"))
        return memoryChild(args[2]);

    QString error;
    const std::optional<RoutingGraph> beijing = OsmWayReader::read({QFile::encodeName(beijingOsm)}, RoutingProfiles::shipped(), &error);
    if (!beijing)
        qFatal("%s", qPrintable(error));
    const std::vector<Pair> pairs = connectedPairs(*beijing, RouteProfile::Foot, beijingPairs, 3);
    reportQueries(QStringLiteral("routing_beijing_query"), *beijing, pairs, 1);
    benchBesideRoutino(*beijing, pairs);
    benchGrid();
    return 0;
}
