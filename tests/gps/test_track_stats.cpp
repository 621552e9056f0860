// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool stats: the figures of small tracks, the distances checked
// against values computed apart from the tool (on the same sphere of radius
// 6,371,008.8 m, by Vincenty's formula rather than the haversine).
#include "TestSupport.h"
#include "ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Runs the orvanetool stats command on small tracks and checks the JSON it prints. Each table row
// holds the track bytes and the expected figures; the test writes the bytes to a file, runs the
// tool on it and compares whole values exactly, but distance and derived speeds within a
// tolerance. A second test pipes the output of the tool's track command into stats and checks that
// the speeds fit together. The rows share one temporary directory and one file name, so each row
// overwrites the track before it.
const QStringList keys{"bbox",    "distanceMetres", "durationSeconds", "firstTime",       "lastTime",
                        "maxSpeedKmh", "maxSpeedKmhFromPositions", "meanSpeedKmh", "points",          "pointsOutOfRange", "pointsWithoutFix"};
// No expected distance or speed in the table is below zero, so -1 cannot be mistaken for a real
// figure. The test then demands a JSON null, not a 0.
constexpr double noFigure = -1; // for a figure the track does not give
} // namespace

// Qt Test calls the private slots by name: figures runs once for each row that figures_data adds.
class TestTrackStats : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests; if the directory could not be made, the failure here keeps the
    // others from running.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void figures_data();
    void figures();
    void demoTrackSpeedsAgree();

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestTrackStats::figures_data()
{
    QTest::addColumn<QByteArray>("track");
    // A row may leave keys out, and those left out are not compared for that row.
    QTest::addColumn<QByteArray>("exact"); // the figures compared exactly, as JSON
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("meanKmh");
    QTest::addColumn<double>("fastestKmh"); // maxSpeedKmhFromPositions

    // One degree is 6371008.8 * pi / 180 = 111195.08 m; over 60 s that is 6671.7 km/h. The speed
    // field is in knots, so the larger one, 20, gives 20 * 1.852 = 37.04 km/h.
    QTest::newRow("one degree of latitude")
        << QByteArray("120000,010124,100000000,400000000,10,0,0\n120100,010124,100000000,410000000,20,0,0\n")
        << QByteArray(R"({"points":2,"pointsWithoutFix":0,"firstTime":"2024-01-01T12:00:00Z",)"
                      R"("lastTime":"2024-01-01T12:01:00Z","durationSeconds":60,"maxSpeedKmh":37.04,)"
                      R"("bbox":{"west":10,"south":40,"east":10,"north":41}})")
        << 111195.08023353 << 6671.704814012 << 6671.704814012;
    // Slightly less than half a degree of latitude (55597.54 m), because the great circle runs
    // shorter than the parallel. Without times the speeds from distance are null, while the speed
    // field still gives 5 * 1.852 = 9.26.
    QTest::newRow("one degree of longitude at 60 N, no times")
        << QByteArray(",,100000000,600000000,5,0,0\n,,110000000,600000000,3,0,0\n")
        << QByteArray(R"({"points":2,"pointsWithoutFix":0,"firstTime":null,"lastTime":null,"durationSeconds":null,)"
                      R"("maxSpeedKmh":9.26,"bbox":{"west":10,"south":60,"east":11,"north":60}})")
        << 55597.01086490 << noFigure << noFigure;
    // The distance takes the short way, one degree of longitude, but the box is the plain minimum
    // and maximum and so spans 359 degrees.
    QTest::newRow("across the antimeridian")
        << QByteArray("000000,010100,1795000000,-100000000,0,0,0\n000010,010100,-1795000000,-100000000,0,0,0\n")
        << QByteArray(R"({"points":2,"pointsWithoutFix":0,"firstTime":"2000-01-01T00:00:00Z",)"
                      R"("lastTime":"2000-01-01T00:00:10Z","durationSeconds":10,"maxSpeedKmh":0,)"
                      R"("bbox":{"west":-179.5,"south":-10,"east":179.5,"north":-10}})")
        << 109505.73519924 << 39422.06467173 << 39422.06467173;
    // A longitude of 0 is enough to count as no fix, even with a latitude beside it. Such lines
    // count in points, but their 99 knots do not reach maxSpeedKmh (3 * 1.852 = 5.556) and their
    // positions do not reach the distance or the box.
    QTest::newRow("there and back, lines without a fix between")
        << QByteArray("080000,010124,1163000000,399000000,1,0,0\n080100,010124,0,0,99,0,0\n"
                      "080500,010124,1164000000,399500000,2,0,0\n080600,010124,0,399500000,99,0,0\n"
                      "081000,010124,1163000000,399000000,3,0,0\n")
        << QByteArray(R"({"points":5,"pointsWithoutFix":2,"firstTime":"2024-01-01T08:00:00Z",)"
                      R"("lastTime":"2024-01-01T08:10:00Z","durationSeconds":600,"maxSpeedKmh":5.556,)"
                      R"("bbox":{"west":116.3,"south":39.9,"east":116.4,"north":39.95}})")
        << 20359.48484879 << 122.15690909 << 122.15690909;
    // The last step, from latitude 21 to 22, comes after the last readable time and still counts:
    // two units, 0.0222 m, over 1.75 s give 0.0457 km/h for both speeds.
    QTest::newRow("times across midnight with decimals, unreadable ones passed over")
        << QByteArray("bad,311299,10,20,0,0,0\n235959.5,311299,10,20,0,0,0\n000001.25,010100,10,21,0,0,0\n"
                      "xx,yy,10,22,0,0,0\n")
        << QByteArray(R"({"points":4,"pointsWithoutFix":0,"firstTime":"1999-12-31T23:59:59.5Z",)"
                      R"("lastTime":"2000-01-01T00:00:01.25Z","durationSeconds":1.75,"maxSpeedKmh":0,)"
                      R"("bbox":{"west":0.000001,"south":0.000002,"east":0.000001,"north":0.0000022}})")
        << 0.02223901605 << 0.04574883301 << 0.04574883301;
    // Exactly 180 and 90 degrees are accepted, one unit more is not. The two lines outside are
    // counted apart from those without a fix, and their 99 knots are ignored. The two points left
    // are both the south pole, so the distance is 0, and the speeds are 0 and not null because
    // three seconds passed.
    QTest::newRow("beyond the ranges of degrees")
        << QByteArray("120000,010124,1800000000,-900000000,9,0,0\n120001,010124,1800000001,1,99,0,0\n"
                      "120002,010124,1,-900000001,99,0,0\n120003,010124,-1800000000,-900000000,8,0,0\n")
        << QByteArray(R"({"points":4,"pointsWithoutFix":0,"pointsOutOfRange":2,"firstTime":"2024-01-01T12:00:00Z",)"
                      R"("lastTime":"2024-01-01T12:00:03Z","durationSeconds":3,"maxSpeedKmh":16.668,)"
                      R"("bbox":{"west":-180,"south":-90,"east":180,"north":-90}})")
        << 0.0 << 0.0 << 0.0;
    // Five points half a second apart: the speed from positions is taken over
    // whole seconds (0 to 1: two steps of a metre, 1 to 2: a metre, then three),
    // never over the last half second alone.
    const double metre = 100 * 6371008.8 * M_PI / 180 / 1e7; // 100 units of latitude, about a metre
    // Positions are 0, 1, 2, 3 and 6 steps. The last half second alone would give 6 steps a
    // second; over the whole second from 1 to 2 it is 4. The longitude is 1 because 0 would mean
    // no fix.
    QTest::newRow("points half a second apart")
        << QByteArray("120000,010124,1,400000000,0,0,0\n120000.5,010124,1,400000100,0,0,0\n"
                      "120001,010124,1,400000200,0,0,0\n120001.5,010124,1,400000300,0,0,0\n"
                      "120002,010124,1,400000600,0,0,0\n")
        << QByteArray(R"({"points":5,"pointsWithoutFix":0,"durationSeconds":2,"maxSpeedKmh":0})") << 6 * metre
        << 3 * metre * 3.6 << 4 * metre * 3.6;
    // The metres before the first readable time, and those walked while the
    // time went back, count in the speed from positions as in the mean.
    QTest::newRow("first point without a time")
        << QByteArray(",,1,400000000,0,0,0\n120000,010124,1,400000100,0,0,0\n120010,010124,1,400000200,0,0,0\n")
        << QByteArray(R"({"points":3,"pointsWithoutFix":0,"durationSeconds":10})") << 2 * metre
        << 2 * metre / 10 * 3.6 << 2 * metre / 10 * 3.6;
    // The time returns from 10 to 5 s. The fastest stretch is from 10 to 20 s with both steps
    // walked in it, 2 metres in 10 s; the mean is 3 metres over 20 s.
    QTest::newRow("a time going back")
        << QByteArray("120000,010124,1,400000000,0,0,0\n120010,010124,1,400000100,0,0,0\n"
                      "120005,010124,1,400000200,0,0,0\n120020,010124,1,400000300,0,0,0\n")
        << QByteArray(R"({"points":4,"pointsWithoutFix":0,"lastTime":"2024-01-01T12:00:20Z","durationSeconds":20})")
        << 3 * metre << 3 * metre / 20 * 3.6 << 2 * metre / 10 * 3.6;
    // No time passes, so both speeds from distance are null although the duration is 0 and the
    // time is known.
    QTest::newRow("one point")
        << QByteArray("120000,010124,100000000,400000000,7,0,0\n")
        << QByteArray(R"({"points":1,"pointsWithoutFix":0,"firstTime":"2024-01-01T12:00:00Z",)"
                      R"("lastTime":"2024-01-01T12:00:00Z","durationSeconds":0,"maxSpeedKmh":12.964,)"
                      R"("bbox":{"west":10,"south":40,"east":10,"north":40}})")
        << 0.0 << noFigure << noFigure;
    // The first line has a readable time and 50 knots, but without a fix neither is used. The
    // distance is still 0, not null.
    QTest::newRow("no fix at all")
        << QByteArray("120000,010124,0,0,50,0,0\n,,\n")
        << QByteArray(R"({"points":2,"pointsWithoutFix":2,"firstTime":null,"lastTime":null,"durationSeconds":null,)"
                      R"("maxSpeedKmh":null,"bbox":null})")
        << 0.0 << noFigure << noFigure;
    // An empty track is no error: the tool exits with 0 and prints every key.
    QTest::newRow("empty file")
        << QByteArray()
        << QByteArray(R"({"points":0,"pointsWithoutFix":0,"firstTime":null,"lastTime":null,"durationSeconds":null,)"
                      R"("maxSpeedKmh":null,"bbox":null})")
        << 0.0 << noFigure << noFigure;
}

void TestTrackStats::figures()
{
    QFETCH(QByteArray, track);
    QFETCH(QByteArray, exact);
    QFETCH(double, metres);
    QFETCH(double, meanKmh);
    QFETCH(double, fastestKmh);
    const QString path = m_dir.filePath("t.txt");
    QVERIFY(writeFileBytes(path, track));
    const ToolRun run = runOrvanetool({"stats", path});
    QCOMPARE(run.exitCode, 0);
    // Nothing may appear on the error output, even for rows with unreadable times or positions out
    // of range.
    QCOMPARE(run.err, QByteArray());

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error); // one document, nothing after it
    QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(error.errorString()));
    const QJsonObject o = document.object();
    // QJsonObject gives its keys in sorted order, so the list above must stay sorted, and a key
    // added to the output must be added there too.
    QCOMPARE(o.keys(), keys);
    const QJsonObject expected = QJsonDocument::fromJson(exact).object();
    // Walks the expected figures, not the output, so a row checks just the keys it names. Numbers
    // must match without tolerance.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(o.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ")
                            + QString::fromUtf8(QJsonDocument(QJsonObject{{it.key(), o.value(it.key())}}).toJson())));
    // A millimetre of tolerance, since the expected metres come from another formula.
    QVERIFY2(std::abs(o.value("distanceMetres").toDouble() - metres) < 1e-3,
             qPrintable(QString::number(o.value("distanceMetres").toDouble(), 'f', 6)));
    for (const auto &[key, kmh] : {std::pair{"meanSpeedKmh", meanKmh}, std::pair{"maxSpeedKmhFromPositions", fastestKmh}}) {
        const QJsonValue value = o.value(QLatin1String(key));
        // A figure that cannot be given must be null; a 0 would read as standing still.
        if (kmh == noFigure)
            QVERIFY2(value.isNull(), key);
        else
            QVERIFY2(std::abs(value.toDouble() - kmh) <= 1e-6 * kmh + 1e-9,
                     qPrintable(QLatin1String(key) + QStringLiteral(": ") + QString::number(value.toDouble(), 'f', 9)));
    }
}

// The demo drive at about 30 knots: the speed fields, cut to whole knots,
// lie below the mean, the speed from positions does not.
void TestTrackStats::demoTrackSpeedsAgree()
{
    // With "-" as output the track lines arrive in track.out, ready to be fed to the next run.
    const ToolRun track = runOrvanetool({"track", ORVANE_SOURCE_DIR "/scripts/demo-bluetooth/demo-track.nmea", "--out", "-"});
    QCOMPARE(track.exitCode, 0);
    // Here "-" makes stats read the lines handed over as its input instead of a file.
    const ToolRun run = runOrvanetool({"stats", "-"}, 60000, track.out);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    const double fields = o.value("maxSpeedKmh").toDouble();
    const double positions = o.value("maxSpeedKmhFromPositions").toDouble();
    const double mean = o.value("meanSpeedKmh").toDouble();
    // Cutting to whole knots loses less than one knot (1.852 km/h), so the speed from positions
    // may lie above the fields, but by less than two knots. Thirty knots are 55.56 km/h, well over
    // the 40 asked of the mean.
    QVERIFY2(mean > 40 && positions >= mean && positions >= fields && positions < fields + 1.852 * 2,
             qPrintable(QStringLiteral("fields %1, positions %2, mean %3").arg(fields).arg(positions).arg(mean)));
}

// No window is opened, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestTrackStats)
#include "test_track_stats.moc"
