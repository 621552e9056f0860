// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool convert and info against damaged sources, file names that are
// not UTF-8, texts too long for the format, and GDAL's own messages.
#include "GdalMessages.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include <cpl_error.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray beijingOsm = ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm";
const QByteArray plainStyle = R"({"layers": [
    { "name": "lines", "kind": "line", "colour": "#0000ff" },
    { "name": "points", "kind": "point", "colour": "#ff0000", "labels": true } ]})";

QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> list = text.split('\n');
    if (!list.isEmpty() && list.constLast().isEmpty())
        list.removeLast();
    return list;
}

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("ORVANETOOL")).isExecutable(), "ORVANETOOL must name the tool");
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFileBytes(m_dir.filePath("plain.json"), plainStyle));
    }

    // A source GDAL fails to read to its end is refused, naming GDAL's
    // reason, and the map written before stays as it was; --keep-going writes
    // what was read and says so in the closing warning.
    void damagedSource_data()
    {
        QTest::addColumn<QString>("source");       // a file of m_dir, made by the row
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");   // in the last line of standard error

        const QByteArray osm = readFileBytes(QString::fromUtf8(beijingOsm));
        QVERIFY(!osm.isEmpty());
        QVERIFY(writeFileBytes(m_dir.filePath("half.osm"), osm.left(osm.size() / 2)));
        QVERIFY(writeFileBytes(m_dir.filePath("header.osm"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n <node id=\"1\" lat="));

        const QStringList plain{"--style", m_dir.filePath("plain.json")};
        const QStringList keepGoing = plain + QStringList{"--keep-going"};
        QTest::newRow("extract cut in half") << "half.osm" << plain << 2
                                             << QByteArray("half.osm: GDAL failed to read it after 564 features (");
        QTest::newRow("extract cut in half, --keep-going") << "half.osm" << keepGoing << 0
                                                           << QByteArray("half.osm: GDAL failed to read it after 564 features (An error occurred during the parsing of data around "
                                                                         "byte 1185160), kept what was read (--keep-going)");
        // Nothing read at all: the parse error, not "no source feature matched".
        QTest::newRow("cut in the first node") << "header.osm" << plain << 2
                                               << QByteArray("header.osm: GDAL failed to read it after 0 features (");
        QTest::newRow("cut in the first node, --keep-going") << "header.osm" << keepGoing << 2
                                                             << QByteArray("header.osm: GDAL failed to read it after 0 features (");

        const QString earth = sharedDataDir() + QStringLiteral("/geodata/naturalearth/");
        if (QFileInfo::exists(earth + "naturalearth_lowres.shp")) {
            for (const QString suffix : {".shp", ".shx", ".dbf", ".prj"}) {
                const QString copy = m_dir.filePath("countries" + suffix);
                QVERIFY(QFile::copy(earth + "naturalearth_lowres" + suffix, copy));
                QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
            }
            QVERIFY(QFile::resize(m_dir.filePath("countries.shp"), 150000));
            QTest::newRow("shapefile cut short") << "countries.shp"
                                                 << QStringList{"--style", "naturalearth", "--clip", "-20,-40,60,40"} << 2
                                                 << QByteArray("countries.shp: GDAL failed to read it after 145 features (Error in fread()");
        }
    }

    void damagedSource()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, extra);
        QFETCH(int, status);
        QFETCH(QByteArray, message);

        const QString map = m_dir.filePath("damaged.mapdata");
        const QByteArray before = "the good map of yesterday";
        QVERIFY(writeFileBytes(map, before));
        const ToolRun r = runOrvanetool(QStringList{"convert", m_dir.filePath(source), "--out", map} + extra, 120000);
        QCOMPARE(r.exitCode, status);
        const QList<QByteArray> err = lines(r.err);
        QVERIFY2(!err.isEmpty() && err.constLast().contains(message), r.err.constData());
        QVERIFY2(!r.err.contains("matched a layer"), r.err.constData());
        if (status == 0)
            QVERIFY(readFileBytes(map).startsWith(QByteArray::fromHex("0000000000000000"))); // a map, leading value 0
        else
            QCOMPARE(readFileBytes(map), before);
    }

    // Names are taken as the bytes given: a source, a map, a picture, a
    // capture and a track with GBK names (as on the phone's card) are read
    // and written, and messages show such a name read as GBK.
    void rawPaths()
    {
        const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\xb5\xd8\xcd\xbc"; // 地图
        QCOMPARE(mkdir(folder.constData(), 0700), 0);
        const QByteArray source = folder + "/\xb1\xb1\xbe\xa9.osm";    // 北京.osm
        const QByteArray map = folder + "/\xb1\xb1\xbe\xa9.mapdata";
        const QByteArray picture = folder + "/\xb1\xb1\xbe\xa9.png";
        // QTemporaryDir cannot spell these names to remove them.
        const auto removeAll = qScopeGuard([&] {
            for (const QByteArray &file : {source, map, picture})
                unlink(file.constData());
            rmdir(folder.constData());
        });
        QVERIFY(QFile::copy(QString::fromUtf8(beijingOsm), m_dir.filePath("copy.osm")));
        QCOMPARE(rename(QFile::encodeName(m_dir.filePath("copy.osm")).constData(), source.constData()), 0);

        const ToolRun converted = runOrvanetoolBytes({"convert", source, "--out", map}, 120000);
        QVERIFY2(converted.exitCode == 0, converted.err.constData());
        QVERIFY2(converted.out.startsWith("wrote " + m_dir.path().toUtf8() + "/地图/北京.mapdata"),
                 converted.out.constData());

        const ToolRun info = runOrvanetoolBytes({"info", map});
        QVERIFY2(info.exitCode == 0, info.err.constData());
        // The title is the source's name, read as GBK.
        QCOMPARE(QJsonDocument::fromJson(info.out).object().value("title").toString(), QString::fromUtf8("北京"));

        const ToolRun drawn = runOrvanetoolBytes({"render", map, "--out", picture});
        QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
        struct stat st{};
        QCOMPARE(stat(picture.constData(), &st), 0);
        QVERIFY(st.st_size > 100);

        const QByteArray capture = folder + "/\xb9\xec\xbc\xa3.nmea"; // 轨迹.nmea
        QFile nmea(m_dir.filePath("capture.nmea"));
        QVERIFY(nmea.open(QIODevice::WriteOnly));
        nmea.write("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n");
        nmea.close();
        QCOMPARE(rename(QFile::encodeName(nmea.fileName()).constData(), capture.constData()), 0);
        const auto removeCapture = qScopeGuard([&] { unlink(capture.constData()); });
        const ToolRun decoded = runOrvanetoolBytes({"nmea", capture});
        QVERIFY2(decoded.exitCode == 0 && decoded.out.startsWith("{\"time\":\"123519\""), decoded.err.constData());
        const QByteArray track = folder + "/\xb9\xec\xbc\xa3.txt"; // 轨迹.txt
        const auto removeTrack = qScopeGuard([&] { unlink(track.constData()); });
        const ToolRun recorded = runOrvanetoolBytes({"track", capture, "--out", track});
        QVERIFY2(recorded.exitCode == 0, recorded.err.constData());
        const ToolRun figures = runOrvanetoolBytes({"stats", track});
        QVERIFY2(figures.exitCode == 0 && figures.out.contains("\"points\": 1"), figures.out.constData());

        const ToolRun missing = runOrvanetoolBytes({"info", folder + "/\xc4\xcf\xbe\xa9.mapdata"}); // 南京
        QCOMPARE(missing.exitCode, 2);
        QVERIFY2(missing.err.contains("/地图/南京.mapdata cannot be opened (-1)"), missing.err.constData());
    }

    // A name or a title longer than a text field holds is cut after its last
    // whole GBK character, and the closing warning counts the cuts.
    void cutTexts()
    {
        const QString longName = QString(35000, QChar(0x5317)); // 北 x 35000: 70000 GBK bytes
        const QByteArray source = "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"name\":\""
            + longName.toUtf8() + "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[116.3,40.0]}}]}";
        QVERIFY(writeFileBytes(m_dir.filePath("long.geojson"), source));
        const QString map = m_dir.filePath("long.mapdata");
        const ToolRun r = runOrvanetool({"convert", m_dir.filePath("long.geojson"), "--style", m_dir.filePath("plain.json"),
                                         "--out", map, "--title", QString(70000, u'T')});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(lines(r.err).constLast().contains("warning: 2 names or texts longer than 65535 bytes were cut"), r.err.constData());

        const ToolRun info = runOrvanetool({"info", "--features", map});
        QCOMPARE(info.exitCode, 0);
        const QJsonObject h = QJsonDocument::fromJson(info.out).object();
        QCOMPARE(h.value("title").toString(), QString(65535, u'T'));
        const QJsonObject f = h.value("layers").toArray().at(1).toObject().value("features").toArray().at(0).toObject();
        QCOMPARE(f.value("name").toString(), QString(32767, QChar(0x5317))); // 65534 bytes, no half character
    }

    // GDAL's messages: prefixed, each distinct one once, none that the
    // closing line already quotes, and a count past the first twenty.
    void gdalMessages()
    {
        GdalMessages::install();
        for (int i = 0; i < 3; ++i) {
            CPLError(CE_Failure, CPLE_FileIO, "Error in fread() at offset %d", 100);
            CPLError(CE_Warning, CPLE_AppDefined, "ring self-intersects");
        }
        CPLError(CE_Failure, CPLE_AppDefined, "quoted by the closing line");
        QString text;
        QTextStream err(&text);
        GdalMessages::print(err, "convert", QStringLiteral("x.osm: GDAL failed (quoted by the closing line)"));
        QCOMPARE(text, QStringLiteral("orvanetool convert: GDAL error: Error in fread() at offset 100\n"
                                      "orvanetool convert: GDAL warning: ring self-intersects\n"));

        for (int i = 0; i < GdalMessages::shownAtMost + 5; ++i)
            CPLError(CE_Failure, CPLE_FileIO, "record %d", i);
        text.clear();
        GdalMessages::print(err, "convert");
        const QStringList shown = text.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(shown.size(), GdalMessages::shownAtMost + 1);
        QCOMPARE(shown.constLast(), QStringLiteral("orvanetool convert: GDAL: 5 more messages not shown"));
        // Printed messages are forgotten.
        text.clear();
        GdalMessages::print(err, "convert");
        QCOMPARE(text, QString());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
