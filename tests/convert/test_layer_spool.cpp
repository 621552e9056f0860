// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's per-layer spool: records come back per layer in the order
// they went in, across the chunks on the temporary file and the part still
// buffered, and a temporary folder that cannot be used is reported, never
// taken for an empty layer, and costs no memory beyond the buffers.
#include "LayerSpool.h"
#include "ScopedEnvironment.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

class TestLayerSpool : public QObject
{
    Q_OBJECT
private slots:
    void givesEachLayerBackInOrder_data();
    void givesEachLayerBackInOrder();
    void reportsAnUnusableTemporaryFolder();
};

void TestLayerSpool::givesEachLayerBackInOrder_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("records");
    QTest::newRow("one layer, all in memory") << 1 << 20;
    QTest::newRow("few layers, many chunks") << 3 << 6000;
    // Many layers give the smallest chunks: most layers spill several times.
    QTest::newRow("many layers, small chunks") << 1500 << 60000;
}

void TestLayerSpool::givesEachLayerBackInOrder()
{
    QFETCH(int, layers);
    QFETCH(int, records);
    LayerSpool spool{size_t(layers)};
    std::vector<QByteArray> expected(static_cast<size_t>(layers));
    QRandomGenerator random(7);
    for (int i = 0; i < records; ++i) {
        const size_t layer = random.bounded(layers);
        // Mostly short records, now and then one longer than a chunk.
        const int size = random.bounded(100) == 0 ? 300000 : 1 + random.bounded(400);
        QByteArray record(size, char('a' + i % 26));
        record.prepend(QByteArray::number(i) + ':');
        spool.buffer(layer).append(record);
        spool.recorded(layer);
        expected[layer] += record;
    }
    QVERIFY2(spool.ok(), qPrintable(spool.error()));
    for (size_t layer = 0; layer < size_t(layers); ++layer) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(spool.copyTo(layer, out));
        QCOMPARE(out.data().size(), expected[layer].size());
        QVERIFY2(out.data() == expected[layer], qPrintable(QStringLiteral("layer %1").arg(layer)));
        QCOMPARE(spool.bytes(layer), qint64(expected[layer].size()));
    }
    // Copied twice, the same again: reading back does not use it up.
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    QVERIFY(spool.copyTo(0, again));
    QCOMPARE(again.data(), expected[0]);
}

void TestLayerSpool::reportsAnUnusableTemporaryFolder()
{
    // A file where the folder should be: no one, root included, makes a
    // file in it.
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    LayerSpool spool(1);
    {
        ScopedEnvironment environment;
        environment.set("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        for (int i = 0; i < 2000; ++i) {
            spool.buffer(0).append(QByteArray(1000, 'x'));
            spool.recorded(0);
        }
    }
    QVERIFY(!spool.ok());
    QVERIFY2(spool.error().contains(notAFolder.fileName()), qPrintable(spool.error()));
    // What could not be written is not held instead: memory stays bounded.
    QVERIFY2(spool.buffer(0).size() < 1000000, qPrintable(QString::number(spool.buffer(0).size())));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(!spool.copyTo(0, out));
}

QTEST_GUILESS_MAIN(TestLayerSpool)
#include "test_layer_spool.moc"
