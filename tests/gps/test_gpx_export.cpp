// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool gpx: the points of a track file as GPX 1.1, the lines it leaves
// out, the way back through orvanetool track, and what another GPX reader
// (gpsbabel, where installed) makes of tracks of the real receiver captures.
#include "TestSupport.h"
#include "ToolRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

namespace {
// Runs the exporter on track files and checks its result from three sides: an XML reader here that
// takes the document apart, the importer that turns it back into a track, and gpsbabel as an
// independent reader. Expected values come from literal rows or from small parsers in this test
// that read the track lines on their own. The XML helpers report trouble through a problem string,
// which callers check besides the points. Tests share one temporary folder and write their inputs
// anew before using them.
const char gpx11[] = "http://www.topografix.com/GPX/1/1";
const char trackPointExtension[] = "http://www.garmin.com/xmlschemas/TrackPointExtension/v2";

// A point's <extensions>: one TrackPointExtension v2 holding speed and then
// course, as "speed course"; anything else is a problem.
QString speedAndCourse(QXmlStreamReader &xml, QString *problem)
{
    QStringList values;
    // Steps from <extensions> to its first child. The prefix does not matter, only the local name
    // and the namespace.
    if (!xml.readNextStartElement() || xml.name() != u"TrackPointExtension"
        || xml.namespaceUri() != QLatin1String(trackPointExtension))
        *problem = QStringLiteral("extensions without a TrackPointExtension v2");
    // Ends on the closing tag of TrackPointExtension, which leaves the reader one level inside
    // <extensions>.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != QLatin1String(trackPointExtension))
            *problem = QStringLiteral("an extension element outside TrackPointExtension v2");
        values << xml.name().toString() + u'=' + xml.readElementText();
    }
    // Without this the caller's loop would take the end of <extensions> for the end of the point.
    xml.skipCurrentElement(); // </extensions>
    // The order counts as well: course before speed is reported as a problem.
    if (values.size() != 2 || !values[0].startsWith(u"speed=") || !values[1].startsWith(u"course="))
        *problem = QStringLiteral("an extension of ") + values.join(u' ');
    return values.join(u' ');
}

// The trkpt of a GPX document as "lat lon ele time speed=S course=C" ("-"
// for no time), after checking its frame: a well-formed GPX 1.1 document with
// one trk holding one trkseg, and nothing else in a point.
QStringList gpxPoints(const QByteArray &gpx, QString *problem)
{
    QXmlStreamReader xml(gpx);
    QStringList points;
    // The names of the elements now open. Empty means that the next start tag is the root.
    QStringList open;
    int tracks = 0, segments = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Points are not on this stack: the inner loop below reads a trkpt up to its end tag, so
        // that tag does not arrive here.
        if (xml.isEndElement())
            open.removeLast();
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() != QLatin1String(gpx11))
            *problem = QStringLiteral("an element outside GPX 1.1: ") + xml.name().toString();
        // The root has to declare exactly two namespaces, GPX itself and the point extension.
        if (open.isEmpty() && xml.namespaceDeclarations().size() != 2)
            *problem = QStringLiteral("namespaces declared: %1").arg(xml.namespaceDeclarations().size());
        const QString name = xml.name().toString();
        if (open.isEmpty() && (name != u"gpx" || xml.attributes().value("version") != u"1.1"
                               || xml.attributes().value("creator").isEmpty()))
            *problem = QStringLiteral("not a GPX 1.1 root");
        tracks += name == u"trk";
        segments += name == u"trkseg";
        if (name != u"trkpt") {
            open.append(name);
            continue;
        }
        QString ele, time = QStringLiteral("-"), extension;
        const QString lat = xml.attributes().value("lat").toString();
        const QString lon = xml.attributes().value("lon").toString();
        // Reads the children of the point and stops at </trkpt>.
        while (xml.readNextStartElement()) {
            // The extensions have to be the last child, so an element found after them is
            // reported.
            if (!extension.isEmpty())
                *problem = QStringLiteral("<%1> after the extensions").arg(xml.name());
            if (xml.name() == u"ele")
                ele = xml.readElementText();
            else if (xml.name() == u"time")
                time = xml.readElementText();
            else if (xml.name() == u"extensions")
                extension = speedAndCourse(xml, problem);
            else
                *problem = QStringLiteral("a point holds <%1>").arg(xml.name());
        }
        points << QStringList{lat, lon, ele, time, extension}.join(u' ');
    }
    // A malformed document also ends the loop above, and only this check tells it from a complete
    // one.
    if (xml.hasError())
        *problem = xml.errorString();
    // Holds for a track without points too: the frame must still have one trk with one trkseg.
    if (tracks != 1 || segments != 1)
        *problem = QStringLiteral("%1 trk and %2 trkseg").arg(tracks).arg(segments);
    return points;
}

// What standard error says of the lines left out.
QByteArray leftOutLines(int withoutFix, int outOfRange = 0)
{
    QByteArray text;
    const auto count = [&](int n, const char *what) {
        // A count of 0 prints nothing. leftOutLines(2) gives "orvanetool gpx: 2 lines without a
        // fix left out".
        if (n > 0)
            text += "orvanetool gpx: " + QByteArray::number(n) + (n == 1 ? " line " : " lines ") + what + " left out\n";
    };
    count(withoutFix, "without a fix");
    count(outOfRange, "beyond 90 degrees of latitude or 180 of longitude");
    return text;
}

// Negative coordinates, a day and year change, times with decimals, a height
// below the sea, and lines that are not points.
const QByteArray mixedTrack = "235959.5,311299,-1223263923,-476619790,3,90,-12\n"
                               "000000.25,010100,-1223263000,-476619000,4,91,-11\n"
                               "000001,010100,0,0,0,0,0\n"
                               "damaged\n"
                               "000002.125,010100,1530523281,-272108658,0,0,3\r\n"
                               ",,115166646,481172995,22,84,545\n";

// A track file's lines with a fix, as gpx gives them.
QByteArray pointsWithFix(const QByteArray &track)
{
    QByteArray lines;
    for (QByteArray line : track.split('\n')) {
        // A line may end with a carriage return, which would otherwise stay on the height field.
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArrayList f = line.split(',');
        // toInt() gives 0 for text that is not a number, so unreadable coordinates fall out
        // together with zeros. One zero coordinate is enough. Of mixedTrack this drops two lines,
        // the one of zeros and "damaged".
        if (f.size() != 7 || f[2] == "0" || f[3] == "0" || f[2].toInt() == 0 || f[3].toInt() == 0)
            continue;
        // The lines kept end with a plain line feed, so splitting the result again yields one
        // empty piece at the end.
        lines += f.join(',') + '\n';
    }
    return lines;
}

// Coordinates are in degrees. Date and time stay text, so that a point without a time can be told
// from one at midnight.
struct BabelPoint
{
    double lat = 0, lon = 0, ele = 0;
    QString date, time; // "2007/04/08", "09:53:04.802"
};

// gpsbabel's reading of a GPX file as unicsv, by the names of its columns.
QList<BabelPoint> babelPoints(const QString &gpx, QString *problem)
{
    QProcess babel;
    // Reads the tracks of the GPX file and writes the table to standard output.
    babel.start(QStringLiteral("gpsbabel"),
                {"-t", "-i", "gpx", "-f", gpx, "-o", "unicsv", "-F", "-"});
    if (!babel.waitForFinished(60000) || babel.exitCode() != 0) {
        *problem = QString::fromUtf8(babel.readAllStandardError());
        return {};
    }
    QList<QByteArray> rows = babel.readAllStandardOutput().trimmed().split('\n');
    const QByteArrayList header = rows.takeFirst().trimmed().split(',');
    QList<BabelPoint> points;
    for (const QByteArray &row : rows) {
        const QByteArrayList cells = row.trimmed().split(',');
        const auto cell = [&](const char *name) {
            // Columns are found by their header, so their order does not matter. A missing column
            // or a short row gives an empty text, which reads as 0 for a number and as no time for
            // a time.
            const qsizetype k = header.indexOf(name);
            return k >= 0 && k < cells.size() ? QString::fromLatin1(cells.at(k)) : QString();
        };
        points.append({cell("Latitude").toDouble(), cell("Longitude").toDouble(), cell("Altitude").toDouble(),
                       cell("Date"), cell("Time")});
    }
    return points;
}

// A track line's time and date read here on their own: milliseconds since
// 1970 in UTC, or -1 when the line has none.
qint64 lineMsecs(const QByteArray &time, const QByteArray &date)
{
    // Too short a time or a date of the wrong length counts as none, as with the line of
    // mixedTrack that begins with two commas.
    if (time.size() < 6 || date.size() != 6)
        return -1;
    const int yy = date.mid(4, 2).toInt();
    // Two-digit years below 80 belong to 2000, the others to 1900: 79 is 2079 and 80 is 1980.
    const QDateTime t(QDate(yy < 80 ? 2000 + yy : 1900 + yy, date.mid(2, 2).toInt(), date.left(2).toInt()),
                      QTime(time.left(2).toInt(), time.mid(2, 2).toInt(), time.mid(4, 2).toInt()), Qt::UTC);
    // For "235959.5" the rest from the sixth character is ".5", read as 0.5 and added as 500 ms.
    // Any number of decimals works the same way.
    const double fraction = time.size() > 7 ? ("0" + time.mid(6)).toDouble() : 0;
    return t.toMSecsSinceEpoch() + std::llround(fraction * 1000);
}

qint64 babelMsecs(const BabelPoint &p)
{
    const QStringList t = p.time.split(u'.');
    // The fraction is split off first because the format has no place for it and its length can
    // vary.
    const QDateTime whole = QDateTime::fromString(p.date + u' ' + t.first(), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!whole.isValid())
        return -1;
    const qint64 ms = t.size() > 1 ? std::llround((QStringLiteral("0.") + t.at(1)).toDouble() * 1000) : 0;
    // fromString() gives local time, so the same date and clock time are taken again as UTC.
    return QDateTime(whole.date(), whole.time(), Qt::UTC).toMSecsSinceEpoch() + ms;
}
} // namespace

class TestGpxExport : public QObject
{
    Q_OBJECT
private slots:
    // If the folder could not be made, this fails and Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void points_data();
    void points();
    void backThroughTrack();
    void receiverGpxRoundTrip();
    void gpsbabelAgrees_data();
    void gpsbabelAgrees();

private:
    // Lives as long as the test object and is removed with it. Rows reuse the same file names, so
    // a row must write its input first.
    QTemporaryDir m_dir;
};

void TestGpxExport::points_data()
{
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<int>("withoutFix");
    QTest::addColumn<int>("outOfRange");

    // The track has longitude first and GPX latitude first. 22 knots * 1852 / 3600 = 11.318 m/s.
    QTest::newRow("recorded line") << QByteArray("123519,230394,115166646,481172995,22,84,545\n")
                                   << QStringList{"48.1172995 11.5166646 545 1994-03-23T12:35:19Z speed=11.318 course=84"} << 0 << 0;
    QTest::newRow("south and west, below the sea")
        << QByteArray("123520,230394,-1223263923,-476619790,0,286,-12\n")
        << QStringList{"-47.6619790 -122.3263923 -12 1994-03-23T12:35:20Z speed=0.000 course=286"} << 0 << 0;
    // Needs all seven decimals, and the minus sign must survive although the whole degrees are 0.
    QTest::newRow("a unit off zero") << QByteArray("120000,010107,-5,7,0,0,0\n")
                                     << QStringList{"0.0000007 -0.0000005 0 2007-01-01T12:00:00Z speed=0.000 course=0"} << 0 << 0;
    // Shows both sides of the century rule, 79 as 2079 and 80 as 1980. A heading of -5 becomes
    // 355, and the decimals of a second keep their length, ".250" included.
    QTest::newRow("day and year change, decimals")
        << QByteArray("235959.5,311279,10,20,1,359,1\n000000.250,010180,11,21,1000,-5,2\n")
        << QStringList{"0.0000020 0.0000010 1 2079-12-31T23:59:59.5Z speed=0.514 course=359",
                       "0.0000021 0.0000011 2 1980-01-01T00:00:00.250Z speed=514.444 course=355"}
        << 0 << 0;
    // A colon in the time, an empty date, a day 32 and both fields empty: each costs the point its
    // time only, and the line is not counted as left out.
    QTest::newRow("unreadable times keep the position")
        << QByteArray("12:35,230394,1,2,0,0,0\n123519,,3,4,0,0,0\n123519,320394,5,6,0,0,0\n,,7,8,0,0,0\n")
        << QStringList{"0.0000002 0.0000001 0 - speed=0.000 course=0", "0.0000004 0.0000003 0 - speed=0.000 course=0",
                       "0.0000006 0.0000005 0 - speed=0.000 course=0", "0.0000008 0.0000007 0 - speed=0.000 course=0"}
        << 0 << 0;
    // A zero in either coordinate counts as no fix, so only the last of the four lines remains.
    QTest::newRow("without a fix")
        << QByteArray("123519,230394,0,0,0,0,0\n123519,230394,0,5,0,0,0\n123519,230394,5,0,0,0,0\n"
                      "123519,230394,1,1,0,0,0\n")
        << QStringList{"0.0000001 0.0000001 0 1994-03-23T12:35:19Z speed=0.000 course=0"} << 3 << 0;
    // Damaged lines are counted with those without a fix, the blank one too, which makes 4. The
    // line end after the last point does not count as another line.
    QTest::newRow("damaged lines")
        << QByteArray("bad\n\n123519,230394,abc,481172995\n123519,230394,115166646\n"
                      "123519,230394,115166646,481172995,1,2,3\r\n")
        << QStringList{"48.1172995 11.5166646 3 1994-03-23T12:35:19Z speed=0.514 course=2"} << 4 << 0;
    // The length is given because the literal holds a zero byte, at which it would otherwise end.
    // The bytes sit in the time and date fields, and XML forbids some of them, so the point must
    // come out without a time.
    QTest::newRow("bytes that are not text")
        << QByteArray("\x01<&\"\xff]]>,\x80\x00,115166646,481172995,1,2,3", 37)
        << QStringList{"48.1172995 11.5166646 3 - speed=0.514 course=2"} << 0 << 0;
    // The limits themselves, 180 and -90 degrees, are accepted; one unit beyond either is not. The
    // last line tries the ends of the 32-bit range.
    QTest::newRow("beyond the ranges of degrees")
        << QByteArray("1,010100,1800000000,-900000000,0,0,0\n1,010100,1800000001,1,0,0,0\n1,010100,1,-900000001,0,0,0\n"
                      "1,010100,-2147483648,2147483647,0,0,0\n")
        << QStringList{"-90.0000000 180.0000000 0 - speed=0.000 course=0"} << 0 << 3;
    // No points is no error: the run succeeds, says nothing and still writes the GPX frame.
    QTest::newRow("empty file") << QByteArray() << QStringList() << 0 << 0;
}

void TestGpxExport::points()
{
    QFETCH(QByteArray, track);
    QFETCH(QStringList, points);
    QFETCH(int, withoutFix);
    QFETCH(int, outOfRange);
    const QString path = m_dir.filePath("t.txt");
    QVERIFY(writeFileBytes(path, track));
    const ToolRun run = runOrvanetool({"gpx", path});
    QCOMPARE(run.exitCode, 0);
    // Compared in full, so any unexpected message fails the row as well.
    QCOMPARE(run.err, leftOutLines(withoutFix, outOfRange));
    QString problem;
    QCOMPARE(gpxPoints(run.out, &problem), points);
    // The points can match while the document around them is wrong, so the frame needs its own
    // check.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// A track that went out as GPX comes back with every point, time, date,
// speed and heading as it was.
void TestGpxExport::backThroughTrack()
{
    const QString track = m_dir.filePath("mixed.txt");
    const QString gpx = m_dir.filePath("mixed.gpx");
    QVERIFY(writeFileBytes(track, mixedTrack));
    const ToolRun out = runOrvanetool({"gpx", track, "--out", gpx});
    QCOMPARE(out.exitCode, 0);
    // The line of zeros and the damaged one.
    QCOMPARE(out.err, leftOutLines(2));
    const ToolRun back = runOrvanetool({"track", gpx, "--out", "-"});
    QCOMPARE(back.exitCode, 0);
    // Speeds survive because the way back rounds: 3 knots go out as 1.543 m/s, which is 2.9993
    // knots. Three decimals of m/s are off by about a thousandth of a knot at most.
    QCOMPARE(back.out, pointsWithFix(mixedTrack));
}

// A receiver's GPX with speed and course in the extension and no elevation
// keeps them through track, gpx and track again (its height becomes 0).
void TestGpxExport::receiverGpxRoundTrip()
{
    const QString source = m_dir.filePath("receiver.gpx");
    QVERIFY(writeFileBytes(source,
                           "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"receiver\"\n"
                           "     xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\"><trk><trkseg>\n"
                           "<trkpt lat=\"48.1172995\" lon=\"11.5166646\"><time>1994-03-23T12:35:19Z</time>"
                           "<extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>11.5</gpxtpx:speed>"
                           "<gpxtpx:course>84.4</gpxtpx:course></gpxtpx:TrackPointExtension></extensions></trkpt>\n"
                           "<trkpt lat=\"48.1173\" lon=\"11.5167\"><time>1994-03-23T12:35:20Z</time>"
                           "<extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>0.3</gpxtpx:speed>"
                           "<gpxtpx:course>359.7</gpxtpx:course></gpxtpx:TrackPointExtension></extensions></trkpt>\n"
                           "</trkseg></trk></gpx>\n"));
    // 11.5 m/s is 22.35 knots and becomes 22; 0.3 m/s is 0.58 and becomes 1. A course of 359.7
    // rounds to 360 and is written as 0.
    const QByteArray expected = "123519,230394,115166646,481172995,22,84,0\n123520,230394,115167000,481173000,1,0,0\n";
    const ToolRun first = runOrvanetool({"track", source, "--out", "-"});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out, expected);
    // The first result goes in through standard input, named "-".
    const ToolRun gpx = runOrvanetool({"gpx", "-"}, 60000, first.out);
    QCOMPARE(gpx.exitCode, 0);
    const ToolRun again = runOrvanetool({"track", "-", "--out", "-"}, 60000, gpx.out);
    QCOMPARE(again.exitCode, 0);
    // The second passage must change nothing more, as speed and course are whole numbers by now.
    QCOMPARE(again.out, expected);
}

void TestGpxExport::gpsbabelAgrees_data()
{
    QTest::addColumn<QString>("source"); // a capture, or "" for mixedTrack
    QTest::newRow("mixed track") << QString();
    // One row per capture found when the test runs, so a new log in the folder is covered without
    // a change here.
    const QString folder = sharedDataDir() + QStringLiteral("/nmea");
    for (const QString &name : QDir(folder).entryList({"*.log"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
}

// Every point with a fix reaches gpsbabel with its position (which it prints
// with six decimals), height and time; none more.
void TestGpxExport::gpsbabelAgrees()
{
    QFETCH(QString, source);
    if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
        QSKIP("gpsbabel is not installed");
    const QString track = m_dir.filePath("babel.txt");
    const QString gpx = m_dir.filePath("babel.gpx");
    if (source.isEmpty()) {
        QVERIFY(writeFileBytes(track, mixedTrack));
    } else {
        const ToolRun made = runOrvanetool({"track", source, "--out", track});
        // Only this refusal skips the row. Another failure of the conversion is caught by the exit
        // code check below.
        if (made.exitCode == 2 && made.err.contains("neither GPX nor an NMEA log"))
            QSKIP("the capture holds no RMC sentence");
        QCOMPARE(made.exitCode, 0);
    }
    QCOMPARE(runOrvanetool({"gpx", track, "--out", gpx}).exitCode, 0);
    QString problem;
    const QList<BabelPoint> babel = babelPoints(gpx, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The reference is the track itself, filtered here, not the exporter's output, so a point lost
    // on export shows up as a difference in count.
    const QByteArrayList lines = pointsWithFix(readFileBytes(track)).split('\n');
    QCOMPARE(babel.size(), lines.size() - 1); // the last is empty
    for (qsizetype i = 0; i < babel.size(); ++i) {
        const QByteArrayList f = lines.at(i).split(',');
        const BabelPoint &p = babel.at(i);
        const QByteArray where = "point " + QByteArray::number(i) + ": " + lines.at(i);
        // Six decimals are off by at most 0.5e-6 degree. The extra hundredth leaves room for
        // floating-point error.
        QVERIFY2(std::abs(p.lon - f[2].toInt() / 1e7) < 0.51e-6, where.constData());
        QVERIFY2(std::abs(p.lat - f[3].toInt() / 1e7) < 0.51e-6, where.constData());
        // Heights are whole numbers, which a double holds exactly, so no tolerance is needed.
        QVERIFY2(p.ele == f[6].toInt(), where.constData());
        const qint64 expected = lineMsecs(f[0], f[1]);
        // A line without a readable time must have none in gpsbabel's table either. Otherwise the
        // two may differ by 1 ms.
        QVERIFY2(expected < 0 ? p.time.isEmpty() : std::abs(babelMsecs(p) - expected) <= 1, where.constData());
    }
}

// The tests work through files and other processes, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestGpxExport)
#include "test_gpx_export.moc"
