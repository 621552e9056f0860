// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering costs of the view, each against a limit measured in the same run:
//  render_dense:   a full 240x294 render of a map with 60,000 features in
//                  view, against drawing the same geometry, already in
//                  pixels, straight into a 240x294 RGB32 image with QPainter
//                  (the toolkit's own cost for the same pixels);
//  render_zoomed:  a zoomed-in view of a 1,000,000-feature map against the
//                  same view of a 1,000-feature map with the same features in
//                  view (the price of the features outside), labels off and on;
//  pan_repaint:    one drag step (MoveMap and a paint that does not render)
//                  against copying the finished image with drawImage;
//  repaint_unchanged_view: the whole-map button pressed at the whole map
//                  (EntireMap, the refresh and a paint), which keeps the
//                  picture, against the same image copy.
// Stores are built in memory. Every figure is the median of paired runs.
#include "BenchSupport.h"
#include "GbkDecode.h"
#include "MapFeatureData.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

#include <QApplication>
#include <QPainter>
#include <memory>
#include <random>

namespace {
constexpr int screenW = ScreenGeometry::width;
constexpr int screenH = ScreenGeometry::mapHeight;

std::unique_ptr<OrvaneData> makeStore(qint32 width, qint32 height)
{
    auto d = std::make_unique<OrvaneData>();
    d->maxX = width - 1;
    d->maxY = height - 1;
    d->scaleX = d->scaleY = d->unitScale = d->unitDivisor = 1;
    d->tempLayer.SetName("templayer");
    d->tempLayer.highlight = 1;
    return d;
}

MapLayer shownLayer()
{
    MapLayer l;
    l.visible = 1;
    return l;
}

void finish(MapLayer &l) { l.featureCount = qint32(l.features.size()); }

// A decoded feature of `kind` near (x, y): a point, a 4-point line or a
// 4-corner region, `size` map units across.
MapFeatureData feature(int kind, qint32 x, qint32 y, qint32 size, qint32 color)
{
    const QList<qint32> part = kind == qint32(MapFeatureKind::Point) ? QList<qint32>{x, y}
        : kind == qint32(MapFeatureKind::Line) ? QList<qint32>{x, y, x + size, y + size / 3, x + size / 2, y + size, x + size, y + size}
                    : QList<qint32>{x, y, x + size, y, x + size, y + size, x, y + size};
    return MapFeatureData::decodedFeature(MapFeatureKind(kind), color, {part});
}

// `count` features of mixed kinds spread over the rectangle.
void fill(MapLayer &layer, int count, const MapRect &area, qint32 size, std::mt19937 &random,
          const QByteArray &name = {})
{
    std::uniform_int_distribution<qint32> xs(area.x1, area.x2 - size), ys(area.y1, area.y2 - size);
    std::uniform_int_distribution<qint32> colours(0, 0xFFFFFF);
    for (int i = 0; i < count; ++i) {
        MapFeatureData f = feature(1 + i % 3, xs(random), ys(random), size, colours(random));
        f.name = name;
        f.nameLength = qint32(name.size());
        layer.features.push_back(f);
    }
    finish(layer);
}

// A map of 24000 x 29400 units whose fitted view shows all of it: `count`
// features of mixed kinds, 300 units across, in one shown layer, placed by a
// generator seeded with `seed`.
std::unique_ptr<OrvaneData> wholeMapInView(std::mt19937::result_type seed, int count)
{
    std::mt19937 random(seed);
    auto data = makeStore(24000, 29400);
    MapLayer layer = shownLayer();
    fill(layer, count, {0, 0, 23999, 29399}, 300, random);
    data->layers.push_back(std::move(layer));
    data->layerCount = 1;
    return data;
}

// The same drawing calls the view makes, on geometry already in pixels.
struct ScreenFeature
{
    int kind;
    QColor colour;
    QPolygon points;
};

std::vector<ScreenFeature> toScreen(const OrvaneCore &core, const MapLayer &layer)
{
    std::vector<ScreenFeature> out;
    for (MapFeature f : layer.features) {
        QPolygon p;
        const std::span<const qint32> coords = f.coords();
        for (size_t i = 0; i + 1 < coords.size(); i += 2)
            p << core.transformNumericToScreen(coords[i], coords[i + 1]);
        out.push_back({f.kind(), QColor(QRgb(quint32(f.color()))), p});
    }
    return out;
}

void drawStraight(QPainter &painter, const std::vector<ScreenFeature> &features)
{
    painter.fillRect(0, 0, screenW, screenH, Qt::white);
    for (const ScreenFeature &f : features) {
        if (f.kind == qint32(MapFeatureKind::Point)) {
            painter.fillRect(f.points[0].x() - 2, f.points[0].y() - 2, 4, 4, f.colour);
        } else if (f.kind == qint32(MapFeatureKind::Line)) {
            painter.setPen(f.colour);
            painter.drawPolyline(f.points);
        } else {
            painter.setPen(f.colour);
            painter.setBrush(f.colour);
            painter.drawPolygon(f.points, Qt::WindingFill);
        }
    }
}

void benchDense()
{
    auto data = wholeMapInView(1, 60000);
    OrvaneUtil util;
    OrvaneCore core(screenW, screenH);
    core.setData(data.get(), &util, nullptr);
    core.repaint();

    const std::vector<ScreenFeature> screen = toScreen(core, data->layers[0]);
    QImage image(screenW, screenH, QImage::Format_RGB32);
    QPainter painter(&image);
    drawStraight(painter, screen); // warm up both
    core.render();
    auto pairs = benchPairs([&] { core.render(); }, [&] { drawStraight(painter, screen); });
    benchReport(QStringLiteral("render_dense_60000_features"), benchScaled(pairs, 1e3), QStringLiteral("ms"), 1.5);
}

// A name of two GBK characters, so that the zoomed views place labels too.
const QByteArray zoomedName = "\xb1\xb1\xbe\xa9";

void benchMillion()
{
    // The view shows 24000 x 29400 units; the same 1000 features lie in it
    // in both maps, and the big map has 999,000 more around it, left raw as
    // the loader leaves features of layers shown only when zoomed in.
    const MapRect view{0, 0, 23999, 29399};
    auto build = [&](int outside) {
        std::mt19937 random(2);
        auto data = makeStore(100000000, 100000000);
        MapLayer layer = shownLayer();
        fill(layer, 1000, view, 300, random, zoomedName);
        std::uniform_int_distribution<qint32> far(50000, 99999000);
        for (int i = 0; i < outside; ++i) {
            MapFeatureData f;
            f.kind = 1 + i % 3;
            f.minX = far(random);
            f.minY = far(random);
            f.maxX = f.minX + 300;
            f.maxY = f.minY + 300;
            layer.features.push_back(f);
        }
        finish(layer);
        data->layers.push_back(std::move(layer));
        data->layerCount = 1;
        return data;
    };
    auto small = build(0);
    auto big = build(999000);
    OrvaneUtil util;
    util.setQTextCodec(gbkCodec());
    auto viewOf = [&](OrvaneData &data) {
        auto core = std::make_unique<OrvaneCore>(screenW, screenH);
        core->setData(&data, &util, nullptr);
        core->SetMapBounds(view.x1, view.y1, view.x2, view.y2);
        return core;
    };
    auto smallView = viewOf(*small);
    auto bigView = viewOf(*big);
    // Twenty renders a run: one takes about a millisecond.
    auto renders = [](OrvaneCore &core) {
        return [&core] {
            for (int i = 0; i < 20; ++i) {
                core.repaint();
                core.render();
            }
        };
    };
    for (int labels : {0, 1}) {
        small->layers[0].showLabels = labels;
        big->layers[0].showLabels = labels;
        renders(*smallView)();
        renders(*bigView)();
        auto pairs = benchPairs(renders(*bigView), renders(*smallView));
        benchReport(labels ? QStringLiteral("render_zoomed_1000000_vs_1000_labels_on")
                           : QStringLiteral("render_zoomed_1000000_vs_1000_labels_off"),
                    benchScaled(pairs, 1e3), QStringLiteral("ms"), 2.0);
    }
}

// A view fitted to a map of `count` features (wholeMapInView), rendered
// once into a window-sized image: where the repaint figures start.
struct PaintedView
{
    std::unique_ptr<OrvaneData> data;
    OrvaneUtil util;
    OrvaneCore core{screenW, screenH};
    QImage window{screenW, ScreenGeometry::height, QImage::Format_RGB32};
    QPainter painter{&window};

    PaintedView(std::mt19937::result_type seed, int count) : data(wholeMapInView(seed, count))
    {
        core.setData(data.get(), &util, nullptr);
        core.repaint();
        core.paint(&painter);
    }
};

void benchPan()
{
    PaintedView v(3, 20000); // the one render before the drag
    OrvaneCore &core = v.core;
    QPainter &painter = v.painter;
    constexpr int steps = 2000;
    core.setMoveMapXY();
    auto pairs = benchPairs(
        [&] {
            for (int i = 0; i < steps; ++i) {
                core.MoveMap(120, 147, 121 + i % 7, 146 - i % 5, nullptr);
                core.paint(&painter);
            }
        },
        [&] {
            for (int i = 0; i < steps; ++i)
                painter.drawImage(QPoint(i % 7, -(i % 5)), core.mapImage);
        });
    if (core.needRedraw)
        qFatal("a drag step marked the view for rendering");
    // No goal of its own: it shows that a drag step stays an image copy.
    benchReport(QStringLiteral("pan_repaint_per_step"), benchScaled(pairs, 1e6 / steps), QStringLiteral("us"), 0);
}

void benchUnchangedView()
{
    PaintedView v(4, 60000);
    OrvaneCore &core = v.core;
    QPainter &painter = v.painter;
    const qint64 renders = core.renderCount;
    constexpr int steps = 200;
    auto pairs = benchPairs(
        [&] {
            for (int i = 0; i < steps; ++i) {
                core.EntireMap();
                core.repaintUnlessShown();
                core.paint(&painter);
            }
        },
        [&] {
            for (int i = 0; i < steps; ++i)
                painter.drawImage(QPoint(0, 0), core.mapImage);
        });
    if (core.renderCount != renders)
        qFatal("an unchanged view was rendered again");
    benchReport(QStringLiteral("repaint_unchanged_view"), benchScaled(pairs, 1e6 / steps), QStringLiteral("us"), 2.0);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchDense();
    benchMillion();
    benchPan();
    benchUnchangedView();
    return 0;
}
