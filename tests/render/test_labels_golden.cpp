// SPDX-License-Identifier: GPL-3.0-or-later
// A small map with Chinese names in all three line layouts, a point and a
// region, written as a map file and rendered by `orvanetool render`; the
// picture must match the golden PNG pixel for pixel. Set
// ORVANE_UPDATE_GOLDEN=1 to write the golden instead.
//
// The map spans x 0..2399, y 0..2939 map units with no stretch: the whole map
// fills the 240 by 294 image at 10 map units per pixel.
#include "MapWriter.h"
#include "OrvaneCore.h"
#include "OrvaneUtil.h"
#include "RenderFixtures.h"
#include "ToolRun.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

namespace {
const QByteArray changjiangJie("\xb3\xa4\xbd\xad\xbd\xd6");         // column
const QByteArray renminDadao("\xc8\xcb\xc3\xf1\xb4\xf3\xb5\xc0");   // row
const QByteArray xihuLu("\xce\xf7\xba\xfe\xc2\xb7");                // along the line
const QByteArray beijing("\xb1\xb1\xbe\xa9");                       // point
const QByteArray gongyuan("\xb9\xab\xd4\xb0");                      // region

MapFeatureData named(MapFeatureData f, const QByteArray &name)
{
    f.name = name;
    f.nameLength = qint32(name.size());
    return f;
}

std::unique_ptr<OrvaneData> smallMap()
{
    auto data = makeStore(MapRect{0, 0, 2399, 2939});
    data->unitScale = 10;
    data->unitDivisor = 1;
    data->title = "labels";
    MapLayer regions = makeLayer({named(makeFeature(3, 0x9fd89f, {{1500, 2300, 2200, 2300, 2200, 2800, 1500, 2800}}),
                                        gongyuan)});
    MapLayer roads = makeLayer({
        named(makeFeature(2, 0x4060c0, {{500, 2700, 520, 400}}), changjiangJie),                      // tall and thin
        named(makeFeature(2, 0x4060c0, {{900, 1900, 2300, 1960}}), renminDadao),                     // long and flat
        named(makeFeature(2, 0x4060c0, {{2300, 300, 2000, 600, 1300, 1500, 900, 1500}}), xihuLu),   // bends, drawn leftwards
    });
    MapLayer places = makeLayer({named(makePoint(1300, 1200, 0xc00000), beijing)});
    for (MapLayer *layer : {&regions, &roads, &places})
        layer->showLabels = 1;
    addLayer(*data, std::move(regions));
    addLayer(*data, std::move(roads));
    addLayer(*data, std::move(places));
    return data;
}

QString goldenPath()
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/tests/render/golden/labels_three_layouts.png");
}
} // namespace

class LabelsGolden : public QObject
{
    Q_OBJECT

private slots:
    // The names as placed in process, so that the golden is known to show
    // each layout: column characters share x, the row is one text, the
    // characters along the bent line are single and read left to right.
    void smallMapUsesAllThreeLayouts()
    {
        OrvaneUtil util;
        util.setQTextCodec(QTextCodec::codecForName("GBK"));
        auto data = smallMap();
        std::vector<DrawnLabel> drawn;
        OrvaneCore core(240, 294);
        core.setData(data.get(), &util, nullptr);
        core.labelLog = &drawn;
        core.repaint();
        core.render();

        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        QStringList texts;
        QList<QPoint> column, along;
        for (const DrawnLabel &d : drawn) {
            QCOMPARE(d.color, QColor(0, 0, 0));
            texts << d.text;
            if (gbk->toUnicode(changjiangJie).contains(d.text))
                column << d.baseline;
            if (gbk->toUnicode(xihuLu).contains(d.text))
                along << d.baseline;
        }
        QVERIFY2(texts.contains(gbk->toUnicode(renminDadao)), qPrintable(texts.join(' ')));
        QVERIFY2(texts.contains(gbk->toUnicode(beijing)), qPrintable(texts.join(' ')));
        QVERIFY2(texts.contains(gbk->toUnicode(gongyuan)), qPrintable(texts.join(' ')));
        QCOMPARE(column.size(), 3);
        QCOMPARE(column[1] - column[0], QPoint(0, 17));
        QCOMPARE(column[2] - column[1], QPoint(0, 17));
        QCOMPARE(along.size(), 3);
        // Drawn from the right end, so placed in reverse: the last-placed
        // character is the leftmost and the first of the name.
        QCOMPARE(drawn.size(), size_t(9));
        QVERIFY(along[2].x() < along[1].x() && along[1].x() < along[0].x());
    }

    void renderMatchesGolden()
    {
        const QString tool = qEnvironmentVariable("ORVANETOOL");
        if (tool.isEmpty())
            QSKIP("ORVANETOOL is not set (run through ctest)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mapPath = dir.filePath(QStringLiteral("labels.mapdata"));
        const QString picturePath = dir.filePath(QStringLiteral("labels.png"));
        QString error;
        QVERIFY2(MapWriter::write(*smallMap(), mapPath, &error), qPrintable(error));

        const ToolRun render = runOrvanetool({QStringLiteral("render"), mapPath, QStringLiteral("--out"), picturePath});
        QVERIFY2(render.exitCode == 0, render.err.constData());
        const QImage picture = QImage(picturePath).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(240, 294));

        if (qEnvironmentVariable("ORVANE_UPDATE_GOLDEN") == QLatin1String("1")) {
            QVERIFY(picture.save(goldenPath(), "PNG"));
            qInfo("wrote %s", qPrintable(goldenPath()));
            return;
        }
        const QImage golden = QImage(goldenPath()).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!golden.isNull(), "no golden picture: run once with ORVANE_UPDATE_GOLDEN=1");
        int differing = 0;
        for (int y = 0; y < golden.height(); ++y)
            for (int x = 0; x < golden.width(); ++x)
                differing += picture.pixel(x, y) != golden.pixel(x, y);
        if (differing)
            picture.save(QStringLiteral(ORVANE_BINARY_DIR "/labels_three_layouts.actual.png"), "PNG");
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(LabelsGolden)
#include "test_labels_golden.moc"
