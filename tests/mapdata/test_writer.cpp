// SPDX-License-Identifier: GPL-3.0-or-later
// MapWriter against bytes built by hand, and back through the loader.
#include "MapFeatureData.h"
#include "MapFixture.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Header = MapFixture::Header;
using Layer = MapFixture::Layer;
using Feature = MapFixture::Feature;

// Checks the writer in both directions: its bytes against those MapFixture builds by hand, and its
// files by loading them again with OrvaneData. Features reach the writer either raw, as the loader
// kept them, or decoded, and both must give the same bytes. The shared m_util decodes raw features
// where a test needs their fields. Inconsistent features must be refused without leaving a file.
class TestWriter : public QObject
{
    Q_OBJECT
private slots:
    void rewritesLoadedMapByteForByte();
    void decodedFieldsRoundTrip();
    void refusesInconsistentFeatures_data();
    void refusesInconsistentFeatures();

private:
    QString place(const QByteArray &bytes);
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/orvane writer $(x) 'q';XXXXXX")};
    OrvaneUtil m_util;
};

// The name is fixed, so a further call replaces the earlier map. A failed open is not reported
// here; the load that follows would fail.
QString TestWriter::place(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("in.mapdata"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

void TestWriter::rewritesLoadedMapByteForByte()
{
    // Decoded and raw layers, a name cut at a zero byte, negative values in
    // 8-byte fields, a layer without features: written back unchanged.
    Feature cut;
    cut.name = QByteArray("ab\0\0", 4); // bytes after the zero are not kept: zeros here
    Feature point;
    point.kind = 1;
    point.name.clear();
    point.partLengths = {2};
    point.coords = {-1160000000, 399000000};
    Header h;
    h.layerCount = 3;
    h.minX = -200;
    h.leadingValue = -9;
    MapFixture m;
    m.header(h);
    Layer decoded;
    decoded.featureCount = 2;
    decoded.maxZoom = -1;
    // The copy differs only in visible, so the same two features are loaded once decoded and once
    // raw.
    Layer raw = decoded;
    raw.visible = 0;
    Layer empty;
    // The count of -1 must come back as -1; writing the size of the empty list, 0, would change
    // the bytes.
    empty.featureCount = -1;
    m.layer(decoded).feature(cut).feature(point);
    m.layer(raw).feature(cut).feature(point);
    m.layer(empty);

    OrvaneData data;
    data.setOrvaneUtil(&m_util, nullptr, place(m.bytes()));
    QCOMPARE(data.loaddata(), 1);
    // These two checks make sure that the comparison below covers both a decoded and a raw
    // feature.
    QVERIFY(data.layers[0].features[0].decoded());
    QVERIFY(!data.layers[1].features[0].decoded());
    QCOMPARE(MapWriter::encode(data), m.bytes());
    // A feature decoded after loading is written from its fields, the same way.
    m_util.processFeature(data.layers[1].features[0]);
    // Only the first feature of the raw layer was decoded, so this layer now mixes both forms.
    QCOMPARE(MapWriter::encode(data), m.bytes());
}

void TestWriter::decodedFieldsRoundTrip()
{
    // layerCount, featureCount, partCount and coordCount are not set in this test, yet 1, 2, 2 and
    // 6 are expected after loading: the counts written have to follow the lists.
    OrvaneData data;
    data.title = "\xca\xbe\xc0\xfd map";
    data.unitScale = 117260;
    data.unitDivisor = 10;
    data.scaleX = 100;
    data.scaleY = 130;
    data.minX = 1162500000;
    data.maxX = 1163500000;
    data.layers.resize(1);
    MapLayer &layer = data.layers[0];
    layer.name = "\xb5\xc0\xc2\xb7";
    layer.visible = 0;
    layer.zoomLimited = 1;
    layer.maxZoom = 1; // kept raw when read back
    MapFeatureData f;
    // Marks the fields below as the content to write; there is no raw body here.
    f.decoded = true;
    f.kind = 3;
    f.id = -77;
    f.name = "\xb9\xab\xd4\xb0";
    f.extraText = "e";
    f.color = 0x00ff00;
    f.partLengths = {4, 2};
    f.coords = {1, 2, 3, 4, 5, 6};
    f.minX = 1;
    f.maxY = 6;
    MapFeatureData unnamed = f;
    // An empty name must come back empty, with nameLength 0, and must not shift the fields after
    // it.
    unnamed.name.clear();
    const QList<MapFeatureData> written = {f, unnamed};
    for (const MapFeatureData &w : written)
        layer.features.push_back(w);

    const QString path = m_dir.filePath(QStringLiteral("round trip.mapdata"));
    QString error;
    QVERIFY2(MapWriter::write(data, path, &error), qPrintable(error));
    OrvaneData back;
    back.setOrvaneUtil(&m_util, nullptr, path);
    QCOMPARE(back.loaddata(), 1);
    QCOMPARE(back.title, data.title);
    QCOMPARE(back.layerCount, 1);
    QCOMPARE(back.scaleY, 130);
    QCOMPARE(back.layers[0].featureCount, 2);
    QCOMPARE(back.layers[0].name, layer.name);
    QVERIFY(!back.layers[0].decodedAtLoad);
    for (int i = 0; i < 2; ++i) {
        // The layer was kept raw, so the feature has to be decoded before its values can be
        // compared.
        const MapFeature feature = back.layers[0].features[i];
        m_util.processFeature(feature);
        const MapFeatureData g = feature.values();
        const MapFeatureData &w = written[i];
        QCOMPARE(g.id, w.id);
        QCOMPARE(g.name, w.name);
        QCOMPARE(g.nameLength, int(w.name.size()));
        QCOMPARE(g.extraText, w.extraText);
        QCOMPARE(g.color, w.color);
        QCOMPARE(g.kind, w.kind);
        QCOMPARE(g.partCount, 2);
        QCOMPARE(g.partLengths, w.partLengths);
        QCOMPARE(g.coordCount, 6);
        QCOMPARE(g.coords, w.coords);
        QCOMPARE(g.minX, 1);
        QCOMPARE(g.maxY, 6);
    }
}

void TestWriter::refusesInconsistentFeatures_data()
{
    QTest::addColumn<QList<qint32>>("partLengths");
    QTest::addColumn<int>("coordCount");
    QTest::addColumn<int>("nameSize");
    // The parts need 4 + 2 = 6 values, but there are only 4.
    QTest::newRow("parts longer than coords") << QList<qint32>({4, 2}) << 4 << 3;
    // The sum 6 - 2 = 4 matches the coordinates, so a check of the total alone would let this
    // through; each length has to be checked.
    QTest::newRow("negative part") << QList<qint32>({6, -2}) << 4 << 3;
    // Parts and coordinates agree here, 4 and 4, which leaves the name as the only reason to
    // refuse.
    QTest::newRow("name too long") << QList<qint32>({4}) << 4 << 70000;
}

void TestWriter::refusesInconsistentFeatures()
{
    QFETCH(QList<qint32>, partLengths);
    QFETCH(int, coordCount);
    QFETCH(int, nameSize);
    OrvaneData data;
    data.layers.resize(1);
    MapFeatureData f;
    f.decoded = true;
    f.partLengths = partLengths;
    f.coords = QList<qint32>(coordCount, 5);
    f.name = QByteArray(nameSize, 'n');
    data.layers[0].features.push_back(f);
    QString error;
    // The rows share this path, so a file left by one row would make the next ones fail too.
    const QString path = m_dir.filePath(QStringLiteral("bad.mapdata"));
    QVERIFY(!MapWriter::write(data, path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
    // encode takes no error text; an empty result is its sign of refusal.
    QVERIFY(MapWriter::encode(data).isEmpty());
}

QTEST_GUILESS_MAIN(TestWriter)
#include "test_writer.moc"
