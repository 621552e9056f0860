// SPDX-License-Identifier: GPL-3.0-or-later
// The names buffer, laid both ways a layer gets its features: by the loader
// (a short name laid as its body is read, the rest from the store) and by
// push_back. Over hundreds of names (empty, short, exactly 16 bytes and just
// past, long enough to grow the buffer, cut by a zero byte, GBK), every name
// starts where start() says, reads as decoding gives it, and every mark is
// the start of its name; a body whose name runs past it lays an empty name.
#include "FeatureNames.h"
#include "MapFeatureData.h"
#include "MapFixture.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int featureCount = 700; // past several marks

QByteArray nameOf(int i)
{
    switch (i % 9) {
    case 0: return QByteArray();
    case 1: return "a";
    case 2: return QByteArray(15, char('b' + i % 7));
    case 3: return QByteArray(16, 'c');
    case 4: return QByteArray(17, 'd');
    case 5: return QByteArray(40 + i % 300, 'e'); // long ones grow the buffer
    case 6: return QByteArray("ab\0cd", 5); // cut at its zero byte
    case 7: return QByteArray(15, 'f') + '\0'; // the zero as the 16th byte
    default: return "\xb1\xb1\xbe\xa9 " + QByteArray::number(i);
    }
}

MapFixture::Feature fixtureFeature(int i)
{
    MapFixture::Feature f;
    f.kind = 1;
    f.id = i;
    f.name = nameOf(i);
    f.extraText = QByteArray(i % 3, 'x'); // short bodies: fewer than 16 bytes after the name
    f.partLengths = {2};
    f.coords = {i, i};
    return f;
}

// The name at `start` in the buffer, up to its zero byte.
QByteArray laidName(const FeatureNames &names, qint64 start)
{
    return QByteArray(names.bytes() + start);
}

void checkLaid(FeatureStore &features, const QList<QByteArray> &expected)
{
    const FeatureNames &names = features.names();
    QCOMPARE(names.laid(), qsizetype(expected.size()));
    qint64 at = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(names.start(i), at);
        if (i % FeatureNames::namesPerMark == 0)
            QCOMPARE(qint64(names.marks()[size_t(i / FeatureNames::namesPerMark)]), at);
        QCOMPARE(laidName(names, at), expected[i]);
        at += expected[i].size() + 1;
    }
    QCOMPARE(names.start(expected.size()), at); // the end
    QCOMPARE(qsizetype(names.marks().size()), (expected.size() + FeatureNames::namesPerMark - 1) / FeatureNames::namesPerMark);
}
} // namespace

class TestFeatureNames : public QObject
{
    Q_OBJECT
private slots:
    void loaderLaysEveryName();
    void pushBackLaysEveryName();
};

void TestFeatureNames::loaderLaysEveryName()
{
    MapFixture m;
    m.header(MapFixture::Header{});
    MapFixture::Layer layer;
    layer.visible = 0; // raw: names laid, nothing decoded
    layer.featureCount = featureCount;
    m.layer(layer);
    QList<QByteArray> expected;
    for (int i = 0; i < featureCount; ++i) {
        m.feature(fixtureFeature(i));
        expected.append(QByteArray(nameOf(i).constData()));
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("names.mapdata"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m.bytes()), m.bytes().size());
    file.close();

    OrvaneUtil util;
    OrvaneData data;
    data.setOrvaneUtil(&util, nullptr, path);
    QCOMPARE(data.loaddata(), int(OrvaneData::LoadOk));
    QCOMPARE(data.layers.size(), size_t(1));
    checkLaid(data.layers[0].features, expected);
}

void TestFeatureNames::pushBackLaysEveryName()
{
    FeatureStore features;
    QList<QByteArray> expected;
    for (int i = 0; i < featureCount; ++i) {
        MapFeatureData f;
        f.kind = 1;
        f.body = MapFixture::body(fixtureFeature(i));
        const bool runsPast = i % 50 == 5; // a long name, its body cut inside it
        if (runsPast)
            f.body.truncate(2 + nameOf(i).size() - 1);
        features.push_back(f);
        expected.append(runsPast ? QByteArray() : QByteArray(nameOf(i).constData()));
    }
    checkLaid(features, expected);
}

QTEST_GUILESS_MAIN(TestFeatureNames)
#include "test_feature_names.moc"
