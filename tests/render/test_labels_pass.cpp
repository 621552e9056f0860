// SPDX-License-Identifier: GPL-3.0-or-later
// The label pass over a hand-made store: layer and zoom rules, point and
// region anchors, first come first served, the result layer, and names that
// are decoded only when they are drawn.
//
// The view is fixed at scale 5 over x 0..1199, y up to 1469, with no vertical
// stretch, so screen pixel (sx, sy) is map point (5 sx, 1470 - 5 sy).
#include "OrvaneCore.h"
#include "MapFeatureData.h"
#include "OrvaneData.h"

#include <QTest>
#include <QTextCodec>

namespace {
const QByteArray beijing("\xb1\xb1\xbe\xa9");                              // 4 bytes
const QByteArray shanghai("\xc9\xcf\xba\xa3");                             // 4 bytes
const QByteArray renminDadaoDong("\xc8\xcb\xc3\xf1\xb4\xf3\xb5\xc0\xb6\xab"); // 10 bytes

QString gbk(const QByteArray &bytes)
{
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

qint32 mapX(int sx) { return 5 * sx; }
qint32 mapY(int sy) { return 1470 - 5 * sy; }

MapFeatureData feature(int kind, const QByteArray &name, const QList<QList<QPoint>> &screenParts)
{
    QList<QList<qint32>> parts;
    for (const QList<QPoint> &part : screenParts) {
        QList<qint32> &values = parts.emplaceBack();
        for (const QPoint &p : part)
            values << mapX(p.x()) << mapY(p.y());
    }
    MapFeatureData f = MapFeatureData::decodedFeature(MapFeatureKind(kind), 0, parts);
    f.setName(name);
    f.drawn = 1;
    return f;
}

MapFeatureData point(int sx, int sy, const QByteArray &name)
{
    return feature(1, name, {{QPoint(sx, sy)}});
}

MapLayer labelledLayer(const std::vector<MapFeatureData> &features)
{
    MapLayer layer;
    layer.visible = 1;
    layer.showLabels = 1;
    for (const MapFeatureData &f : features)
        layer.addFeature(f);
    return layer;
}

// A GBK codec that counts the names it decodes.
class CountingCodec : public QTextCodec
{
public:
    mutable int decodes = 0;

    QByteArray name() const override { return "orvane-test-counting-gbk"; }
    int mibEnum() const override { return -4711; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override
    {
        ++decodes;
        return QTextCodec::codecForName("GBK")->toUnicode(in, length, state);
    }
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override
    {
        return QTextCodec::codecForName("GBK")->fromUnicode(in, length, state);
    }
};
} // namespace

class LabelPass : public QObject
{
    Q_OBJECT

    OrvaneCore *core = nullptr;
    OrvaneData *data = nullptr;
    std::vector<DrawnLabel> drawn;

    // "text@x,y" for every drawn text, with " blue" for the result layer's.
    QStringList texts() const
    {
        QStringList out;
        for (const DrawnLabel &d : drawn) {
            QString s = QStringLiteral("%1@%2,%3").arg(d.text).arg(d.baseline.x()).arg(d.baseline.y());
            if (d.color == QColor(0, 0, 255))
                s += QStringLiteral(" blue");
            else if (d.color != QColor(0, 0, 0))
                s += QStringLiteral(" colour ") + d.color.name();
            out << s;
        }
        return out;
    }

    void setLayers(std::vector<MapLayer> layers)
    {
        data->layers = std::move(layers);
        data->layerCount = int(data->layers.size());
    }

private slots:
    void init()
    {
        drawn.clear();
        data = new OrvaneData;
        data->tempLayer.SetName("templayer");
        data->tempLayer.highlight = 1;
        core = new OrvaneCore(240, 294);
        core->mapData = data;
        core->codec = QTextCodec::codecForName("GBK");
        core->viewRect = MapRect{0, 0, 1199, 1469};
        core->hasView = true;
        core->scale = 5;
        core->yFactor = 1.0;
        core->labelLog = &drawn;
    }
    void cleanup()
    {
        delete core;
        delete data;
    }

    void pointAnchor_data()
    {
        QTest::addColumn<QPoint>("screen");
        QTest::addColumn<bool>("labelled");
        QTest::newRow("anchor at x 240") << QPoint(238, 100) << true;
        QTest::newRow("anchor at x 241") << QPoint(239, 100) << false;
        QTest::newRow("anchor at x -1") << QPoint(-3, 100) << false;
        QTest::newRow("anchor at y 294") << QPoint(20, 292) << true;
        QTest::newRow("anchor at y 295") << QPoint(20, 293) << false;
    }
    void pointAnchor()
    {
        QFETCH(QPoint, screen);
        QFETCH(bool, labelled);
        setLayers({labelledLayer({point(screen.x(), screen.y(), renminDadaoDong)})});
        core->labelPass(1000);
        const int x = screen.x() + 2;
        const int y = screen.y() + 2;
        if (!labelled) {
            QCOMPARE(texts(), QStringList{});
            QCOMPARE(core->labelCount, 0);
            return;
        }
        QCOMPARE(texts(), QStringList{QStringLiteral("%1@%2,%3").arg(gbk(renminDadaoDong)).arg(x).arg(y)});
        // 10 bytes: 105 by 17 pixels from the anchor.
        QCOMPARE(core->labelBounds, (std::vector<MapRect>{{x, y, x + 104, y + 16}}));
    }

    // Two 4-byte names on one row: a box reaches 80 pixels right of its anchor.
    void pointsOnOneRow_data()
    {
        QTest::addColumn<int>("firstX");
        QTest::addColumn<int>("secondX");
        QTest::addColumn<QStringList>("expected");
        const QString bj = gbk(beijing);
        const QString sh = gbk(shanghai);
        QTest::newRow("60 apart, first on the left") << 20 << 80 << QStringList{bj + "@22,102"};
        QTest::newRow("60 apart, first on the right") << 80 << 20 << QStringList{bj + "@82,102"};
        QTest::newRow("81 apart") << 20 << 101 << QStringList{bj + "@22,102", sh + "@103,102"};
    }
    void pointsOnOneRow()
    {
        QFETCH(int, firstX);
        QFETCH(int, secondX);
        QFETCH(QStringList, expected);
        setLayers({labelledLayer({point(firstX, 100, beijing), point(secondX, 100, shanghai)})});
        core->labelPass(1000);
        QCOMPARE(texts(), expected);
    }

    void earlierLayersWin()
    {
        setLayers({labelledLayer({point(20, 100, beijing)}), labelledLayer({point(30, 100, shanghai)})});
        core->labelPass(1000);
        QCOMPARE(texts(), QStringList{gbk(beijing) + "@22,102"});
    }

    void layerRules_data()
    {
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("showLabels");
        QTest::addColumn<int>("zoomLimited");
        QTest::addColumn<int>("labelZoomLimited");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("labelled");
        // Layer bounds 1000 < zoom < 5000, label bounds 2000 < zoom < 3000.
        QTest::newRow("no limits") << 1 << 1 << 0 << 0 << 100 << true;
        QTest::newRow("not visible") << 0 << 1 << 0 << 0 << 2500 << false;
        QTest::newRow("labels off") << 1 << 0 << 0 << 0 << 2500 << false;
        QTest::newRow("label bounds, inside") << 1 << 1 << 0 << 1 << 2500 << true;
        QTest::newRow("label bounds, at the lower") << 1 << 1 << 0 << 1 << 2000 << false;
        QTest::newRow("label bounds, at the upper") << 1 << 1 << 0 << 1 << 3000 << false;
        QTest::newRow("labelZoomLimited 2") << 1 << 1 << 0 << 2 << 2500 << false;
        QTest::newRow("layer bounds, inside") << 1 << 1 << 1 << 0 << 1500 << true;
        QTest::newRow("layer bounds, at the lower") << 1 << 1 << 1 << 0 << 1000 << false;
        QTest::newRow("layer bounds, at the upper") << 1 << 1 << 1 << 0 << 5000 << false;
        QTest::newRow("both bounds, inside both") << 1 << 1 << 1 << 1 << 2500 << true;
        QTest::newRow("both bounds, outside the labels'") << 1 << 1 << 1 << 1 << 1500 << false;
        QTest::newRow("layer bounds, labelZoomLimited 2") << 1 << 1 << 1 << 2 << 2500 << false;
        QTest::newRow("zoomLimited 2") << 1 << 1 << 2 << 0 << 2500 << false;
    }
    void layerRules()
    {
        QFETCH(int, visible);
        QFETCH(int, showLabels);
        QFETCH(int, zoomLimited);
        QFETCH(int, labelZoomLimited);
        QFETCH(int, zoom);
        QFETCH(bool, labelled);
        MapLayer layer = labelledLayer({point(20, 100, beijing)});
        layer.visible = visible;
        layer.showLabels = showLabels;
        layer.zoomLimited = zoomLimited;
        layer.labelZoomLimited = labelZoomLimited;
        layer.minZoom = 1000;
        layer.maxZoom = 5000;
        layer.labelMinZoom = 2000;
        layer.labelMaxZoom = 3000;
        setLayers({layer});
        core->labelPass(zoom);
        QCOMPARE(drawn.size(), size_t(labelled ? 1 : 0));
    }

    // The label starts at the centre of the first part's box on screen, even
    // when part of that box lies off the image; later parts do not count.
    void regionAnchor_data()
    {
        QTest::addColumn<QList<QPoint>>("firstPart");
        QTest::addColumn<QStringList>("expected");
        const QString bj = gbk(beijing);
        QTest::newRow("partly off the left")
            << QList<QPoint>{{-40, 150}, {100, 150}, {100, 50}, {-40, 50}} << QStringList{bj + "@32,102"};
        QTest::newRow("centre off the left")
            << QList<QPoint>{{-200, 150}, {-20, 150}, {-20, 50}, {-200, 50}} << QStringList{};
    }
    void regionAnchor()
    {
        QFETCH(QList<QPoint>, firstPart);
        QFETCH(QStringList, expected);
        const QList<QPoint> secondPart{{150, 200}, {200, 200}, {200, 250}};
        setLayers({labelledLayer({feature(3, beijing, {firstPart, secondPart})})});
        core->labelPass(1000);
        QCOMPARE(texts(), expected);
    }

    // The part's screen box runs to the pixel of its far corner plus one map
    // unit: the box x 5..99, y 965..1220 spans pixels (1, 49) to (20, 101),
    // centre (11, 75), where the far corner alone would give (10, 76). A
    // result-layer region is labelled there too, in blue.
    void regionAnchorCountsFarCornerPlusOne()
    {
        MapFeatureData region = feature(3, beijing, {});
        region.coords = {5, 965, 99, 965, 99, 1220, 5, 1220};
        region.partLengths = {8};
        region.partCount = 1;
        region.coordCount = 8;
        setLayers({labelledLayer({region})});
        data->tempLayer.features.push_back(region);
        data->tempLayer.featureCount = 1;
        core->labelPass(1000);
        QCOMPARE(texts(), (QStringList{gbk(beijing) + "@13,77", gbk(beijing) + "@13,77 blue"}));
    }

    // Only the first part of a line carries its name.
    void lineFirstPart()
    {
        const QList<QPoint> firstPart{{20, 100}, {220, 140}};
        const QList<QPoint> secondPart{{20, 200}, {220, 240}};
        setLayers({labelledLayer({feature(2, "AB", {firstPart, secondPart})})});
        core->labelPass(1000);
        QCOMPARE(texts(), (QStringList{"A@28,109", "B@44,112"}));
    }

    // Result-layer names come last, in blue, over map names and each other;
    // they take no box. Its line names keep the black over white of lines.
    void resultLayerLast()
    {
        setLayers({labelledLayer({point(20, 100, beijing)})});
        MapLayer &result = data->tempLayer;
        result.features.push_back(point(20, 100, "A"));
        result.features.push_back(point(22, 100, "B"));
        result.features.push_back(feature(2, "CD", {{QPoint(25, 90), QPoint(25, 250)}}));
        result.featureCount = 3;
        result.visible = 0; // its own flags do not matter
        core->labelPass(1000);
        QCOMPARE(texts(), (QStringList{gbk(beijing) + "@22,102", "A@22,102 blue", "B@24,102 blue",
                                       "C@17,114", "D@17,131"}));
        QCOMPARE(core->labelCount, 1);
    }

    void onlyDrawnFeaturesAreLabelled()
    {
        MapFeatureData hidden = point(20, 100, beijing);
        hidden.drawn = 0;
        MapFeatureData otherKind = point(100, 100, shanghai);
        otherKind.kind = 4;
        setLayers({labelledLayer({hidden, otherKind})});
        core->labelPass(1000);
        QCOMPARE(texts(), QStringList{});
        QCOMPARE(core->labelCount, 0);
    }

    // Names stay raw until drawn: features left out of the render or refused
    // a place are never decoded.
    void decodesOnlyDrawnNames()
    {
        auto *counting = new CountingCodec; // registered with and owned by Qt
        core->codec = counting;
        std::vector<MapFeatureData> features{point(20, 100, beijing), point(30, 100, shanghai),
                                         point(20, 200, "hidden"), feature(2, "line", {{QPoint(0, 0), QPoint(200, 90)}}),
                                         feature(3, "region", {{QPoint(0, 0), QPoint(50, 0), QPoint(0, 50)}})};
        for (size_t i = 2; i < features.size(); ++i)
            features[i].drawn = 0;
        setLayers({labelledLayer(features)});
        core->labelPass(1000);
        QCOMPARE(texts(), QStringList{gbk(beijing) + "@22,102"});
        QCOMPARE(counting->decodes, 1);
    }

    void newPassStartsWithFreeImage()
    {
        setLayers({labelledLayer({point(20, 100, beijing)})});
        core->labelPass(1000);
        core->labelPass(1000);
        QCOMPARE(drawn.size(), size_t(2));
        QCOMPARE(core->labelCount, 1);
    }
};

QTEST_MAIN(LabelPass)
#include "test_labels_pass.moc"
