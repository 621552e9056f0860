// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies are decoded in place, so their 32-bit fields are read where the file
// put them: name and second-text lengths of every remainder modulo 4, and one
// body over the loader's chunk (read straight into its place), must come out
// aligned and whole, in a layer decoded at load and in one decoded later by a
// search, and be drawn where they lie. On machines that trap misaligned loads
// (32-bit ARM) and under the alignment sanitizer a fault here crashes.
#include "MapFileStream.h"
#include "MapFixture.h"
#include "NameSearch.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The map is 24000 by 29400 units, so that the whole-map view has 100 units a
// pixel (as in the drawing tests).
constexpr qint32 ax(int sx) { return 100 * sx - 1; }
constexpr qint32 ay(int sy) { return 29401 - 100 * sy; }

// Feature i: a square region, name length 4 + i % 4, second text i / 4 long.
// Its name "K" + letter is its search key.
MapFixture::Feature square(int i)
{
    const int x0 = 10 + 55 * (i % 4), y0 = 10 + 55 * (i / 4);
    MapFixture::Feature f;
    f.kind = 3;
    f.minX = ax(x0);
    f.minY = ay(y0 + 40);
    f.maxX = ax(x0 + 40);
    f.maxY = ay(y0);
    f.name = QByteArray("K") + char('a' + i) + QByteArray(2 + i % 4, 'x');
    f.extraText = QByteArray(i / 4, 'e');
    f.id = 1000 + i;
    f.color = qint32(0x204060 + i * 0x0a0805);
    f.coords = {ax(x0), ay(y0), ax(x0 + 40), ay(y0), ax(x0 + 40), ay(y0 + 40), ax(x0), ay(y0 + 40)};
    f.partLengths = {8};
    return f;
}

// A line of two parts along pixel row 250 whose body is larger than a chunk;
// its part lengths start 3 bytes past a 4-byte boundary of the body.
MapFixture::Feature longLine()
{
    MapFixture::Feature f;
    f.kind = 2;
    f.name = "Longest";
    f.extraText = "ab";
    f.id = 77;
    f.color = 0x00aa00;
    f.coords.clear();
    const int points = 40000;
    for (int i = 0; i < points; ++i)
        f.coords << ax(5) + qint32(i % 23000) << ay(250);
    f.partLengths = {2 * 1000, 2 * (points - 1000)};
    f.minX = ax(5);
    f.maxX = ax(5) + 22999;
    f.minY = f.maxY = ay(250);
    return f;
}

std::vector<MapFixture::Feature> allFeatures()
{
    std::vector<MapFixture::Feature> features;
    for (int i = 0; i < 16; ++i)
        features.push_back(square(i));
    features.push_back(longLine());
    return features;
}

bool aligned(std::span<const qint32> values)
{
    return reinterpret_cast<quintptr>(values.data()) % alignof(qint32) == 0;
}
} // namespace

class TestBodyAlignment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fieldsWhole_data();
    void fieldsWhole();
    void drawnWhereTheyLie();

private:
    QTemporaryDir m_dir;
    OrvaneUtil m_util;
    OrvaneData m_data;
};

void TestBodyAlignment::initTestCase()
{
    QVERIFY(MapFixture::body(longLine()).size() > MapFileStream::chunkSize);
    MapFixture::Header header;
    header.layerCount = 2;
    header.minX = 0;
    header.minY = 0;
    header.maxX = 23999;
    header.maxY = 29399;
    header.scaleX = header.scaleY = header.unitScale = header.unitDivisor = 1;
    MapFixture map;
    map.header(header);
    const std::vector<MapFixture::Feature> features = allFeatures();
    for (int decodedAtLoad : {1, 0}) {
        MapFixture::Layer layer;
        layer.visible = decodedAtLoad; // visible and not zoom-limited: decoded at load; else raw
        layer.featureCount = qint64(features.size());
        map.layer(layer);
        for (const MapFixture::Feature &f : features)
            map.feature(f);
    }
    const QString path = m_dir.filePath(QStringLiteral("aligned.mapdata"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(map.bytes()) == map.bytes().size());
    file.close();
    m_data.setOrvaneUtil(&m_util, nullptr, path);
    QCOMPARE(m_data.loaddata(), int(OrvaneData::LoadOk));
    QCOMPARE(m_data.layers.size(), size_t(2));
    QVERIFY(m_data.layers[0].features[0].decoded());
    QVERIFY(!m_data.layers[1].features[0].decoded());
}

void TestBodyAlignment::fieldsWhole_data()
{
    QTest::addColumn<int>("index");
    const std::vector<MapFixture::Feature> features = allFeatures();
    for (int i = 0; i < int(features.size()); ++i)
        QTest::addRow("name %lld, second text %lld", qint64(features[size_t(i)].name.size()),
                      qint64(features[size_t(i)].extraText.size()))
            << i;
}

// The search finds the feature in both layers by its name and decodes the
// raw copy; both then hold the file's fields, from aligned places.
void TestBodyAlignment::fieldsWhole()
{
    QFETCH(int, index);
    const MapFixture::Feature expected = allFeatures()[size_t(index)];
    const QList<NameSearchResult> found = searchNames(m_data, m_util, expected.name.first(2));
    QCOMPARE(found.size(), 2);
    for (int layer = 0; layer < 2; ++layer) {
        QCOMPARE(found[layer].layerIndex, layer);
        const MapFeature f = m_data.layers[size_t(layer)].features[found[layer].featureIndex];
        QVERIFY(f.decoded());
        QCOMPARE(f.name(), QByteArrayView(expected.name));
        QCOMPARE(f.extraText(), QByteArrayView(expected.extraText));
        QCOMPARE(f.id(), expected.id);
        QCOMPARE(f.color(), expected.color);
        QVERIFY(aligned(f.partLengths()) && aligned(f.coords()));
        QCOMPARE(QList<qint32>(f.partLengths().begin(), f.partLengths().end()), expected.partLengths);
        QCOMPARE(QList<qint32>(f.coords().begin(), f.coords().end()), expected.coords);
    }
}

void TestBodyAlignment::drawnWhereTheyLie()
{
    OrvaneCore core(240, 294);
    core.setData(&m_data, &m_util, nullptr);
    core.render();
    const QImage &image = core.mapImage;
    for (int i = 0; i < 16; ++i) {
        const MapFixture::Feature f = square(i);
        const int x0 = 10 + 55 * (i % 4), y0 = 10 + 55 * (i / 4);
        QCOMPARE(image.pixel(x0 + 20, y0 + 20) & 0xffffff, QRgb(f.color));
        QCOMPARE(image.pixel(x0 + 45, y0 + 20) & 0xffffff, QRgb(0xffffff));
    }
    QCOMPARE(image.pixel(120, 250) & 0xffffff, QRgb(0x00aa00));
    QCOMPARE(image.pixel(120, 252) & 0xffffff, QRgb(0xffffff));
}

QTEST_MAIN(TestBodyAlignment)
#include "test_body_alignment.moc"
