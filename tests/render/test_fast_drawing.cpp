// SPDX-License-Identifier: GPL-3.0-or-later
// The fast paths of drawing against the plain painter calls: random maps of
// every kind (points, lines, filled and outline-only regions, several parts,
// parts that run past their coordinates or of odd length, boxes that do not
// hold their points, shapes of one point and of more points than a stamp
// holds), colours and overlap orders, on a table of views from the whole map
// to close ones, each rendered both ways: the same pixels, the same labels.
// Features span 0 to a few dozen pixels, so that most are stamped, many
// cross pixel edges and image edges, and some are left to the painter.
#include "OrvaneCore.h"
#include "OrvaneUtil.h"
#include "RenderFixtures.h"

#include <QTest>
#include <QTextCodec>
#include <random>

namespace {
constexpr qint32 mapSize = 1000000; // map units, x and y

QList<qint32> randomPart(std::mt19937 &random, qint32 x, qint32 y, qint32 size, int points)
{
    std::uniform_int_distribution<qint32> offset(0, std::max(size, 0));
    QList<qint32> part;
    for (int i = 0; i < points; ++i)
        part << x + offset(random) << y + offset(random);
    return part;
}

MapFeatureData randomFeature(std::mt19937 &random)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<qint32> position(0, mapSize);
    const int kind = 1 + percent(random) % 3;
    // Log-uniform sizes from a unit to 40,000 units: at the whole map's 4,166
    // units a pixel up to ten pixels, at the closest views far more.
    const qint32 size = qint32(std::exp(std::uniform_real_distribution<double>(0, std::log(40000.0))(random)));
    const qint32 x = position(random), y = position(random);
    const int roll = percent(random);
    const int points = roll < 10 ? 1 : roll < 90 ? std::uniform_int_distribution<int>(2, 6)(random)
                                                 : std::uniform_int_distribution<int>(7, 40)(random);
    qint32 color = qint32(random() & 0xFFFFFF);
    if (kind == 3 && percent(random) < 15)
        color = qint32(0xFF000000u); // an outline only
    if (kind == 1)
        return makeFeature(kind, color, {{x, y}});
    QList<QList<qint32>> parts{randomPart(random, x, y, size, points)};
    if (percent(random) < 10)
        parts << randomPart(random, x, y, size, 1 + percent(random) % 5);
    MapFeatureData f = makeFeature(kind, color, parts);
    const int fault = percent(random);
    if (fault < 3) {
        f.partLengths.back() += 2; // runs past the coordinates: that part is skipped
    } else if (fault < 6 && f.partLengths.size() > 1) {
        f.partLengths[0] -= 1; // odd: the next part reads y before x
        f.partLengths[1] += 1;
    } else if (fault < 9) {
        f.maxX = f.minX; // a box the points leave, as a file may give
        f.maxY = f.minY;
    }
    return f;
}

MapLayer randomLayer(std::mt19937 &random, int count)
{
    MapLayer layer;
    layer.visible = 1;
    layer.showLabels = 1;
    const QByteArray names[] = {"\xb1\xb1\xbe\xa9", "Park", "\xd0\xa1"};
    for (int i = 0; i < count; ++i) {
        MapFeatureData f = randomFeature(random);
        f.setName(names[i % 3]);
        layer.features.push_back(f);
    }
    layer.featureCount = count;
    return layer;
}
} // namespace

class TestFastDrawing : public QObject
{
    Q_OBJECT
private slots:
    void sameAsThePainter_data();
    void sameAsThePainter();
};

void TestFastDrawing::sameAsThePainter_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("features");
    QTest::newRow("sparse") << 1u << 3000;
    QTest::newRow("dense, much overlap") << 2u << 40000;
    QTest::newRow("dense, other order") << 3u << 40000;
}

void TestFastDrawing::sameAsThePainter()
{
    QFETCH(quint32, seed);
    QFETCH(int, features);
    std::mt19937 random(seed);
    auto data = makeStore({0, 0, mapSize, mapSize});
    addLayer(*data, randomLayer(random, features));
    addLayer(*data, randomLayer(random, features / 4)); // drawn over the first
    for (int i = 0; i < 200; ++i) // the result layer, in red over everything
        data->tempLayer.features.push_back(randomFeature(random));
    data->tempLayer.featureCount = 200;

    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    OrvaneCore fast(240, 294), plain(240, 294);
    plain.plainDrawing = true;
    std::vector<DrawnLabel> fastLabels, plainLabels;
    fast.labelLog = &fastLabels;
    plain.labelLog = &plainLabels;
    fast.setData(data.get(), &util, nullptr);
    plain.setData(data.get(), &util, nullptr);

    // The whole map and a pixel's pans of it, then closer views and views
    // past the map's edges.
    std::uniform_int_distribution<qint32> centre(-mapSize / 8, mapSize + mapSize / 8);
    std::uniform_real_distribution<double> zoomExponent(std::log(30000.0), std::log(2.0 * mapSize));
    for (int v = 0; v < 24; ++v) {
        const qint32 cx = centre(random), cy = centre(random);
        const int zoom = int(std::exp(zoomExponent(random)));
        for (OrvaneCore *core : {&fast, &plain}) {
            if (v < 4) {
                core->EntireMap();
                core->setMapCenterOffset(v * core->scale, (v % 2) * core->scale);
            } else {
                core->setMapCenter(cx, cy);
                core->setZoom(zoom);
            }
            core->repaint();
        }
        fastLabels.clear();
        plainLabels.clear();
        fast.render();
        plain.render();
        const QByteArray view = QStringLiteral("view %1: (%2, %3)-(%4, %5)")
                                    .arg(v).arg(fast.viewRect.x1).arg(fast.viewRect.y1)
                                    .arg(fast.viewRect.x2).arg(fast.viewRect.y2).toUtf8();
        QCOMPARE(fast.viewRect, plain.viewRect);
        QVERIFY2(fast.mapImage == plain.mapImage, view.constData());
        QVERIFY2(fastLabels == plainLabels, view.constData());
    }
}

QTEST_MAIN(TestFastDrawing)
#include "test_fast_drawing.moc"
