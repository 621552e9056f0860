// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering through the layer's grid against the walk over every feature: on
// many views of a layer of 120,000 features (points, lines, regions and an
// undrawable kind; most raw, a few boxes far larger than the rest, inverted or
// spanning the whole 32-bit range), both give the same pixels, the same drawn
// flags, the same decoded features and the same labels, view after view.
#include "OrvaneCore.h"
#include "OrvaneUtil.h"
#include "RenderFixtures.h"

#include <QPainter>
#include <QTest>
#include <QTextCodec>
#include <limits>
#include <random>

namespace {
constexpr qint32 mapSize = 1000000; // map units, x and y
constexpr int featureCount = 120000;

const QByteArray names[] = {"\xb1\xb1\xbe\xa9", "\xc9\xcf\xba\xa3\xc2\xb7", "Park", "\xd0\xa1"};

MapFeatureData randomFeature(std::mt19937 &random)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<qint32> position(0, mapSize);
    const int roll = percent(random);
    const int kind = roll < 40 ? 1 : roll < 70 ? 2 : roll < 98 ? 3 : 7;
    // Three in a hundred are large: up to a third of the map across.
    const qint32 size = percent(random) < 3 ? std::uniform_int_distribution<qint32>(0, mapSize / 3)(random)
                                             : std::uniform_int_distribution<qint32>(0, 20000)(random);
    const qint32 x = position(random), y = position(random);
    QList<qint32> part;
    if (kind == 1)
        part = {x, y};
    else if (kind == 2) // as wide as high, or flat, or upright
        part = {x, y, x + size / std::uniform_int_distribution<int>(1, 3)(random), y + size / 2,
                x + size / std::uniform_int_distribution<int>(1, 50)(random),
                y + size / std::uniform_int_distribution<int>(1, 50)(random)};
    else
        part = {x, y, x + size, y, x + size, y + size, x, y + size};
    MapFeatureData f = makeFeature(kind, qint32(random() & 0xFFFFFF), {part});
    const int box = std::uniform_int_distribution<int>(0, 999)(random);
    if (box < 5) {
        std::swap(f.minX, f.maxX); // inverted: never meets a view
    } else if (box < 8) {
        f.minX = f.minY = std::numeric_limits<qint32>::min(); // the whole 32-bit plane
        f.maxX = f.maxY = std::numeric_limits<qint32>::max();
    }
    const QByteArray &name = names[percent(random) % 4];
    if (percent(random) < 80)
        return makeRaw(f, name);
    f.name = name;
    f.nameLength = qint32(name.size());
    return f;
}

// The render as it was before the grid: every feature visited for drawing,
// then every feature for its label.
void renderWalkingAll(OrvaneCore &core)
{
    core.mapPainter->fillRect(0, 0, core.screenWidth, core.screenHeight, Qt::white);
    MapLayer &layer = core.mapData->layers[0];
    for (MapFeature f : layer.features) {
        switch (f.kind()) {
        case 1: core.drawPoint(f, layer); break;
        case 2: core.drawLine(f, layer); break;
        case 3: core.drawRegion(f, layer); break;
        default: break;
        }
    }
    core.resetlabelbound();
    core.mapPainter->setFont(core.labelFont);
    for (MapFeature f : layer.features) {
        switch (f.kind()) {
        case 1: core.drawPointLabel(f, layer); break;
        case 2: core.drawLineLabel(f, layer); break;
        case 3: core.drawRegionLabel(f, layer); break;
        default: break;
        }
    }
}

QString labelsText(const std::vector<DrawnLabel> &labels)
{
    QStringList texts;
    for (const DrawnLabel &l : labels)
        texts << QStringLiteral("%1@%2,%3/%4").arg(l.text).arg(l.baseline.x()).arg(l.baseline.y()).arg(l.color.name());
    return texts.join(u' ');
}
} // namespace

class TestLayerIndex : public QObject
{
    Q_OBJECT
private slots:
    void viewsMatchTheWalkOverAllFeatures();
};

void TestLayerIndex::viewsMatchTheWalkOverAllFeatures()
{
    std::mt19937 random(20240611);
    MapLayer layer;
    layer.visible = 1;
    layer.showLabels = 1;
    for (int i = 0; i < featureCount; ++i)
        layer.features.push_back(randomFeature(random));
    layer.featureCount = featureCount;
    auto indexed = makeStore({0, 0, mapSize, mapSize});
    auto walked = makeStore({0, 0, mapSize, mapSize});
    addLayer(*indexed, layer); // two copies, each decoded as its own views go
    addLayer(*walked, std::move(layer));

    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    OrvaneCore a(240, 294), b(240, 294);
    std::vector<DrawnLabel> labelsA, labelsB;
    a.setData(indexed.get(), &util, nullptr);
    b.setData(walked.get(), &util, nullptr);
    a.labelLog = &labelsA;
    b.labelLog = &labelsB;

    // Close views first (each decodes a little more), some of them off the
    // map; then wider ones up to the whole map and beyond.
    std::uniform_int_distribution<qint32> centre(-mapSize / 4, mapSize + mapSize / 4);
    std::uniform_real_distribution<double> zoomExponent(std::log(200000.0), std::log(4.0 * mapSize));
    for (int v = 0; v < 120; ++v) {
        const qint32 cx = centre(random), cy = centre(random);
        const int zoom = v >= 100 ? int(std::exp(zoomExponent(random)))
                                  : std::uniform_int_distribution<int>(300, 200000)(random);
        for (OrvaneCore *core : {&a, &b}) {
            core->setMapCenter(cx, cy);
            core->setZoom(zoom);
        }
        labelsA.clear();
        labelsB.clear();
        a.render();
        renderWalkingAll(b);
        const QByteArray view = QStringLiteral("view %1: centre (%2, %3), zoom %4").arg(v).arg(cx).arg(cy).arg(zoom).toUtf8();
        QVERIFY2(a.mapImage == b.mapImage, view.constData());
        for (qsizetype i = 0; i < featureCount; ++i) {
            const MapFeature fa = indexed->layers[0].features[i];
            const MapFeature fb = walked->layers[0].features[i];
            if (fa.drawn() != fb.drawn() || fa.decoded() != fb.decoded())
                QFAIL(qPrintable(QStringLiteral("%1: feature %2 drawn %3/%4, decoded %5/%6")
                                     .arg(view).arg(i).arg(fa.drawn()).arg(fb.drawn())
                                     .arg(fa.decoded()).arg(fb.decoded())));
        }
        QCOMPARE(labelsText(labelsA), labelsText(labelsB));
        QCOMPARE(a.labelCount, b.labelCount);
    }
}

QTEST_MAIN(TestLayerIndex)
#include "test_layer_index.moc"
