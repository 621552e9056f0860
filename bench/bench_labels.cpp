// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the label pass: renders of a dense view (points, lines and regions
// with Chinese names, plus many features outside the view) with labels on,
// against the same renders with labels off. The features outside the view are
// never drawn, so the label pass must pass over them without decoding or
// allocating; a pass that did would show here as a ratio far above 1.
#include "BenchSupport.h"
#include "GbkDecode.h"
#include "MapFeatureData.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

#include <QGuiApplication>
#include <QRandomGenerator>

namespace {
// Map units: the view covers x 0..12000, y 0..14700 (scale 50, 240 by 294).
constexpr int viewWidth = 12000;
constexpr int viewHeight = 14700;

const QByteArray names[] = {
    "\xb1\xb1\xbe\xa9",                 // two characters
    "\xb3\xa4\xbd\xad\xc2\xb7",         // three
    "\xc8\xcb\xc3\xf1\xb4\xf3\xb5\xc0", // four
    "\xce\xf7\xba\xfe\xc2\xb7",         // three
};

MapFeatureData makeFeature(QRandomGenerator &rng, int kind, int points, bool inView)
{
    MapFeatureData f;
    f.kind = kind;
    f.setName(names[rng.bounded(4)]);
    f.color = qint32(rng.generate() & 0xffffff);
    const int offset = inView ? 0 : 10 * viewWidth; // well east of the view
    int x = offset + rng.bounded(viewWidth);
    int y = rng.bounded(viewHeight);
    QList<qint32> coords;
    for (int i = 0; i < points; ++i) {
        coords << x << y;
        x += rng.bounded(-800, 800);
        y += rng.bounded(-800, 800);
    }
    const qint32 count = qint32(coords.size()); // before coords is moved from
    f.setGeometry({count}, std::move(coords));
    return f;
}

MapLayer makeLayer(QRandomGenerator &rng, int kind, int points, int inView, int outside)
{
    MapLayer layer;
    layer.visible = 1;
    layer.showLabels = 1;
    for (int i = 0; i < inView + outside; ++i)
        layer.features.push_back(makeFeature(rng, kind, points, i < inView));
    layer.featureCount = int(layer.features.size());
    return layer;
}

void fillStore(OrvaneData &data)
{
    QRandomGenerator rng(20240607);
    data.unitScale = 1;
    data.unitDivisor = 1;
    data.scaleX = 1;
    data.scaleY = 1;
    data.minX = 0;
    data.minY = 0;
    data.maxX = viewWidth - 1;
    data.maxY = viewHeight - 1;
    data.layers.push_back(makeLayer(rng, qint32(MapFeatureKind::Region), 6, 150, 5000));
    data.layers.push_back(makeLayer(rng, qint32(MapFeatureKind::Line), 8, 400, 20000));
    data.layers.push_back(makeLayer(rng, qint32(MapFeatureKind::Point), 1, 1500, 50000));
    data.layerCount = int(data.layers.size());
}

void setLabels(OrvaneData &data, int on)
{
    for (MapLayer &layer : data.layers)
        layer.showLabels = on;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OrvaneUtil util;
    util.setQTextCodec(gbkCodec());
    OrvaneData data;
    fillStore(data);
    OrvaneCore core(ScreenGeometry::width, ScreenGeometry::mapHeight);
    core.setData(&data, &util, nullptr);

    constexpr int renders = 50;
    auto renderMany = [&](int labels) {
        return [&data, &core, labels] {
            setLabels(data, labels);
            for (int i = 0; i < renders; ++i) {
                core.repaint();
                core.render();
            }
        };
    };
    renderMany(0)(); // warm up fonts and glyph caches
    renderMany(1)();
    std::vector<BenchPair> pairs = benchPairs(renderMany(1), renderMany(0));
    // Labels may cost up to as much again as the drawing they sit on.
    benchReport(QStringLiteral("labels_on_vs_off_dense"), benchScaled(pairs, 1e3 / renders), QStringLiteral("ms"), 2.0);
    QTextStream(stdout) << "labels placed per render: " << core.labelCount << " boxes\n";
    return 0;
}
