// SPDX-License-Identifier: GPL-3.0-or-later
// The name search over a small map with GBK names: which features match, in
// what order, how many, and what gets decoded on the way.
#include "NameSearch.h"
#include "OrvaneCore.h"
#include "SearchFixture.h"

#include <QTest>

using namespace fixture;

class TestNameSearch : public QObject
{
    Q_OBJECT

private:
    static QByteArrayList keysOf(const QList<NameSearchResult> &results)
    {
        QByteArrayList keys;
        for (const NameSearchResult &r : results)
            keys << r.key;
        return keys;
    }
    static QByteArrayList poiKeys(int from, int to)
    {
        QByteArrayList keys;
        for (int i = from; i <= to; ++i)
            keys << QByteArray::number(100 + i) + ":poi";
        return keys;
    }

private slots:
    void matches_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArrayList>("expected");
        const QByteArray r = ":" + roads;
        QTest::newRow("empty key: first 50 names of 2 bytes or more")
            << QByteArray() << (QByteArrayList{"1" + r, "3" + r, "4" + r, "6" + r, "7" + r, "8" + r} + poiKeys(0, 43));
        QTest::newRow("single-byte name never listed, longer one is") << QByteArray("A") << QByteArrayList{"3" + r};
        QTest::newRow("GBK character, also after a one-byte character")
            << bei << QByteArrayList{"1" + r, "3" + r, "6" + r};
        QTest::newRow("across a character boundary is no match") << QByteArray("\xb1\xbe") << QByteArrayList{};
        QTest::newRow("letters in the same case") << QByteArray("Park") << QByteArrayList{"4" + r};
        QTest::newRow("letters in another case") << QByteArray("park") << QByteArrayList{};
        QTest::newRow("more than 50 matches: first 50 across layers")
            << QByteArray("P") << (QByteArrayList{"4" + r} + poiKeys(0, 48));
        QTest::newRow("second layer of one name") << nanChar << QByteArrayList{"1" + r};
        QTest::newRow("key longer than every name") << QByteArray(40, 'x') << QByteArrayList{};
    }
    void matches()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArrayList, expected);
        LoadedMap map;
        const QList<NameSearchResult> results = searchNames(map.data, map.util, key);
        QCOMPARE(keysOf(results), expected);
        for (const NameSearchResult &res : results) {
            const MapFeature f = map.data.layers[size_t(res.layerIndex)].features[res.featureIndex];
            QCOMPARE(res.name, f.name().toByteArray());
            QVERIFY2(f.decoded(), "a match is decoded in full");
            QCOMPARE(res.key, QByteArray::number(f.id()) + ':' + map.data.layers[size_t(res.layerIndex)].name);
        }
    }

    // The key counts where it starts a character of the name; names mix
    // one-byte and two-byte GBK characters, so positions of either parity
    // can start one.
    void characterBoundaries_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("matches");
        const QByteArray hao = "\xba\xc5";  // 号
        const QByteArray ben = "\xb1\xbe";  // 本: 北's second byte and 京's first
        const QByteArray jing = "\xbe\xa9"; // 京
        // 紫荆学生公寓9号楼: 号 at byte 13, after the digit
        const QByteArray dorm = "\xd7\xcf\xbe\xa3\xd1\xa7\xc9\xfa\xb9\xab\xd4\xa2" "9" + hao + "\xc2\xa5";
        QTest::newRow("character after a digit (odd byte)") << dorm << hao << true;
        QTest::newRow("Latin word after a blank") << QByteArray("\xb3\xa4\xb0\xb2 Loop") << QByteArray("Loop") << true;
        QTest::newRow("first character") << beijing << bei << true;
        QTest::newRow("last character") << beijing << jing << true;
        QTest::newRow("across two characters at an even byte") << "A" + beijing << ben << false;
        QTest::newRow("across two characters at an odd byte") << beijing + "A" << ben << false;
        QTest::newRow("across first, then at a character") << beijing + ben << ben << true;
        QTest::newRow("odd first occurrence at a character") << "A" + bei + "B" + bei << bei << true;
        QTest::newRow("key of a second byte and a letter") << beijing + "A" << QByteArray("\xa9" "A") << false;
        QTest::newRow("0x80 stands alone") << "\x80" + bei << bei << true;
        QTest::newRow("0xFF stands alone") << "\xff" + jing << jing << true;
        QTest::newRow("empty key") << QByteArray("AB") << QByteArray() << true;
        QTest::newRow("one-byte name equal to the key") << QByteArray("A") << QByteArray("A") << false;
        QTest::newRow("key longer than the name") << beijing << beijing + bei << false;
    }
    void characterBoundaries()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, key);
        QFETCH(bool, matches);
        QCOMPARE(nameMatchesKey(name, key), matches);
    }

    void resultsPointAtTheirFeatures()
    {
        LoadedMap map;
        const QList<NameSearchResult> results = searchNames(map.data, map.util, nanChar);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].layerIndex, 2);
        QCOMPARE(results[0].featureIndex, 0);
        QCOMPARE(results[0].name, nanChar);
    }

    void decodesNamesOnlyExceptMatches()
    {
        LoadedMap map;
        QVERIFY(!map.data.layers[0].decodedAtLoad);
        searchNames(map.data, map.util, "Park");
        const MapLayer &roadsLayer = map.data.layers[0];
        QVERIFY(roadsLayer.features[3].decoded());  // the match
        QVERIFY(!roadsLayer.features[0].decoded()); // a name looked at only
        QCOMPARE(roadsLayer.features[0].name().toByteArray(), beijing);
        QVERIFY(!roadsLayer.features[0].body().isEmpty());
        QCOMPARE(roadsLayer.features[4].nameLength(), 0); // empty name stays raw
        // The second search finds the same with the names already known.
        QCOMPARE(keysOf(searchNames(map.data, map.util, bei)),
                 (QByteArrayList{"1:" + roads, "3:" + roads, "6:" + roads}));
    }

    // A feature that drawing decoded keeps what drawing decoded: the search
    // reads neither its body nor decodes it again.
    void drawnFeatureIsNotDecodedAgain()
    {
        LoadedMap map;
        OrvaneCore core(240, 294);
        core.setData(&map.data, &map.util, nullptr);
        map.data.layers[0].visible = 1;
        core.render();
        const MapFeature drawn = map.data.layers[0].features[0];
        QVERIFY2(drawn.decoded(), "the fixture's line lies in the fitted view");
        // Were the search to decode it again (turn its fields' bytes once
        // more), this would change.
        drawn.editCoords()[0] = 424242;
        const QList<NameSearchResult> results = searchNames(map.data, map.util, bei);
        QCOMPARE(results.size(), 3);
        QCOMPARE(drawn.name().toByteArray(), beijing);
        QCOMPARE(drawn.coords()[0], 424242);
    }

    void noLayersNoResults()
    {
        OrvaneData empty;
        OrvaneUtil util;
        QVERIFY(searchNames(empty, util, QByteArray()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNameSearch)
#include "test_name_search.moc"
