// SPDX-License-Identifier: GPL-3.0-or-later
// A map file that changes under an open map (a card pulled, a file copied
// over in place): once loaded, nothing of the file is read again, so drawing,
// searching and decoding the bodies kept raw give what they gave before.
#include "MapWriter.h"
#include "NameSearch.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "SampleMap.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

namespace {
// What the viewer gets from an open map: a picture of the whole map, the
// names a search finds, and the map as written after decoding every body.
struct Seen
{
    QImage picture;
    QList<QByteArray> found;
    QByteArray decoded;
};

Seen look(OrvaneData &data, OrvaneUtil &util)
{
    Seen seen;
    OrvaneCore core(240, 294);
    core.setData(&data, &util, nullptr);
    core.repaint();
    seen.picture = QImage(240, 294, QImage::Format_RGB32);
    {
        QPainter painter(&seen.picture);
        core.paint(&painter);
    }
    for (const NameSearchResult &r : searchNames(data, util, QByteArray()))
        seen.found << r.key + '=' + r.name;
    for (MapLayer &layer : data.layers)
        for (auto &&feature : layer.features)
            util.processFeature(feature);
    seen.decoded = MapWriter::encode(data);
    return seen;
}
} // namespace

class TestMapFileFaults : public QObject
{
    Q_OBJECT
private slots:
    void changedAfterLoad_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("truncated to nothing") << "truncate 0";
        QTest::newRow("truncated to half") << "truncate half";
        QTest::newRow("removed") << "remove";
        QTest::newRow("copied over in place") << "overwrite";
    }

    void changedAfterLoad()
    {
        QFETCH(QString, change);
        // The sample map with its point layer hidden: its bodies stay raw
        // until a search or a decode needs them.
        OrvaneData sample;
        buildSampleMap(sample);
        sample.layers.back().visible = 0;
        QTemporaryDir dir;
        const QString path = dir.filePath("haidian.mapdata");
        QVERIFY(MapWriter::write(sample, path));
        const qint64 size = QFileInfo(path).size();

        OrvaneUtil util;
        util.setQTextCodec(QTextCodec::codecForName("GBK"));
        OrvaneData before, open;
        for (OrvaneData *data : {&before, &open}) {
            data->setOrvaneUtil(&util, nullptr, path);
            QCOMPARE(data->loaddata(), int(OrvaneData::LoadOk));
        }
        QVERIFY(!open.layers.back().decodedAtLoad);
        const Seen expected = look(before, util);
        QVERIFY(!expected.found.isEmpty() && !expected.decoded.isEmpty());

        QFile file(path);
        if (change == "remove") {
            QVERIFY(file.remove());
        } else if (change.startsWith("truncate")) {
            QVERIFY(file.resize(change.endsWith("half") ? size / 2 : 0));
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.write(QByteArray(size, '\xa5')) == size);
            file.close();
        }

        const Seen seen = look(open, util);
        QCOMPARE(seen.picture, expected.picture);
        QCOMPARE(seen.found, expected.found);
        QCOMPARE(seen.decoded, expected.decoded);
    }
};

QTEST_MAIN(TestMapFileFaults)
#include "test_map_file_faults.moc"
