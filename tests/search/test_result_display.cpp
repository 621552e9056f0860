// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a search result: which feature is found again, its copy in the
// temporary layer, and where the view goes.
#include "MapFixture.h"
#include "OrvaneCore.h"
#include "ResultDisplay.h"
#include "SearchFixture.h"

#include <QTest>

using namespace fixture;

namespace {
NameSearchResult onlyResult(LoadedMap &map, const QByteArray &key)
{
    const QList<NameSearchResult> results = searchNames(map.data, map.util, key);
    if (results.size() != 1)
        qFatal("fixture key should give one result, gave %d", int(results.size()));
    return results.front();
}

qint32 expectedCentreY(const MapRect &r)
{
    return r.y1 + (r.y2 - r.y1 + 1) / 2;
}
} // namespace

class TestResultDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Fixture units: a zoom value is a width in map units; the view is
    // 240x294 pixels, unstretched.
    void zoom_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<qint32>("x1");
        QTest::addColumn<qint32>("x2");
        QTest::addColumn<qint32>("cy");
        QTest::newRow("point: centred at zoom 2000") << QByteArray("Park") << -700 << 1300 << 400;
        QTest::newRow("line: twice its box") << beijing << -501 << 1501 << 250;
        QTest::newRow("region: twice its box") << jingBei << 1499 << 3501 << 2300;
        QTest::newRow("tiny region: the 300 floor") << xiao << -45 << 255 << 102;
    }
    void zoom()
    {
        QFETCH(QByteArray, key);
        QFETCH(qint32, x1);
        QFETCH(qint32, x2);
        QFETCH(qint32, cy);
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        core.setZoom(5000); // somewhere else first
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, key)));
        QCOMPARE(core.viewRect.x1, x1);
        QCOMPARE(core.viewRect.x2, x2);
        QCOMPARE(expectedCentreY(core.viewRect), cy);
    }

    void copyInResultLayer()
    {
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, jingBei)));
        const MapLayer &temp = map.data.tempLayer;
        QCOMPARE(temp.name, QByteArray("templayer"));
        QCOMPARE(temp.highlight, 1);
        QCOMPARE(temp.featureCount, 1);
        QCOMPARE(temp.features.size(), 1);
        QVERIFY(temp.features.front().decoded());
        QVERIFY(temp.features.front().body().isEmpty());
        const MapFeatureData copy = temp.features.front().values();
        const MapFeatureData original = map.data.layers[0].features[5].values();
        QCOMPARE(copy.name, original.name);
        QCOMPARE(copy.id, original.id);
        QCOMPARE(copy.kind, 3);
        QCOMPARE(copy.color, original.color);
        QCOMPARE(copy.partCount, 1);
        QCOMPARE(copy.partLengths, original.partLengths);
        QCOMPARE(copy.coordCount, 8);
        QCOMPARE(copy.coords, original.coords);
        QCOMPARE(copy.minX, 2000);
        QCOMPARE(copy.maxY, 2600);
    }

    void resultLayerAcrossSearchesAndMaps()
    {
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, "Park")));
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, beijing)));
        QCOMPARE(map.data.tempLayer.featureCount, 1);
        QCOMPARE(map.data.tempLayer.features.size(), 1);
        QCOMPARE(map.data.tempLayer.features.front().name().toByteArray(), beijing);

        map.reload(); // opening a map starts an empty result layer
        QCOMPARE(map.data.tempLayer.featureCount, 0);
        QVERIFY(map.data.tempLayer.features.empty());
        QCOMPARE(map.data.tempLayer.name, QByteArray("templayer"));
        QCOMPARE(map.data.tempLayer.highlight, 1);
    }

    void featureWithoutCoordinates()
    {
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        const MapRect before = core.viewRect;
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, noCoords)));
        QCOMPARE(core.viewRect, before);
        QCOMPARE(map.data.tempLayer.featureCount, 1);
        QCOMPARE(map.data.tempLayer.features.front().name().toByteArray(), noCoords);
        QCOMPARE(map.data.tempLayer.features.front().coordCount(), 0);
    }

    // Layers 0 and 2 are both called "道路" and both hold id 1. A result
    // shows the feature it was found at; only a result whose place no longer
    // holds its key (another map was opened) is looked up by key, in the
    // first layer of the name.
    void twoLayersWithOneName_data()
    {
        QTest::addColumn<int>("layerIndex");
        QTest::addColumn<int>("featureIndex");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("found in the second layer") << 2 << 0 << nanChar;
        QTest::newRow("found in the first layer") << 0 << 0 << beijing;
        QTest::newRow("place gone: first layer of the name") << 7 << 0 << beijing;
        QTest::newRow("place holds another feature") << 0 << 3 << beijing;
    }
    void twoLayersWithOneName()
    {
        QFETCH(int, layerIndex);
        QFETCH(int, featureIndex);
        QFETCH(QByteArray, shown);
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        const NameSearchResult result{layerIndex, featureIndex, "1:" + roads, QByteArray()};
        QVERIFY(showSearchResult(map.data, map.util, core, result));
        QCOMPARE(map.data.tempLayer.features.front().name().toByteArray(), shown);
    }

    // One layer holding id 7 three times (one of them with a one-byte name).
    // A result at its place shows that very entry; a result whose place is
    // gone is looked up through the whole layer, each holder of the key shown
    // in turn, so the last one with a name of two bytes or more stays.
    void oneIdTwiceInALayer_data()
    {
        QTest::addColumn<int>("featureIndex");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<qint32>("cx");
        QTest::newRow("found at the first") << 0 << QByteArray("AA") << 100;
        QTest::newRow("found at the second") << 1 << QByteArray("BB") << 900;
        QTest::newRow("place gone: the last of the key") << 9 << QByteArray("BB") << 900;
    }
    void oneIdTwiceInALayer()
    {
        QFETCH(int, featureIndex);
        QFETCH(QByteArray, shown);
        QFETCH(qint32, cx);
        OrvaneData data;
        data.unitScale = data.unitDivisor = data.scaleX = data.scaleY = 1;
        data.maxX = data.maxY = 10000;
        data.layers.push_back(layer("twins", {feature(7, "AA", 1, {100, 100}), feature(7, "BB", 1, {900, 900}),
                                              feature(8, "CC", 1, {500, 500}), feature(7, "A", 1, {300, 300})}));
        OrvaneUtil util;
        OrvaneCore core(240, 294);
        core.setData(&data, &util, nullptr);
        QVERIFY(showSearchResult(data, util, core, NameSearchResult{0, featureIndex, "7:twins", QByteArray()}));
        QCOMPARE(data.tempLayer.features.size(), 1);
        QCOMPARE(data.tempLayer.features.front().name().toByteArray(), shown);
        QCOMPARE(core.viewRect.x1 + (core.viewRect.x2 - core.viewRect.x1 + 1) / 2, cx);
    }

    // A result whose place is gone is looked up through raw features by the
    // id bytes of their bodies: the candidates keep their bodies, only the
    // one shown is decoded. The id follows the name's declared length, which
    // for "XY\0Z" is four bytes although the name is held as "XY".
    void placeGoneReadsIdsFromRawBodies()
    {
        const auto rawFeature = [](qint32 id, const QByteArray &name) {
            MapFixture::Feature wanted;
            wanted.kind = 1;
            wanted.id = id;
            wanted.name = name;
            wanted.partLengths = {2};
            wanted.coords = {id * 100, 500};
            MapFeatureData f;
            f.kind = 1;
            f.minX = f.maxX = id * 100;
            f.minY = f.maxY = 500;
            f.body = MapFixture::body(wanted);
            return f;
        };
        OrvaneData data;
        data.unitScale = data.unitDivisor = data.scaleX = data.scaleY = 1;
        data.maxX = data.maxY = 10000;
        data.layers.push_back(layer("raw", {rawFeature(7, "AA"), rawFeature(7, QByteArray("XY\0Z", 4)),
                                            rawFeature(8, "CC"), rawFeature(9, "DD")}));
        OrvaneUtil util;
        OrvaneCore core(240, 294);
        core.setData(&data, &util, nullptr);
        QVERIFY(showSearchResult(data, util, core, NameSearchResult{-1, -1, "7:raw", QByteArray()}));
        QCOMPARE(data.tempLayer.features.front().name().toByteArray(), QByteArray("XY"));
        QCOMPARE(data.tempLayer.features.front().coords().front(), 700);
        const FeatureStore &features = data.layers[0].features;
        for (const qsizetype candidate : {0, 2, 3}) {
            QVERIFY2(!features[candidate].decoded(), "a candidate compared by its id bytes only");
            QVERIFY(!features[candidate].body().isEmpty());
            QVERIFY(features[candidate].nameLength() != 0);
        }
        QVERIFY(features[1].decoded());
        QVERIFY(!showSearchResult(data, util, core, NameSearchResult{-1, -1, "10:raw", QByteArray()}));
        QVERIFY(!showSearchResult(data, util, core, NameSearchResult{-1, -1, "+9:raw", QByteArray()}));
    }

    void nothingFoundChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("no layer of the name") << QByteArray("4:nowhere");
        QTest::newRow("no feature of the id") << QByteArray("999:poi");
        QTest::newRow("id of a one-byte name") << "2:" + roads;
    }
    void nothingFoundChangesNothing()
    {
        QFETCH(QByteArray, key);
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        QVERIFY(showSearchResult(map.data, map.util, core, onlyResult(map, "Park")));
        const MapRect before = core.viewRect;
        QVERIFY(!showSearchResult(map.data, map.util, core, NameSearchResult{-1, -1, key, QByteArray()}));
        QCOMPARE(core.viewRect, before);
        QCOMPARE(map.data.tempLayer.features.size(), 1);
        QCOMPARE(map.data.tempLayer.features.front().name().toByteArray(), QByteArray("Park"));
    }
};

QTEST_GUILESS_MAIN(TestResultDisplay)
#include "test_result_display.moc"
