// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool track: track files from GPX of many shapes and from NMEA logs,
// and the sources it refuses without touching the track already there.
#include "GpsFix.h"
#include "TestSupport.h"
#include "ToolRun.h"
#include "TrackLine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A GPX 1.1 document around `body`.
QByteArray gpx11(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"test\">\n"
        + body + "\n</gpx>\n";
}

// The track line of one JSON line of orvanetool nmea.
QByteArray lineOfJson(const QByteArray &json)
{
    // A key that is absent gives an empty string or 0, so a fix without it still makes a line. The
    // line is built by formatTrackLine(), so fromNmea() checks the values and their order against
    // that function, not against literal text.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    GpsFix fix;
    fix.time = o.value("time").toString().toLatin1();
    fix.date = o.value("date").toString().toLatin1();
    fix.lon = o.value("lon").toInt();
    fix.lat = o.value("lat").toInt();
    fix.speed = o.value("speed").toInt();
    fix.heading = o.value("heading").toInt();
    fix.height = o.value("height").toInt();
    return formatTrackLine(fix);
}

// Put at the output path before a run: fromGpx() expects it gone afterwards, refused() expects it
// byte for byte.
const QByteArray oldTrack = "123519,230394,115166646,481172995,22,84,545\n";
} // namespace

// The cases drive orvanetool as a user would and judge it by exit code, standard output, standard
// error and the file it leaves.
class TestTrackImport : public QObject
{
    Q_OBJECT
private slots:
    // A failed check here makes Qt Test skip the remaining test functions, so none of them writes
    // to a directory that was not created.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void fromGpx_data();
    void fromGpx();
    void waypointsTakenAsTheTrack();
    void refused_data();
    void refused();
    void fromNmea_data();
    void fromNmea();

private:
    // One directory serves all rows, and rows of a function reuse the same file names. Each row
    // therefore has to write its inputs anew before it runs the tool.
    QTemporaryDir m_dir;
};

void TestTrackImport::fromGpx_data()
{
    QTest::addColumn<QByteArray>("gpx");
    QTest::addColumn<QByteArray>("track");

    // Document order is broken on purpose: the routes stand before and between the tracks, yet
    // their points come last. A line has longitude before latitude, in units of 1e-7 degree, so
    // lat 3, lon 4 becomes 40000000,30000000. Segment breaks leave no mark, and the waypoint at
    // 9,9 is dropped.
    QTest::newRow("tracks and segments in order, then routes")
        << gpx11("<wpt lat=\"9\" lon=\"9\"/>"
                 "<rte><rtept lat=\"1\" lon=\"2\"/></rte>"
                 "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"/><trkpt lat=\"5\" lon=\"6\"/></trkseg>"
                 "<trkseg><trkpt lat=\"7\" lon=\"8\"/></trkseg></trk>"
                 "<rte><rtept lat=\"-1\" lon=\"-2\"/></rte>"
                 "<trk><trkseg><trkpt lat=\"-3\" lon=\"-4\"/></trkseg></trk>")
        << QByteArray(",,40000000,30000000,0,0,0\n,,60000000,50000000,0,0,0\n,,80000000,70000000,0,0,0\n"
                      ",,-40000000,-30000000,0,0,0\n,,20000000,10000000,0,0,0\n,,-20000000,-10000000,0,0,0\n");
    QTest::newRow("routes only")
        << gpx11("<rte><name>r</name><rtept lat=\"48.1172995\" lon=\"11.5166646\"><ele>545</ele>"
                 "<time>1994-03-23T12:35:19Z</time></rtept></rte>")
        << QByteArray("123519,230394,115166646,481172995,0,0,545\n");
    // 545.5 rounds up to 546, and -0.4 becomes a plain 0 without a sign. An elevation that is no
    // number also gives 0 and does not cost the point its line.
    QTest::newRow("no times, elevation rounded")
        << gpx11("<trk><trkseg><trkpt lat=\"1\" lon=\"1\"><ele>545.5</ele></trkpt>"
                 "<trkpt lat=\"1\" lon=\"1\"><ele>-0.4</ele></trkpt><trkpt lat=\"1\" lon=\"1\"><ele>high</ele></trkpt>"
                 "</trkseg></trk>")
        << QByteArray(",,10000000,10000000,0,0,546\n,,10000000,10000000,0,0,0\n,,10000000,10000000,0,0,0\n");
    // Speed goes from metres per second to whole knots: 10 * 3600 / 1852 is 19.4, written as 19.
    // Course 359.6 rounds to 360, which is written as 0. The fraction of the second is kept.
    QTest::newRow("GPX 1.0 with speed and course")
        << QByteArray("<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\"><trk><trkseg>"
                      "<trkpt lat=\"-33.8688\" lon=\"151.2093\"><time>2010-06-03T14:52:43.5Z</time>"
                      "<course>359.6</course><speed>10</speed></trkpt></trkseg></trk></gpx>")
        << QByteArray("145243.5,030610,1512093000,-338688000,19,0,0\n");
    QTest::newRow("no namespace")
        << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1.5\" lon=\"-1.5\"/></trkseg></trk></gpx>")
        << QByteArray(",,-15000000,15000000,0,0,0\n");
    // Speed and course are found below an element of a foreign namespace too: 5.2 m/s is 10.1
    // knots, written as 10, and 271.4 becomes 271.
    QTest::newRow("prefixed, speed and course in extensions")
        << QByteArray("<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" xmlns:e=\"urn:example:point\">"
                      "<g:trk><g:trkseg><g:trkpt lat=\"1\" lon=\"1\"><g:ele>3</g:ele><g:extensions><e:point>"
                      "<e:speed>5.2</e:speed><e:course>271.4</e:course></e:point></g:extensions></g:trkpt>"
                      "</g:trkseg></g:trk></g:gpx>")
        << QByteArray(",,10000000,10000000,10,271,3\n");
    // Only the point at 3,3 counts. The others stand directly in the trk, carry another namespace,
    // or stand directly under the root.
    QTest::newRow("points only in the GPX namespace, in a segment or route")
        << gpx11("<trk xmlns:x=\"urn:example:other\"><trkpt lat=\"1\" lon=\"1\"/><trkseg>"
                 "<x:trkpt lat=\"2\" lon=\"2\"/><trkpt lat=\"3\" lon=\"3\"/></trkseg></trk><trkpt lat=\"4\" lon=\"4\"/>")
        << QByteArray(",,30000000,30000000,0,0,0\n");
    // 02:00 at +08:00 is 18:00 UTC of the day before, so the date goes back to 28 February 2007. A
    // 1970 time, or one that cannot be read, leaves both time and date empty but keeps the point.
    QTest::newRow("times with offsets, outside the two-digit years")
        << gpx11("<trk><trkseg><trkpt lat=\"1\" lon=\"1\"><time>2007-03-01T02:00:00.25+08:00</time></trkpt>"
                 "<trkpt lat=\"1\" lon=\"1\"><time>1970-01-01T00:00:00Z</time></trkpt>"
                 "<trkpt lat=\"1\" lon=\"1\"><time>yesterday</time></trkpt></trkseg></trk>")
        << QByteArray("180000.25,280207,10000000,10000000,0,0,0\n,,10000000,10000000,0,0,0\n"
                      ",,10000000,10000000,0,0,0\n");
    // 11.51666035 is 115166603.5 units and rounds to 115166604; -0.00000005 is half a unit and
    // rounds away from zero to -1. 179.999999949 stays below 1800000000, and the blanks around it
    // are accepted.
    QTest::newRow("degrees rounded to the nearest unit")
        << gpx11("<trk><trkseg><trkpt lat=\"11.5166604\" lon=\"11.51666035\"/>"
                 "<trkpt lat=\"-0.00000005\" lon=\" 179.999999949 \"/></trkseg></trk>")
        << QByteArray(",,115166604,115166604,0,0,0\n,,1799999999,-1,0,0,0\n");
    // The entity &#49; is the digit 1, so the latitude reads as 1.
    QTest::newRow("byte order mark, comments, entities")
        << QByteArray("\xef\xbb\xbf<!-- made by hand -->\n<gpx><!-- x --><trk><trkseg><trkpt lat=\"&#49;\" lon=\"2\">"
                      "<time><![CDATA[1994-03-23T12:35:19Z]]></time></trkpt></trkseg></trk></gpx>")
        << QByteArray("123519,230394,20000000,10000000,0,0,0\n");
}

void TestTrackImport::fromGpx()
{
    QFETCH(QByteArray, gpx);
    const QString source = m_dir.filePath("in.gpx");
    const QString out = m_dir.filePath("out.txt");
    QVERIFY(writeFileBytes(source, gpx));
    QVERIFY(writeFileBytes(out, oldTrack)); // replaced
    const ToolRun run = runOrvanetool({"track", source, "--out", out});
    // Checked before the exit code so that a failing run shows its message, not just a number.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QTEST(readFileBytes(out), "track");
}

// --waypoints: the document's own wpt points in file order, with what they
// carry; tracks and routes, and points of an extension, are left alone.
void TestTrackImport::waypointsTakenAsTheTrack()
{
    const QString source = m_dir.filePath("waypoints.gpx");
    QVERIFY(writeFileBytes(source, gpx11("<wpt lat=\"48.1172995\" lon=\"11.5166646\"><ele>545</ele>"
                                         "<time>1994-03-23T12:35:19Z</time><name>a</name></wpt>"
                                         "<trk><trkseg><trkpt lat=\"9\" lon=\"9\"/></trkseg></trk>"
                                         "<rte><rtept lat=\"8\" lon=\"8\"/></rte>"
                                         "<wpt lat=\"-1\" lon=\"-2\"/>"
                                         "<extensions><wpt lat=\"7\" lon=\"7\"/></extensions>")));
    // With "-" as the output the track goes to standard output, so it is compared there and no
    // file is involved.
    const ToolRun run = runOrvanetool({"track", source, "--waypoints", "--out", "-"});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("123519,230394,115166646,481172995,0,0,545\n,,-20000000,-10000000,0,0,0\n"));
}

void TestTrackImport::refused_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("reason"); // after "orvanetool track: SOURCE"
    // The reason comes before the options here so that the options can default to none; the values
    // must still be streamed in the order of the columns.
    const auto row = [](const char *name, const QByteArray &source, const QByteArray &reason,
                        const QStringList &options = {}) { QTest::newRow(name) << source << options << reason; };

    // The opening tags take 41 characters and the closing trkseg tag the next nine, so the error
    // is placed at that tag's end.
    row("tags that do not match", "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"></trkseg></trk></gpx>",
        ": XML error at line 1, column 50: ");
    // The header takes 116 bytes, which leaves 34 for the body: the cut falls inside the lon
    // attribute, before its closing quote.
    row("cut short", gpx11("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/>").left(150), ": XML error at line ");
    row("another root", "<?xml version=\"1.0\"?><kml xmlns=\"urn:k\"/>", ": not a GPX file: its root element is <kml>");
    row("point without lon", gpx11("<trk><trkseg>\n<trkpt lat=\"1\"/></trkseg></trk>"),
        ": line 4: a <trkpt> without a readable lat and lon");
    row("latitude beyond 90", gpx11("<rte><rtept lat=\"90.5\" lon=\"2\"/></rte>"),
        ": line 3: a <rtept> without a readable lat and lon");
    // The trk has a name but no points, so it does not count as a track.
    row("waypoints only", gpx11("<wpt lat=\"1\" lon=\"2\"/><wpt lat=\"3\" lon=\"4\"/><trk><name>t</name></trk>"),
        ": holds no track or route points, and 2 waypoints (--waypoints takes them as the track)");
    row("one waypoint", gpx11("<wpt lat=\"1\" lon=\"2\"/>"),
        ": holds no track or route points, and 1 waypoint (--waypoints takes them as the track)");
    row("no points", gpx11("<metadata><name>empty</name></metadata>"),
        ": holds no track or route points, and 0 waypoints");
    row("empty document", "<gpx/>", ": holds no track or route points, and 0 waypoints");
    row("no waypoints to take", gpx11("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"),
        ": holds no waypoints", {"--waypoints"});
    row("text", "hello\n", " is neither GPX nor an NMEA log with RMC sentences");
    row("empty", "", " is neither GPX nor an NMEA log with RMC sentences");
    row("NMEA without RMC", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
        " is neither GPX nor an NMEA log with RMC sentences");
    // The length is given because the first byte is zero; without it the array would end there and
    // repeat the empty case.
    row("binary", QByteArray("\x00\x01\x02\xff", 4), " is neither GPX nor an NMEA log with RMC sentences");
}

// One line of reason, status 2, and the track file as it was.
void TestTrackImport::refused()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, reason);
    const QString in = m_dir.filePath("refused.src");
    const QString out = m_dir.filePath("kept.txt");
    QVERIFY(writeFileBytes(in, source));
    QVERIFY(writeFileBytes(out, oldTrack));
    const ToolRun run = runOrvanetool(QStringList{"track", in, "--out", out} + options);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    const QByteArray start = "orvanetool track: " + QFile::encodeName(in) + reason;
    // The reason is matched as a prefix, so the XML parser's own wording may vary, but the message
    // must be a single line.
    QVERIFY2(run.err.startsWith(start) && run.err.count('\n') == 1, run.err.constData());
    QCOMPARE(readFileBytes(out), oldTrack);
    // The pattern also finds files whose names extend the target's, such as a temporary file left
    // beside it by an abandoned write.
    QCOMPARE(QDir(m_dir.path()).entryList({"kept.txt*"}, QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
}

void TestTrackImport::fromNmea_data()
{
    QTest::addColumn<QString>("capture");
    const QString folder = sharedDataDir() + QStringLiteral("/nmea");
    for (const QString &name : QDir(folder).entryList({"*.log"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
    // Without shared data a single row with an empty path is added, which fromNmea() turns into a
    // skip with a message.
    if (sharedDataDir().isEmpty())
        QTest::newRow("no captures") << QString();
}

// A log gives the lines the phone would have recorded from it: one for each
// RMC that orvanetool nmea decodes, with the same values. A log without any
// RMC is refused.
void TestTrackImport::fromNmea()
{
    QFETCH(QString, capture);
    if (capture.isEmpty())
        QSKIP("no ../shared/nmea captures");
    const ToolRun decoded = runOrvanetool({"nmea", capture});
    QCOMPARE(decoded.exitCode, 0);
    QByteArray expected;
    for (const QByteArray &json : decoded.out.split('\n'))
        if (!json.isEmpty())
            expected += lineOfJson(json);
    const ToolRun run = runOrvanetool({"track", capture, "--out", "-"});
    // The two commands differ on a log without RMC: nmea succeeds and prints nothing, while track
    // exits with 2.
    if (expected.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("neither GPX nor an NMEA log"), run.err.constData());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

// Only a core application is created, so these tests need no display.
QTEST_GUILESS_MAIN(TestTrackImport)
#include "test_track_import.moc"
