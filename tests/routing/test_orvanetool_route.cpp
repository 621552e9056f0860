// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool route over the committed village (tests/routing/fixtures: its
// source, map and graph), so that it runs in any build: the summary, the
// three outputs, the route drawn as a track, and the exit status of each
// kind of failure.
#include "GreatCircle.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The routing graph is found beside the map under the same base name with .routing, so the two
// have to stay together.
const QString village = QStringLiteral(ORVANE_SOURCE_DIR "/tests/routing/fixtures/village.mapdata");
}

// Each test runs orvanetool through runOrvanetool and checks the exit code, standard output and
// standard error it brings back. Files are written under one temporary directory shared by all the
// tests and removed with the object, so each test uses its own names there. The committed fixtures
// are only read; cases needing a different graph work on a copy.
class TestOrvanetoolRoute : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the others, and a failure here stops them all from running
    // without a directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void summary_data();
    void summary();
    void outputs();
    void trackOnStandardOutput_data();
    void trackOnStandardOutput();
    void failures_data();
    void failures();
    void convertRouting();

private:
    QTemporaryDir m_dir;
};

// Places are names from the map or "longitude,latitude" pairs. The minutes follow from length and
// speed: at 5 km/h, 0.56 km takes 6.7 minutes, shown as 7. The snap distance depends on the
// profile: Chapel is 9 m away on foot but 11 m by car.
void TestOrvanetoolRoute::summary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    // On foot through the gate that is open to people; by car round by
    // West Lane, one-way northwards.
    QTest::newRow("foot by name") << QStringList{"--from", "Town Hall", "--to", "Chapel"}
                                  << "route: 0.56 km, 7 min on foot; snapped --from 9 m, --to 9 m";
    QTest::newRow("car by name") << QStringList{"--from", "Town Hall", "--to", "Chapel", "--profile", "car"}
                                 << "route: 0.54 km, 1 min by car; snapped --from 9 m, --to 11 m";
    // Runs against the one-way lane, so the length is more than double that of the car row above.
    QTest::newRow("car back, round the village, not down the one-way lane")
        << QStringList{"--from", "116.3,40.0018", "--to", "116.3,40.0002", "--profile", "car"}
        << "route: 1.29 km, 3 min by car; snapped --from 0 m, --to 0 m";
    // The via place gets its own snap distance, listed between the two ends.
    QTest::newRow("through a via place") << QStringList{"--from", "Town Hall", "--via", "Chapel", "--to", "116.306,40.001"}
                                         << "route: 0.86 km, 10 min on foot; snapped --from 9 m, --via 9 m, --to 0 m";
}

void TestOrvanetoolRoute::summary()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const ToolRun run = runOrvanetool(QStringList{"route", village} + arguments);
    // Compared first, so that a failing run shows its message and not just an exit code.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), line + u'\n');
}

// One run asks for all three outputs: JSON on standard output, the track and the GPX in files.
// They can then be checked against each other, and the track is afterwards fed to render.
void TestOrvanetoolRoute::outputs()
{
    const QString track = m_dir.filePath(QStringLiteral("route.txt")), gpx = m_dir.filePath(QStringLiteral("route.gpx"));
    const QStringList places{"--from", "Town Hall", "--to", "116.306,40.001", "--profile", "car"};
    const ToolRun run = runOrvanetool(QStringList{"route", village, "--json", "--out", track, "--gpx", gpx} + places);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    // Steps joined by name, their lengths adding up to the route's.
    QStringList names;
    double stepMetres = 0;
    for (const QJsonValue &step : json.value(QStringLiteral("steps")).toArray()) {
        names << step[QStringLiteral("name")].toString();
        stepMetres += step[QStringLiteral("lengthMetres")].toDouble();
    }
    // Roads in the order they are driven, each once, however many edges of the graph make up a
    // step.
    QCOMPARE(names, (QStringList{"West Lane", "Church Street", "East Road"}));
    // The tolerance is there because a sum of separate decimals need not equal the total exactly.
    QVERIFY(std::abs(stepMetres - json.value(QStringLiteral("lengthMetres")).toDouble()) < 0.05);
    const QJsonArray geometry = json.value(QStringLiteral("geometry")).toArray();

    // The track: position-only lines, neighbours at most 10 m apart, from
    // the first point of the route to its last.
    const QList<QByteArray> lines = readFileBytes(track).split('\n');
    // The file ends in a newline, so splitting leaves one empty piece at the end. The loop below
    // stops before it.
    QCOMPARE(lines.last(), QByteArray());
    QList<QPair<qint32, qint32>> points;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        // A position-only line looks like ",,longitude,latitude,,,": seven fields, of which only
        // the third and fourth are filled.
        QCOMPARE(fields.size(), 7);
        QCOMPARE(fields[0] + fields[1] + fields[4] + fields[5] + fields[6], QByteArray());
        // Degrees times 10^7 as integers, so 116.306 is 1163060000, which still fits in 32 bits.
        points.append({fields[2].toInt(), fields[3].toInt()});
        if (i > 0)
            QVERIFY(greatCircleMetres(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second) <= 10);
    }
    // Gaps of at most 10 m mean that a route of 540 m cannot have fewer than 54 points. This also
    // catches a track that leaves out part of the way.
    QVERIFY(points.size() >= json.value(QStringLiteral("lengthMetres")).toDouble() / 10);
    // Rounded, not truncated: the product of a decimal degree and 1e7 may fall just below the
    // whole number and would then be one too small. The geometry's points are longitude first, as
    // in GeoJSON.
    QCOMPARE(points.first().first, qint32(std::llround(geometry.first()[0].toDouble() * 1e7)));
    QCOMPARE(points.last().second, qint32(std::llround(geometry.last()[1].toDouble() * 1e7)));

    // The GPX route holds the geometry's points.
    const QByteArray gpxText = readFileBytes(gpx);
    QVERIFY(gpxText.contains("<rte>"));
    // The trailing space makes this match opening tags only, not the closing ones.
    QCOMPARE(gpxText.count("<rtept "), geometry.size());

    // The route drawn over the map as the viewer's track display draws it.
    const QString png = m_dir.filePath(QStringLiteral("route.png"));
    const ToolRun render = runOrvanetool({"render", village, "--track", track, "--out", png});
    QCOMPARE(render.exitCode, 0);
    const QImage picture(png);
    // Counts pixels of exactly opaque red. The limit is a lower bound rather than an exact count,
    // so small changes in drawing do not break the test.
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY2(red > 400, qPrintable(QString::number(red)));
}

// With --out naming standard output, the track has it to itself.
void TestOrvanetoolRoute::trackOnStandardOutput_data()
{
    QTest::addColumn<QString>("name");
    // Three spellings of the same stream, which the tool has to recognise as such to move its
    // summary elsewhere.
    for (const char *name : {"-", "/dev/fd/1", "/proc/self/fd/1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestOrvanetoolRoute::trackOnStandardOutput()
{
    QFETCH(QString, name);
    const ToolRun run = runOrvanetool({"route", village, "--from", "Town Hall", "--to", "Chapel", "--out", name});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(",,"));
    // Each line has to end like a track line, so a summary mixed into the stream would make the
    // counts differ.
    QCOMPARE(run.out.count('\n'), run.out.count(",,,\n"));
    // The summary is not dropped but goes to standard error, in the same words as in the first
    // summary row.
    QCOMPARE(run.err, QByteArray("route: 0.56 km, 7 min on foot; snapped --from 9 m, --to 9 m\n"));
}

// Status 1 means that the request was valid but there is no way between the places; status 2
// covers bad arguments and unusable files. Messages are compared in part, since some of them
// contain a temporary path.
void TestOrvanetoolRoute::failures_data()
{
    QTest::addColumn<QString>("graph"); // how the graph beside the map is: "fixture", "missing", "cut"
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList fromTo{"--from", "Town Hall", "--to", "Chapel"};
    QTest::newRow("no route") << "fixture" << QStringList{"--from", "Town Hall", "--to", "Island Hut"} << 1
                              << "no foot route: --to (Island Hut) lies in a part of the network that --from (Town Hall) cannot reach";
    QTest::newRow("name not found") << "fixture" << QStringList{"--from", "Town Hall", "--to", "Bakery"} << 2
                                    << "--to: no place named \"Bakery\" in the map";
    QTest::newRow("outside the map") << "fixture" << QStringList{"--from", "0,0", "--to", "Chapel"} << 2
                                     << "--from 0,0 lies outside the map";
    QTest::newRow("unknown profile") << "fixture" << fromTo + QStringList{"--profile", "boat"} << 2
                                     << "unknown profile \"boat\" (foot, bicycle, car)";
    // The clash is found even when the two options name the stream differently.
    for (const char *name : {"-", "/dev/fd/1", "/proc/self/fd/1"})
        QTest::newRow(qPrintable(QStringLiteral("--out - and --gpx ") + QLatin1String(name)))
            << "fixture" << fromTo + QStringList{"--out", "-", "--gpx", QLatin1String(name)} << 2
            << "--out and --gpx cannot both be standard output";
    QTest::newRow("no graph") << "missing" << fromTo << 2 << "village.routing: cannot be opened";
    QTest::newRow("damaged graph") << "cut" << fromTo << 2 << "village.routing: its counts need";
}

void TestOrvanetoolRoute::failures()
{
    QFETCH(QString, graph);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QString map = village;
    if (graph != QLatin1String("fixture")) {
        // Each kind of graph gets a directory of its own, so the copied map keeps the name
        // village.mapdata that the messages are expected to mention.
        map = m_dir.filePath(graph + QStringLiteral("/village.mapdata"));
        QVERIFY(QDir().mkpath(QFileInfo(map).path()));
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(map);
        QVERIFY(QFile::copy(village, map));
        // Only the map was copied, so for "missing" there is nothing more to do. For "cut" the
        // graph is written one byte short, which no longer matches the counts it declares.
        if (graph == QLatin1String("cut"))
            QVERIFY(writeFileBytes(QFileInfo(map).path() + QStringLiteral("/village.routing"),
                                   readFileBytes(QString(village).replace(QStringLiteral(".mapdata"), QStringLiteral(".routing"))).chopped(1)));
    }
    const ToolRun run = runOrvanetool(QStringList{"route", map} + arguments);
    QCOMPARE(run.exitCode, status);
    // A failure leaves standard output empty and gives exactly one line on standard error, so
    // scripts can rely on both.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
}

// convert --routing writes the fixture's graph from its source; its own tag
// rules change the graph; a source without roads writes none.
void TestOrvanetoolRoute::convertRouting()
{
    // QSKIP leaves the function, so nothing below runs in such a build.
    if (!ORVANE_CONVERTER)
        QSKIP("this build has no converter");
    const QString source = QStringLiteral(ORVANE_SOURCE_DIR "/tests/routing/fixtures/village.osm");
    const QString map = m_dir.filePath(QStringLiteral("convert/village.mapdata"));
    QVERIFY(QDir().mkpath(QFileInfo(map).path()));
    ToolRun run = runOrvanetool({"convert", source, "--routing", "--out", map});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("village.routing (3264 bytes): 11 junctions, 12 edges"));
    const QString graph = QFileInfo(map).path() + QStringLiteral("/village.routing");
    // Byte for byte, so the graph must not hold anything that varies between runs. A change to the
    // graph format or to the shipped profiles means a new fixture, and a new size above. This has
    // to come before the slower table overwrites the graph.
    QCOMPARE(readFileBytes(graph), readFileBytes(QString(village).replace(QStringLiteral(".mapdata"), QStringLiteral(".routing"))));

    // Slower walkers: every foot speed of the shipped table 5 -> 4 km/h.
    QJsonObject table = QJsonDocument::fromJson(readFileBytes(QStringLiteral(ORVANE_SOURCE_DIR "/res/routing-profiles.json"))).object();
    // These objects are copies, not references into the table. Each changed one has to be put back
    // into its parent, from speeds outwards, or the saved table would be the unchanged one.
    QJsonObject profiles = table[QStringLiteral("profiles")].toObject(), foot = profiles[QStringLiteral("foot")].toObject();
    QJsonObject speeds = foot[QStringLiteral("speeds")].toObject();
    for (const QString &key : speeds.keys())
        speeds[key] = 4;
    foot[QStringLiteral("speeds")] = speeds;
    profiles[QStringLiteral("foot")] = foot;
    table[QStringLiteral("profiles")] = profiles;
    const QString slow = m_dir.filePath(QStringLiteral("slow.json"));
    QVERIFY(writeFileBytes(slow, QJsonDocument(table).toJson()));
    // Without --routing: naming a profile table is enough to have the graph written.
    QCOMPARE(runOrvanetool({"convert", source, "--routing-profiles", slow, "--out", map}).exitCode, 0);
    run = runOrvanetool({"route", map, "--from", "Town Hall", "--to", "Chapel"});
    // At 4 km/h, 0.56 km takes 8.4 minutes, shown as 8. A graph left from the first conversion
    // would still say 7.
    QCOMPARE(run.out, QByteArray("route: 0.56 km, 8 min on foot; snapped --from 9 m, --to 9 m\n"));

    // Valid JSON of the wrong type, so it is the check of the table's content that has to reject
    // it, naming the file and the key.
    QVERIFY(writeFileBytes(slow, "{\"classes\": 5}"));
    run = runOrvanetool({"convert", source, "--routing-profiles", slow, "--out", map});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("slow.json: \"classes\" must be a list of texts"), run.err.constData());

    // Removes what the earlier conversions left, or the final check would find that graph and
    // prove nothing.
    QFile::remove(graph);
    // Named after the layer the osm style takes lines from.
    const QString geojson = m_dir.filePath(QStringLiteral("lines.geojson"));
    QVERIFY(writeFileBytes(geojson, R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"highway":"residential"},)"
                                    R"("geometry":{"type":"LineString","coordinates":[[116.3,40],[116.301,40]]}}]})"));
    run = runOrvanetool({"convert", geojson, "--routing", "--out", map});
    // A source that cannot give a graph is reported but is not a failure, since the map itself is
    // still converted.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("--routing: no OpenStreetMap source"), run.err.constData());
    QVERIFY(!QFile::exists(graph));
}

QTEST_MAIN(TestOrvanetoolRoute)
#include "test_orvanetool_route.moc"
