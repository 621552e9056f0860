// SPDX-License-Identifier: GPL-3.0-or-later
// The loader on hostile files:
//   - a file removed while it loads is read whole through its open
//     descriptor (a file cut short while it loads is refused: test_loader);
//   - a sparse file announcing millions of features is refused at once, in
//     little memory (the loader that allocated the announced features first
//     took 4.8 GB for it);
//   - a well-formed file of very many empty layers is not repainted before
//     every layer (that loader repainted 200,000 times here).
#include "MapFixture.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ToolRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QWidget>
#include <functional>
#include <sys/resource.h>

namespace {
// The loading screen: counts its repaints and what the store had read at each.
class LoadingScreen : public QWidget
{
public:
    std::function<void()> onPaint;
    QList<qint32> layersReadAtPaint;
    const OrvaneData *data = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        layersReadAtPaint << data->layersRead;
        if (onPaint)
            onPaint();
    }
};

// `layers` layers of `features` small line features each.
QByteArray mapBytes(int layers, int features)
{
    MapFixture map;
    MapFixture::Header header;
    header.layerCount = layers;
    map.header(header);
    MapFixture::Layer layer;
    layer.featureCount = features;
    MapFixture::Feature feature;
    for (int l = 0; l < layers; ++l) {
        map.layer(layer);
        for (int f = 0; f < features; ++f)
            map.feature(feature);
    }
    return map.bytes();
}

// A store about to load `path` with a loading screen on show.
struct Loading
{
    OrvaneUtil util;
    OrvaneData data;
    LoadingScreen screen;

    explicit Loading(const QString &path)
    {
        util.setQTextCodec(QTextCodec::codecForName("GBK"));
        data.setOrvaneUtil(&util, &screen, path);
        screen.data = &data;
        screen.resize(240, 320);
        screen.show();
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestLoaderFaults : public QObject
{
    Q_OBJECT
private slots:
    // The file goes at the repaint before the first layer is read: the open
    // file stays readable, and the map loads whole.
    void fileRemovedWhileLoading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.mapdata");
        QVERIFY(writeFile(path, mapBytes(4, 50000))); // 4 layers, some 12 MB: many chunks
        Loading loading(path);
        QVERIFY(QTest::qWaitForWindowExposed(&loading.screen));
        OrvaneData &data = loading.data;
        bool removed = false;
        loading.screen.onPaint = [&] {
            if (!removed && data.layersRead == 1)
                removed = QFile::remove(path);
        };
        QCOMPARE(data.loaddata(), int(OrvaneData::LoadOk));
        QVERIFY(removed);
        QCOMPARE(data.layers.size(), size_t(4));
        QCOMPARE(data.layers.back().featureCount, 50000);
    }

    // A 1 GB sparse file whose one layer announces 26 million features (as
    // many as the bytes left could hold at 41 bytes each) but holds zeros: it
    // is refused at the first record, and memory follows what was read.
    void hugeAnnouncedCount()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sparse.mapdata");
        MapFixture head;
        MapFixture::Header header;
        head.header(header);
        MapFixture::Layer layer;
        layer.featureCount = 26000000;
        head.layer(layer);
        QVERIFY(writeFile(path, head.bytes()));
        QVERIFY(QFile::resize(path, qint64(1) << 30));

        const ToolRun r = runOrvanetool({"info", path}, 120000);
        QCOMPARE(r.exitCode, 2); // refused, not aborted on a failed allocation
        QVERIFY2(r.err.contains("is not a well-formed map file (-2)"), r.err.constData());
        rusage usage{};
        QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
        const long peakMb = usage.ru_maxrss / 1024;
        QVERIFY2(peakMb < 400, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
    }

    // 200,000 empty layers: the loading screen is repainted before the first
    // and the last layer, and between them only when 33 ms have passed since
    // the last repaint, each repaint before its layer is read.
    void manyEmptyLayers()
    {
        constexpr int layers = 200000;
        QTemporaryDir dir;
        const QString path = dir.filePath("layers.mapdata");
        QVERIFY(writeFile(path, mapBytes(layers, 0)));
        Loading loading(path);
        QVERIFY(QTest::qWaitForWindowExposed(&loading.screen));
        OrvaneData &data = loading.data;
        LoadingScreen &screen = loading.screen;
        screen.layersReadAtPaint.clear();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(data.loaddata(), int(OrvaneData::LoadOk));
        const qint64 elapsedMs = clock.elapsed();

        const QList<qint32> &at = screen.layersReadAtPaint;
        QVERIFY(!at.isEmpty());
        QCOMPARE(at.constFirst(), 1);
        QCOMPARE(at.constLast(), layers);
        QVERIFY2(at.size() <= 2 + elapsedMs / 33 + 1,
                 qPrintable(QStringLiteral("%1 repaints in %2 ms").arg(at.size()).arg(elapsedMs)));
        QVERIFY(std::is_sorted(at.cbegin(), at.cend()));
    }
};

QTEST_MAIN(TestLoaderFaults)
#include "test_loader_faults.moc"
