// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool render --track: a track's points drawn over the map as the
// window's track display draws them, a 4 by 4 red square centred on each
// point's pixel under the view transform, and nothing else changed.
#include "MapFeatureData.h"
#include "MapWriter.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "SampleMap.h"
#include "TestSupport.h"
#include "ToolRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

namespace {
// A map of 116.25 to 116.35 E, 39.93 to 40.01 N with one region and no
// labels (which are drawn after the track and would depend on fonts).
void buildMap(OrvaneData &d)
{
    d.title = "track fixture";
    setSampleMapHeader(d);
    MapLayer regions;
    regions.SetName("regions");
    regions.visible = 1;
    regions.showLabels = 0;
    MapFeatureData f = MapFeatureData::decodedFeature(
        MapFeatureKind::Region, 0x4080ff,
        {{1162600000, 399400000, 1163200000, 399400000, 1163200000, 399900000, 1162600000, 399900000}});
    f.id = 1;
    regions.addFeature(f);
    d.layers.push_back(std::move(regions));
    d.layerCount = 1;
}

// Points over the region and beside it, one without a fix, one far away, and
// one on the map's south-west corner, where the fitted view ends.
const QList<QPoint> trackPoints{{1163000000, 399700000}, {1162900000, 399750000}, {1163100000, 399800000},
                            {1163400000, 399350000}, {0, 0},                  {1200000000, 450000000},
                            {1162500000, 399300000}};

QByteArray trackOf(const QList<QPoint> &points)
{
    QByteArray track;
    for (const QPoint &p : points)
        track += "120000,010124," + QByteArray::number(p.x()) + ',' + QByteArray::number(p.y()) + ",0,0,0\n";
    return track;
}

QList<int> numbers(const QString &text, QChar separator)
{
    QList<int> values;
    for (const QString &part : text.split(separator))
        values << part.toInt();
    return values;
}
} // namespace

class TestRenderTrack : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void squaresAtTheTransform_data();
    void squaresAtTheTransform();

private:
    QTemporaryDir m_dir;
    QString m_map;
    QString m_track;
};

void TestRenderTrack::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_map = m_dir.filePath("fixture.mapdata");
    OrvaneData map;
    buildMap(map);
    QString error;
    QVERIFY2(MapWriter::write(map, m_map, &error), qPrintable(error));
    m_track = m_dir.filePath("track.txt");
    QVERIFY(writeFileBytes(m_track, trackOf(trackPoints)));
}

void TestRenderTrack::squaresAtTheTransform_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("view"); // --center and --zoom
    QTest::newRow("fitted") << "240x294" << QStringList();
    QTest::newRow("centred and zoomed") << "240x294" << QStringList{"--center", "1163000000,399750000", "--zoom", "3000"};
    QTest::newRow("other size") << "320x200" << QStringList();
}

void TestRenderTrack::squaresAtTheTransform()
{
    QFETCH(QString, size);
    QFETCH(QStringList, view);
    const QStringList common = QStringList{"render", m_map, "--size", size, "--out", "-"} + view;
    const ToolRun plain = runOrvanetool(common);
    const ToolRun withTrack = runOrvanetool(common + QStringList{"--track", m_track});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(withTrack.exitCode, 0);
    QCOMPARE(withTrack.err, QByteArray());

    // The view the tool sets up, here: the map fitted, then centred, then
    // zoomed, then the repaint that takes the scale from the new view.
    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    OrvaneData data;
    data.setOrvaneUtil(&util, nullptr, m_map);
    QCOMPARE(data.loaddata(), int(OrvaneData::LoadOk));
    const QList<int> wh = numbers(size, u'x');
    OrvaneCore core(wh[0], wh[1]);
    core.setData(&data, &util, nullptr);
    if (!view.isEmpty()) {
        const QList<int> centre = numbers(view[1], u',');
        core.setMapCenter(centre[0], centre[1]);
        core.setZoom(view[3].toInt());
    }
    core.repaint();

    QImage expected = QImage::fromData(plain.out, "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage drawn = QImage::fromData(withTrack.out, "PNG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(wh[0], wh[1]));
    int whole = 0; // squares wholly in the picture
    for (const QPoint &p : trackPoints) {
        const qint32 point[] = {p.x(), p.y()};
        if (!core.inwin(point, 2))
            continue; // outside the view's box: not drawn, even where its square would reach in
        const QPoint s = core.transformNumericToScreen(p.x(), p.y());
        const QRect square(s.x() - 2, s.y() - 2, 4, 4);
        whole += expected.rect().contains(square);
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x)
                if (expected.rect().contains(x, y))
                    expected.setPixel(x, y, qRgb(255, 0, 0));
    }
    QVERIFY2(whole >= 3, qPrintable(QString::number(whole)));
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                     .arg(x).arg(y).arg(drawn.pixel(x, y), 0, 16).arg(expected.pixel(x, y), 0, 16)));
}

QTEST_GUILESS_MAIN(TestRenderTrack)
#include "test_render_track.moc"
