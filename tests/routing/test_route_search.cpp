// SPDX-License-Identifier: GPL-3.0-or-later
// The search against the plain Dijkstra it replaces, on random pairs over
// real extracts and a made-up town, and the tag rules on small hand-made
// networks whose right answers are known.
#include "GreatCircle.h"
#include "OsmWayReader.h"
#include "RoadGrid.h"
#include "RouteLine.h"
#include "RouteSearch.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace {
// Drawn afresh for each travel profile of a graph. The check after the loop needs more than a
// quarter of them connected, here at least 251 of 1000.
constexpr int pairsPerGraph = 1000;

// Hand-made networks are written in thousandths of a degree from 116.3 E,
// 40 N (a thousandth is about 85 m east-west and 111 m north-south there).
struct HandNode
{
    // HandWay::nodes refers to this number, so it must be unique within one network.
    int id;
    double east, north;
    QByteArray tags; // <tag .../> elements
};
struct HandWay
{
    // Ids in drawing order, which gives oneway tags their direction. Naming the first id again at
    // the end closes a loop.
    QList<int> nodes;
    QByteArray tags;
};

// Gives x as longitude and y as latitude in ten-millionths of a degree. Rounding instead of
// truncating keeps a decimal that has no exact double from landing one unit (about a centimetre)
// off: east 1 becomes 1163010000, which still fits 32 bits.
RoutePoint handPoint(double east, double north)
{
    return {qint32(std::llround((116.3 + east / 1000) * 1e7)), qint32(std::llround((40.0 + north / 1000) * 1e7))};
}

// Key and value are pasted in unescaped, so they must hold no quotes, ampersands or angle
// brackets.
QByteArray tag(const char *k, const char *v)
{
    return QByteArray("<tag k=\"") + k + "\" v=\"" + v + "\"/>";
}

// Nodes are written before the ways that refer to them. Coordinates go through handPoint and are
// printed with seven decimals, so the file states the same whole units that the tests later use
// for their start and end points.
QByteArray osmXml(const QList<HandNode> &nodes, const QList<HandWay> &ways)
{
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n";
    for (const HandNode &n : nodes) {
        const RoutePoint p = handPoint(n.east, n.north);
        xml += QStringLiteral("<node id=\"%1\" version=\"1\" lat=\"%2\" lon=\"%3\">").arg(n.id).arg(p.y / 1e7, 0, 'f', 7).arg(p.x / 1e7, 0, 'f', 7).toUtf8()
               + n.tags + "</node>\n";
    }
    // Ways are numbered from 1 in list order. Way 1 and node 1 can stand side by side because OSM
    // numbers nodes and ways separately.
    int id = 1;
    for (const HandWay &w : ways) {
        xml += "<way id=\"" + QByteArray::number(id++) + "\" version=\"1\">";
        for (int n : w.nodes)
            xml += "<nd ref=\"" + QByteArray::number(n) + "\"/>";
        xml += w.tags + "</way>\n";
    }
    return xml + "</osm>\n";
}

// On failure the reader's message is logged here and the caller gets an empty optional, which its
// QVERIFY turns into a failed test.
std::optional<RoutingGraph> graphOfFile(const QString &path)
{
    QString error;
    std::optional<RoutingGraph> g = OsmWayReader::read({QFile::encodeName(path)}, RoutingProfiles::shipped(), &error);
    if (!g)
        qWarning("%s", qPrintable(error));
    return g;
}

// Goes through a real file so that hand-made networks take the same reader path as the extracts.
// The directory is deleted on return, after the graph has been read.
std::optional<RoutingGraph> graphOfXml(const QByteArray &xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.osm"));
    if (!writeFileBytes(path, xml))
        return std::nullopt;
    return graphOfFile(path);
}

// The expected length of a route, summed leg by leg over points rounded as the network's nodes
// are. For (0, 0.1), (0, 0), (0.1, 0) that is about 11.1 m + 8.5 m = 19.6 m. Fewer than two points
// give 0.
double lineMetres(const QList<QPointF> &handLine)
{
    double metres = 0;
    for (qsizetype i = 1; i < handLine.size(); ++i) {
        const RoutePoint a = handPoint(handLine[i - 1].x(), handLine[i - 1].y()), b = handPoint(handLine[i].x(), handLine[i].y());
        metres += greatCircleMetres(a.x, a.y, b.x, b.y);
    }
    return metres;
}
} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added,
// so the two must keep matching names and column types.
class TestRouteSearch : public QObject
{
    Q_OBJECT
private slots:
    void againstPlainDijkstra_data();
    void againstPlainDijkstra();
    void handMade_data();
    void handMade();
};

void TestRouteSearch::againstPlainDijkstra_data()
{
    QTest::addColumn<QString>("source"); // an OSM file, or "grid"
    QTest::newRow("made-up town") << QStringLiteral("grid");
    QTest::newRow("Beijing demo") << QStringLiteral(ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm");
    // Extracts outside the source tree are optional: without that directory the test still runs on
    // the first two rows.
    const QString shared = sharedDataDir();
    if (!shared.isEmpty()) {
        const QDir osm(shared + QStringLiteral("/geodata/osm"));
        for (const QString &name : osm.entryList({QStringLiteral("*.osm"), QStringLiteral("*.pbf")}, QDir::Files))
            QTest::newRow(qPrintable(QStringLiteral("shared ") + name)) << osm.filePath(name);
    }
}

// Every pair: the same weight and the same length in whole centimetres, or
// no route from either; and the A* settles fewer nodes overall.
void TestRouteSearch::againstPlainDijkstra()
{
    QFETCH(QString, source);
    const std::optional<RoutingGraph> graph = source == QLatin1String("grid") ? makeRoadGrid(40, 40, 7) : graphOfFile(source);
    QVERIFY(graph);
    // Keeps a nearly empty graph from passing as a meaningful comparison.
    QVERIFY(graph->edges.size() > 1000);
    // The box starts from a real node, not from zero, which would stretch it away from the map.
    qint32 minX = graph->nodes[0].x, maxX = minX, minY = graph->nodes[0].y, maxY = minY;
    for (const RoutePoint &p : graph->nodes)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    // The fixed seed makes a failing pair come back on the next run. The generator is not reseeded
    // between profiles, so they get different pairs.
    std::mt19937 random(2027);
    for (RouteProfile profile : allRouteProfiles) {
        // One search object answers all the pairs of a profile, so state left over from an earlier
        // pair can show up as a mismatch.
        RouteSearch search(*graph, profile);
        qint64 settledStar = 0, settledPlain = 0;
        int routes = 0;
        for (int i = 0; i < pairsPerGraph; ++i) {
            const auto place = [&] {
                // The + 1 makes the far edge reachable and keeps the divisor above zero when the
                // box has no width: from 100 to 103 the remainder is taken by 4, giving 100 to
                // 103. The braces fix the order of the two draws, x before y.
                return RoutePoint{minX + qint32(random() % quint32(maxX - minX + 1)), minY + qint32(random() % quint32(maxY - minY + 1))};
            };
            const std::optional<RouteSnap> from = snapToGraph(*graph, place(), profile), to = snapToGraph(*graph, place(), profile);
            QVERIFY(from && to);
            const std::optional<RoutePath> star = search.shortest(*from, *to);
            // Read before the plain search runs, because both searches report through the same
            // settled().
            settledStar += search.settled();
            const std::optional<RoutePath> plain = search.plainShortest(*from, *to);
            settledPlain += search.settled();
            // Pairs without a route must be unconnected for both searches. Their settled nodes are
            // already in the totals when the loop moves on.
            QCOMPARE(bool(star), bool(plain));
            if (!star)
                continue;
            ++routes;
            // Weight and length are compared, not the paths themselves, since different roads can
            // tie.
            QCOMPARE(star->weight, plain->weight);
            QCOMPARE(star->lengthCm, plain->lengthCm);
            const RouteLine line = RouteLine::of(*graph, profile, *star, *from, *to);
            // The drawn line is measured separately from the search, and must come to the same
            // whole centimetres as the path's own sum.
            QCOMPARE(qint64(std::llround(line.metres * 100)), qint64(star->lengthCm));
            QCOMPARE(line.points.front(), from->point);
            QCOMPARE(line.points.back(), to->point);
        }
        // Printed before the two checks below, so the figures are there when one of them fails.
        qInfo("%s: %d of %d pairs connected; A* settled %lld nodes, Dijkstra %lld", qPrintable(routeProfileName(profile)),
              routes, pairsPerGraph, settledStar, settledPlain);
        QVERIFY(routes > pairsPerGraph / 4);
        // Compared as totals over the profile's pairs; a single pair may go the other way.
        QVERIFY(settledStar < settledPlain);
    }
}

void TestRouteSearch::handMade_data()
{
    QTest::addColumn<QByteArray>("osm");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QList<QPointF>>("expected"); // the way the route must take; empty: no route

    // A one-way loop a b c d, travelled a -> b -> c -> d -> a.
    const QByteArray loop = osmXml({{1, 0, 0, {}}, {2, 1, 0, {}}, {3, 1, 1, {}}, {4, 0, 1, {}}},
                                   {{{1, 2, 3, 4, 1}, tag("highway", "residential") + tag("oneway", "yes")}});
    QTest::newRow("loop, car with the flow") << loop << "car" << QPointF(0, 0.1) << QPointF(0.1, 0)
                                              << QList<QPointF>{{0, 0.1}, {0, 0}, {0.1, 0}};
    // The start is 8.5 m past corner a, but the car may not turn back: it drives about 373 m round
    // the loop, where the walker in the next row needs 19.6 m.
    QTest::newRow("loop, car against it goes round") << loop << "car" << QPointF(0.1, 0) << QPointF(0, 0.1)
                                                     << QList<QPointF>{{0.1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.1}};
    QTest::newRow("loop, on foot both ways") << loop << "foot" << QPointF(0.1, 0) << QPointF(0, 0.1)
                                             << QList<QPointF>{{0.1, 0}, {0, 0}, {0, 0.1}};

    // Two streets across a river: a footbridge at 1 and a road bridge at 5.
    const QByteArray river = osmXml(
        {{1, 0, 0, {}}, {2, 1, 0, {}}, {3, 5, 0, {}}, {4, 0, 2, {}}, {5, 1, 2, {}}, {6, 5, 2, {}}},
        {{{1, 2, 3}, tag("highway", "residential") + tag("name", "South Street")},
         {{4, 5, 6}, tag("highway", "residential") + tag("name", "North Street")},
         {{2, 5}, tag("highway", "footway") + tag("bridge", "yes")},
         {{3, 6}, tag("highway", "secondary") + tag("bridge", "yes")}});
    QTest::newRow("footbridge on foot") << river << "foot" << QPointF(1, 0) << QPointF(1, 2)
                                        << QList<QPointF>{{1, 0}, {1, 2}};
    // The detour is about 904 m against 222 m over the footbridge, so a wrongly admitted car could
    // not go unnoticed.
    QTest::newRow("footbridge, car takes the road bridge") << river << "car" << QPointF(1, 0) << QPointF(1, 2)
                                                           << QList<QPointF>{{1, 0}, {5, 0}, {5, 2}, {1, 2}};
    // A footway without a bicycle tag is closed to bicycles as it is to cars.
    QTest::newRow("footbridge, bicycle takes the road bridge") << river << "bicycle" << QPointF(1, 0) << QPointF(1, 2)
                                                               << QList<QPointF>{{1, 0}, {5, 0}, {5, 2}, {1, 2}};

    // A street one-way against its drawing (oneway=-1), b -> a, beside a detour.
    const QByteArray reverse = osmXml({{1, 0, 0, {}}, {2, 2, 0, {}}, {3, 0, 1, {}}, {4, 2, 1, {}}},
                                      {{{1, 2}, tag("highway", "residential") + tag("oneway", "-1")},
                                       {{1, 3, 4, 2}, tag("highway", "residential")}});
    QTest::newRow("oneway=-1 with its flow") << reverse << "car" << QPointF(1.8, 0) << QPointF(0.2, 0)
                                             << QList<QPointF>{{1.8, 0}, {0.2, 0}};
    // Both ends lie on the one-way street, and its pieces are still used with the flow: from 0.2
    // back to node 1, and from node 2 back to 1.8.
    QTest::newRow("oneway=-1 against it") << reverse << "car" << QPointF(0.2, 0) << QPointF(1.8, 0)
                                          << QList<QPointF>{{0.2, 0}, {0, 0}, {0, 1}, {2, 1}, {2, 0}, {1.8, 0}};
    QTest::newRow("oneway=-1 on foot") << reverse << "foot" << QPointF(0.2, 0) << QPointF(1.8, 0)
                                       << QList<QPointF>{{0.2, 0}, {1.8, 0}};

    // A closed gate in the middle of a street, a detour beside it; and the
    // same gate open to people on foot.
    const auto gated = [](const QByteArray &gateTags) {
        return osmXml({{1, 0, 0, {}}, {2, 1, 0, gateTags}, {3, 2, 0, {}}, {4, 0, 1, {}}, {5, 2, 1, {}}},
                      {{{1, 2, 3}, tag("highway", "service")}, {{1, 4, 5, 3}, tag("highway", "residential")}});
    };
    const QByteArray closed = gated(tag("barrier", "gate") + tag("access", "no"));
    // The gate closes its node, not the street: both halves stay usable up to it, and the route
    // leaves by one end and returns by the other.
    QTest::newRow("closed gate, car") << closed << "car" << QPointF(0.5, 0) << QPointF(1.5, 0)
                                      << QList<QPointF>{{0.5, 0}, {0, 0}, {0, 1}, {2, 1}, {2, 0}, {1.5, 0}};
    QTest::newRow("closed gate, foot") << closed << "foot" << QPointF(0.5, 0) << QPointF(1.5, 0)
                                       << QList<QPointF>{{0.5, 0}, {0, 0}, {0, 1}, {2, 1}, {2, 0}, {1.5, 0}};
    const QByteArray footGate = gated(tag("barrier", "gate") + tag("access", "no") + tag("foot", "yes"));
    // The more specific foot=yes overrides access=no. The gate's node counts as a point of the
    // line, hence three points on a straight street.
    QTest::newRow("gate open on foot") << footGate << "foot" << QPointF(0.5, 0) << QPointF(1.5, 0)
                                       << QList<QPointF>{{0.5, 0}, {1, 0}, {1.5, 0}};
    QTest::newRow("gate open on foot, car") << footGate << "car" << QPointF(0.5, 0) << QPointF(1.5, 0)
                                            << QList<QPointF>{{0.5, 0}, {0, 0}, {0, 1}, {2, 1}, {2, 0}, {1.5, 0}};

    // Two streets that do not meet.
    const QByteArray apart = osmXml({{1, 0, 0, {}}, {2, 1, 0, {}}, {3, 0, 1, {}}, {4, 1, 1, {}}},
                                    {{{1, 2}, tag("highway", "residential")}, {{3, 4}, tag("highway", "residential")}});
    // Both ends still snap, each to its own street; the empty list says that the search must find
    // nothing.
    QTest::newRow("no way across") << apart << "foot" << QPointF(0.5, 0) << QPointF(0.5, 1) << QList<QPointF>{};
}

void TestRouteSearch::handMade()
{
    QFETCH(QByteArray, osm);
    QFETCH(QString, profile);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QList<QPointF>, expected);
    const std::optional<RoutingGraph> graph = graphOfXml(osm);
    QVERIFY(graph);
    // The rows must use a name that routeProfileNamed knows, since its result is dereferenced
    // directly.
    const RouteProfile p = *routeProfileNamed(profile);
    const std::optional<RouteSnap> a = snapToGraph(*graph, handPoint(from.x(), from.y()), p);
    const std::optional<RouteSnap> b = snapToGraph(*graph, handPoint(to.x(), to.y()), p);
    QVERIFY(a && b);
    // The rows place both ends on streets open to the profile, so a snap further off than 10 cm
    // has found the wrong road and would spoil the length check below.
    QVERIFY(a->distanceMetres < 0.1 && b->distanceMetres < 0.1);
    RouteSearch search(*graph, p);
    const std::optional<RoutePath> path = search.shortest(*a, *b);
    QCOMPARE(bool(path), !expected.isEmpty());
    // The plain search must agree on whether there is a route, also in the row without one.
    QCOMPARE(bool(search.plainShortest(*a, *b)), bool(path));
    if (!path)
        return;
    const RouteLine line = RouteLine::of(*graph, p, *path, *a, *b);
    // Five centimetres leave room for coordinates rounded to about a centimetre, while the wrong
    // ways round these networks differ by many metres.
    QVERIFY2(std::abs(line.metres - lineMetres(expected)) < 0.05,
             qPrintable(QStringLiteral("%1 m, the expected way is %2 m").arg(line.metres).arg(lineMetres(expected))));
    // Length alone would miss a repeated point or an extra one on a straight stretch, as neither
    // changes it.
    QCOMPARE(line.points.size(), size_t(expected.size()));
}

// Runs without a display. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestRouteSearch)
#include "test_route_search.moc"
