// SPDX-License-Identifier: GPL-3.0-or-later
// How the viewer scales with the map: maps of 10,000 to 16,000,000 features
// at one density (the map's side grows with the square root of the count),
// each loaded in fresh processes (load time and peak memory), then rendered
// whole and in one zoomed view of the same size in map units, which holds
// about the same features at every size. Layers: regions decoded at load,
// lines kept raw (shown only when zoomed in), named points with labels.
// Prints one SCALE line per map; the zoomed view of the largest map against
// that of the smallest is a figure of its own (goal: at most 2). Given
// feature counts as arguments, it measures those maps only.
//
// Whole and zoomed renders are timed against the plain path (every feature
// through QPainter, plainDrawing) run for run, each whole render after a
// pan of one pixel so that no picture kept from before could answer it;
// at 1,000,000 and 16,000,000 features these are figures with goals, and
// beside them each render against filling the screen's pixels once.
#include "BenchSupport.h"
#include "GbkDecode.h"
#include "MapFeatureData.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cmath>
#include <memory>

namespace {
constexpr int sizes[] = {10000, 100000, 1000000, 4000000, 16000000};
constexpr qint32 unitsPerFeature = 1000; // the side of the map is sqrt(count) times this
constexpr int screenW = ScreenGeometry::width;
constexpr int screenH = ScreenGeometry::mapHeight;
// The zoomed view: 24,000 map units wide (scale 100), at the map's centre.
constexpr int zoomedWidth = 24000;

qint32 sideOf(int features)
{
    return qint32(std::sqrt(double(features)) * unitsPerFeature);
}

void buildScaledMap(OrvaneData &data, int count)
{
    const qint32 side = sideOf(count);
    data.title = "scaling " + QByteArray::number(count);
    data.unitScale = data.unitDivisor = data.scaleX = data.scaleY = 1; // zoom value = width in map units
    data.maxX = data.maxY = side;
    quint32 seed = quint32(count);
    auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return qint32((seed >> 8) % range);
    };
    const QByteArray names[] = {"\xb1\xb1\xbe\xa9", "\xc8\xcb\xc3\xf1\xb4\xf3\xb5\xc0", "Park", "\xce\xf7\xba\xfe"};
    data.layers.resize(3);
    for (int l = 0; l < 3; ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        layer.name = "layer " + QByteArray::number(l);
        layer.visible = 1;
        layer.showLabels = l == 2 ? 1 : 0;
        if (l == 1) { // shown below zoom 100000 only: kept raw at load
            layer.zoomLimited = 1;
            layer.maxZoom = 100000;
        }
    }
    for (int i = 0; i < count; ++i) {
        const int l = i % 3;
        MapFeatureData f;
        f.id = i + 1;
        f.kind = l == 0 ? qint32(MapFeatureKind::Region) : l == 1 ? qint32(MapFeatureKind::Line) : qint32(MapFeatureKind::Point);
        f.color = next(0xffffff);
        const qint32 x = next(quint32(side)), y = next(quint32(side));
        const qint32 size = 200 + next(1300);
        const QList<qint32> coords = f.kind == qint32(MapFeatureKind::Point) ? QList<qint32>{x, y}
            : f.kind == qint32(MapFeatureKind::Line) ? QList<qint32>{x, y, x + size / 2, y + size, x + size, y + size / 3}
                          : QList<qint32>{x, y, x + size, y, x + size, y + size, x, y + size};
        f.setGeometry({qint32(coords.size())}, coords);
        f.setName(names[next(4)]);
        data.layers[size_t(l)].features.push_back(f);
    }
    for (MapLayer &layer : data.layers)
        layer.featureCount = qint32(layer.features.size());
    data.layerCount = 3;
}

// A loaded map and a view on it.
struct LoadedView
{
    OrvaneUtil util;
    OrvaneData data;
    std::unique_ptr<OrvaneCore> core;
    int inView = 0; // features drawn in the zoomed view
};

std::unique_ptr<LoadedView> loadView(const QString &path)
{
    auto v = std::make_unique<LoadedView>();
    v->util.setQTextCodec(gbkCodec());
    v->data.setOrvaneUtil(&v->util, nullptr, path);
    if (v->data.loaddata() != OrvaneData::LoadOk)
        qFatal("the scaling map was refused");
    v->core = std::make_unique<OrvaneCore>(screenW, screenH);
    v->core->setData(&v->data, &v->util, nullptr);
    return v;
}

void showWhole(LoadedView &v)
{
    v.core->EntireMap();
}

void showZoomed(LoadedView &v)
{
    const qint32 centre = v.data.maxX / 2;
    v.core->setMapCenter(centre, centre);
    v.core->setZoom(zoomedWidth);
    v.core->getScale(); // as the refresh after a zoom does: 100 units a pixel
}

// Twenty renders of the zoomed view, one taking about a millisecond.
std::function<void()> zoomedRenders(LoadedView &v, bool plain = false)
{
    return [&v, plain] {
        v.core->plainDrawing = plain;
        for (int k = 0; k < 20; ++k)
            v.core->render();
    };
}

// One render of the whole map after a pan of one pixel, to the right and
// back in turn, so that the view stays the whole map.
std::function<void()> wholeRenderAfterPan(LoadedView &v, bool plain)
{
    return [&v, plain, step = 1]() mutable {
        v.core->setMapCenterOffset(step * v.core->scale, 0);
        step = -step;
        v.core->plainDrawing = plain;
        v.core->render();
    };
}

// Writing each of the screen's pixels once: the least any render costs.
std::function<void()> fillScreen(QImage &screen, int times = 1)
{
    return [&screen, times] {
        for (int k = 0; k < times; ++k)
            screen.fill(QColor(QRgb(0xff000000u | quint32(k * 7919))));
    };
}

// Figures with goals at these sizes; the others print in the table only.
double wholeRenderGoal(int count)
{
    return count == 1000000 ? 0.4 : count == 16000000 ? 0.3 : 0;
}

void reportRenders(LoadedView &v, int count, const std::vector<BenchPair> &whole)
{
    const QString n = QString::number(count);
    benchReport(QStringLiteral("render_whole_%1_vs_plain").arg(n), benchScaled(whole, 1e3), QStringLiteral("ms"),
                wholeRenderGoal(count));
    QImage screen(screenW, screenH, QImage::Format_RGB32);
    showWhole(v);
    benchReport(QStringLiteral("render_whole_%1_vs_screen_fill").arg(n),
                benchScaled(benchPairs(wholeRenderAfterPan(v, false), fillScreen(screen)), 1e3), QStringLiteral("ms"), 0);
    showZoomed(v);
    v.core->render();
    benchReport(QStringLiteral("render_zoomed_%1_vs_plain").arg(n),
                benchScaled(benchPairs(zoomedRenders(v), zoomedRenders(v, true)), 1e3 / 20), QStringLiteral("ms"), 0);
    benchReport(QStringLiteral("render_zoomed_%1_vs_screen_fill").arg(n),
                benchScaled(benchPairs(zoomedRenders(v), fillScreen(screen, 20)), 1e3 / 20), QStringLiteral("ms"), 0);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--generate-scaled")) {
        const int count = args.at(3).toInt();
        return benchGenerateChild({args.at(0), QStringLiteral("--generate"), args.at(2)},
                                  [count](OrvaneData &data) { buildScaledMap(data, count); })
            .value_or(1);
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("--load"))
        return benchLoadChild(args.at(2));

    std::vector<int> counts(std::begin(sizes), std::end(sizes));
    if (args.size() > 1) {
        counts.clear();
        for (qsizetype i = 1; i < args.size(); ++i)
            counts.push_back(args.at(i).toInt());
    }
    QTextStream out(stdout);
    std::unique_ptr<LoadedView> smallest, largest;
    for (int count : counts) {
        const QString path = benchTempDir() + QStringLiteral("/scaled-%1.mapdata").arg(count);
        benchChild({QStringLiteral("--generate-scaled"), path, QString::number(count)});
        if (!QFileInfo::exists(path)) {
            QTextStream(stderr) << "bench_scaling: no map of " << count << " features\n";
            return 1;
        }
        std::vector<double> loads, peaks;
        for (int i = 0; i < benchRuns; ++i) {
            const QMap<QString, double> run = benchChild({QStringLiteral("--load"), path});
            if (!run.contains(QStringLiteral("load_s")))
                return 1;
            loads.push_back(run.value(QStringLiteral("load_s")) * 1e3);
            peaks.push_back(run.value(QStringLiteral("peak_kb")) / 1024.0);
        }
        std::unique_ptr<LoadedView> v = loadView(path);
        showWhole(*v);
        v->core->render(); // the layers' grids come with the first render
        wholeRenderAfterPan(*v, true)(); // and the plain path's first run
        const std::vector<BenchPair> whole = benchPairs(wholeRenderAfterPan(*v, false), wholeRenderAfterPan(*v, true));
        std::vector<double> wholeFast, wholePlain, zoomed;
        for (const BenchPair &p : whole) {
            wholeFast.push_back(p.value * 1e3);
            wholePlain.push_back(p.limit * 1e3);
        }
        showZoomed(*v);
        v->core->render(); // decodes the raw lines in view
        for (const MapLayer &layer : v->data.layers)
            for (MapFeature f : layer.features)
                v->inView += f.drawn();
        for (int i = 0; i < benchRuns; ++i)
            zoomed.push_back(benchSeconds(zoomedRenders(*v)) * 1e3 / 20);
        // SCALE <features> <file MiB> <load ms> <peak MiB> <whole ms> <zoomed ms> <drawn in the zoomed view>
        //       <whole ms, plain path>
        out << "SCALE " << count << ' ' << QFileInfo(path).size() / 1048576.0 << ' ' << benchMedian(loads) << ' '
            << benchMedian(peaks) << ' ' << benchMedian(wholeFast) << ' ' << benchMedian(zoomed) << ' ' << v->inView
            << ' ' << benchMedian(wholePlain) << '\n';
        out.flush();
        if (wholeRenderGoal(count) > 0)
            reportRenders(*v, count, whole);
        QFile::remove(path);
        if (!smallest)
            smallest = std::move(v);
        else
            largest = std::move(v);
    }
    if (!largest)
        return 0;
    // The zoomed view grows with the features in it, not with the map.
    const std::vector<BenchPair> pairs = benchPairs(zoomedRenders(*largest), zoomedRenders(*smallest));
    benchReport(QStringLiteral("scaling_zoomed_%1_vs_%2").arg(counts.back()).arg(counts.front()),
                benchScaled(pairs, 1e3 / 20), QStringLiteral("ms"), 2.0);
    return 0;
}
