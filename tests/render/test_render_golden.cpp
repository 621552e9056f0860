// SPDX-License-Identifier: GPL-3.0-or-later
// `orvanetool render` against committed pictures of a small fixture map, and
// its refusals. The fixture has no labels, so the pictures hold no text and
// do not depend on fonts. ORVANE_UPDATE_GOLDEN=1 rewrites the pictures under
// tests/render/golden/ instead of comparing; look at them before committing.
#include "MapFeatureData.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "SampleMap.h"
#include "ToolRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Each part a list of (longitude, latitude) pairs in degrees.
void add(MapLayer &layer, MapFeatureKind kind, qint32 color, const QList<QList<double>> &parts)
{
    // Points are given as degrees here, unlike the integer map units of the other render tests'
    // fixtures.
    MapFeatureData f = MapFeatureData::decodedFeatureInDegrees(kind, color, parts);
    // Ids run from 1 within each layer: the size is read before addFeature, so the first feature
    // gets 0 + 1 = 1. The id has to be set before the feature is handed over.
    f.id = qint32(layer.features.size()) + 1;
    layer.addFeature(f);
}

// With the defaults zoomLimited is 0, so the zero bounds do not hide the layer.
MapLayer layer(const QByteArray &name, qint32 visible, qint32 zoomLimited = 0, qint32 minZoom = 0, qint32 maxZoom = 0)
{
    MapLayer l;
    l.SetName(name);
    l.visible = visible;
    l.zoomLimited = zoomLimited;
    l.minZoom = minZoom;
    l.maxZoom = maxZoom;
    l.showLabels = 0; // no text: the pictures stay font-free
    return l;
}

// The sample map's area, 0.1 by 0.08 degree with a vertical stretch of 1.3.
// Its fitted view has the zoom value 8526; the "detail" layer shows only
// between 1000 and 5000.
void buildFixture(OrvaneData &d)
{
    d.title = "golden fixture";
    setSampleMapHeader(d);

    MapLayer regions = layer("regions", 1);
    add(regions, MapFeatureKind::Region, 0xb5dca0, {{116.262, 39.984, 116.288, 39.984, 116.290, 40.004, 116.270, 40.006, 116.260, 39.996}});
    // The cast is needed because 0xFF000000 does not fit a positive qint32; it becomes a negative
    // colour whose low 24 bits are 0.
    add(regions, MapFeatureKind::Region, qint32(0xFF000000u), {{116.318, 39.995, 116.336, 39.995, 116.336, 40.008, 116.318, 40.008}});
    // This triangle lies wholly inside the region before it, and the two colours differ only in
    // their top byte, so it stands out only if the two are painted differently.
    add(regions, MapFeatureKind::Region, 0x000000, {{116.322, 39.997, 116.326, 39.997, 116.326, 40.000}});
    // The second part lies within the first and runs in the same direction, so the picture pins
    // how nested parts of one region are filled.
    add(regions, MapFeatureKind::Region, 0xe0a040, {{116.290, 39.940, 116.330, 39.940, 116.330, 39.970, 116.290, 39.970},
                               {116.300, 39.948, 116.320, 39.948, 116.320, 39.962, 116.300, 39.962}});
    // Sits inside the inner part of the region above, so the order of features within a layer
    // shows too.
    add(regions, MapFeatureKind::Region, 0x4080ff, {{116.305, 39.951, 116.315, 39.951, 116.315, 39.959, 116.305, 39.959}});
    MapLayer lines = layer("lines", 1);
    add(lines, MapFeatureKind::Line, 0xe08020, {{116.252, 39.982, 116.290, 39.983, 116.316, 39.983, 116.348, 39.982}});
    add(lines, MapFeatureKind::Line, 0x606060, {{116.316, 39.932, 116.317, 39.983, 116.318, 39.999}, {116.255, 39.935, 116.345, 39.990}});
    MapLayer points = layer("points", 1);
    // Placed exactly on the second vertex of the first line's middle segment, 116.316, 39.983,
    // where the points and lines layers overlap.
    add(points, MapFeatureKind::Point, 0xc00000, {{116.316, 39.983}});
    add(points, MapFeatureKind::Point, 0x00a000, {{116.338, 39.992}});
    add(points, MapFeatureKind::Point, 0x0000c0, {{116.270, 39.950}});
    MapLayer hidden = layer("hidden", 0);
    // A black region over the whole map area: if the visible flag were ignored, it would cover the
    // layers before it.
    add(hidden, MapFeatureKind::Region, 0x000000, {{116.25, 39.93, 116.35, 39.93, 116.35, 40.01, 116.25, 40.01}});
    MapLayer detail = layer("detail", 1, 1, 1000, 5000);
    add(detail, MapFeatureKind::Line, 0xff00ff, {{116.300, 39.975, 116.330, 39.990}});
    add(detail, MapFeatureKind::Point, 0xff00ff, {{116.305, 39.985}});
    for (MapLayer *l : {&regions, &lines, &points, &hidden, &detail})
        d.layers.push_back(std::move(*l));
    // Taken after the loop, since the count must match the layers actually stored.
    d.layerCount = qint32(d.layers.size());
}

QString tool() { return qEnvironmentVariable("ORVANETOOL"); }

ToolRun runTool(const QStringList &arguments)
{
    return runOrvanetool(QStringList{QStringLiteral("render")} + arguments);
}
} // namespace

class TestRenderGolden : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Set once by initTestCase and then read by each rendering and refusal row; the file lives in
    // dir.
    QString mapPath;

private slots:
    void initTestCase();
    void matchesGolden_data();
    void matchesGolden();
    void refusals_data();
    void refusals();
};

// Runs once before the other tests. A skip or failure here keeps them from running, so none of
// them meets an unset tool or an unwritten map.
void TestRenderGolden::initTestCase()
{
    if (tool().isEmpty())
        QSKIP("ORVANETOOL is not set (run through ctest)");
    QVERIFY(dir.isValid());
    OrvaneData data;
    buildFixture(data);
    mapPath = dir.filePath(QStringLiteral("fixture.mapdata"));
    QString error;
    QVERIFY2(MapWriter::write(data, mapPath, &error), qPrintable(error));
}

void TestRenderGolden::matchesGolden_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("whole map") << "fixture_whole.png" << QStringList{};
    // Positions are degrees times 10,000,000: the centre 1163100000,399800000 is 116.31, 39.98,
    // and the marker lies 0.002 degree west and north of it with heading 30. Zoom 3000 falls
    // inside the detail layer's bounds, which the fitted view's 8526 does not.
    QTest::newRow("zoomed with marker")
        << "fixture_zoomed_marker.png"
        << QStringList{"--center", "1163100000,399800000", "--zoom", "3000", "--marker", "1163080000,399820000,30"};
    QTest::newRow("other size") << "fixture_320x200.png" << QStringList{"--size", "320x200"};
}

void TestRenderGolden::matchesGolden()
{
    QFETCH(QString, golden);
    QFETCH(QStringList, options);
    const QString out = dir.filePath(golden);
    const ToolRun run = runTool(QStringList{mapPath, "--out", out} + options);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Both pictures are brought to RGB32 so that the PNG's stored format cannot count as a
    // difference. A file that cannot be read stays a null image through the conversion and is
    // caught by the next check.
    const QImage actual = QImage(out).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!actual.isNull());

    const QString goldenPath = QStringLiteral(ORVANE_SOURCE_DIR "/tests/render/golden/") + golden;
    // Comes after the checks on the new picture, so a failed render never replaces a golden one,
    // and before the golden one is read, so a missing file can be created.
    if (qEnvironmentVariable("ORVANE_UPDATE_GOLDEN") == QLatin1String("1")) {
        QVERIFY(actual.save(goldenPath, "PNG"));
        qWarning("rewrote %s", qPrintable(goldenPath));
        return;
    }
    const QImage expected = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(goldenPath + " is missing (ORVANE_UPDATE_GOLDEN=1 writes it)"));
    // Must precede the loop, which takes its bounds from the actual picture and reads the expected
    // one at the same coordinates.
    QCOMPARE(actual.size(), expected.size());
    // Each unequal pixel adds 1; there is no tolerance, and the total goes into the failure
    // message.
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            differing += actual.pixel(x, y) != expected.pixel(x, y);
    // Has to happen before QVERIFY2, which returns from the function on failure. It keeps the
    // whole directory, fixture map included.
    if (differing != 0)
        dir.setAutoRemove(false); // keep the picture for a look
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ from %2; picture left at %3")
                                            .arg(differing).arg(goldenPath, out)));
}

// MAP stands for the fixture's path, which refusals() fills in.
void TestRenderGolden::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("says");
    const QString out = QDir::tempPath() + QStringLiteral("/orvane-render-refused.png");
    QTest::newRow("no map file") << QStringList{"/nonexistent/map.mapdata", "--out", out} << QByteArray("cannot be opened");
    QTest::newRow("no --out") << QStringList{"MAP"} << QByteArray("give one MAP and --out FILE.png");
    QTest::newRow("two maps") << QStringList{"MAP", "MAP", "--out", out} << QByteArray("give one MAP and --out FILE.png");
    QTest::newRow("bad size") << QStringList{"MAP", "--out", out, "--size", "240"} << QByteArray("--size wants WxH");
    // Well formed but with a width of 0, it must get the same message as a malformed size.
    QTest::newRow("zero size") << QStringList{"MAP", "--out", out, "--size", "0x294"} << QByteArray("--size wants WxH");
    QTest::newRow("bad centre") << QStringList{"MAP", "--out", out, "--center", "1,2,3"} << QByteArray("--center wants X,Y");
    QTest::newRow("bad zoom") << QStringList{"MAP", "--out", out, "--zoom", "far"} << QByteArray("--zoom wants an integer");
    QTest::newRow("bad marker") << QStringList{"MAP", "--out", out, "--marker", "1,2"} << QByteArray("--marker wants LON,LAT,HEADING");
    QTest::newRow("unknown option") << QStringList{"MAP", "--out", out, "--colour"} << QByteArray("Unknown option 'colour'");
}

void TestRenderGolden::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, says);
    // Matches case, so lower-case text such as --marker is left alone; only this row's fetched
    // copy changes.
    arguments.replaceInStrings(QStringLiteral("MAP"), mapPath);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("orvanetool render: ") && run.err.contains(says), run.err.constData());
}

QTEST_MAIN(TestRenderGolden)
#include "test_render_golden.moc"
