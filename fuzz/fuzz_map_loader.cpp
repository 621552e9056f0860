// SPDX-License-Identifier: GPL-3.0-or-later
// The map loader on any bytes, then what the viewer does with a map: decode
// its bodies, draw it (whole, zoomed into a corner, dragged, zoomed by a
// rubber band) and search its names.
// Properties:
//   - a refused file leaves the store empty;
//   - the fast paths of drawing give the pixels of the plain path;
//   - a loaded map can be written again, and decoding its bodies after a
//     render and a search gives what decoding them at once gives;
//   - bodies decoded later (no layer decoded at load) give the fields the
//     loader decoded at load.
#include "FuzzSupport.h"
#include "MapWriter.h"
#include "NameSearch.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

#include <QImage>
#include <QPainter>
#include <QTextCodec>
#include <vector>

namespace {

int load(OrvaneData &data, OrvaneUtil &util, const QString &path)
{
    data.setOrvaneUtil(&util, nullptr, path);
    return data.loaddata();
}

void decodeAll(OrvaneData &data, const OrvaneUtil &util)
{
    for (MapLayer &layer : data.layers)
        for (auto &&feature : layer.features)
            util.processFeature(feature);
}

void drawAndSearch(OrvaneData &data, OrvaneUtil &util)
{
    // Every step on a view that takes the fast paths of drawing and on one
    // that draws every feature through QPainter, each then painted.
    OrvaneCore fast(ScreenGeometry::width, ScreenGeometry::mapHeight);
    OrvaneCore plain(ScreenGeometry::width, ScreenGeometry::mapHeight);
    plain.plainDrawing = true;
    QImage picture(ScreenGeometry::width, ScreenGeometry::mapHeight, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        auto step = [&](const auto &change) {
            for (OrvaneCore *core : {&fast, &plain}) {
                change(*core);
                core->repaint();
                core->paint(&painter);
            }
            fuzzCheck(fast.mapImage == plain.mapImage, "the fast paths draw the plain path's pixels");
        };
        step([&](OrvaneCore &core) { core.setData(&data, &util, nullptr); });
        step([&](OrvaneCore &core) {
            core.setMapCenter(data.minX, data.maxY);
            core.setZoom(data.fullZoom / 8);
        });
        // A drag, as the stylus makes it, then a rubber band zoom in and out.
        step([](OrvaneCore &core) {
            core.setMoveMapXY();
            core.MoveMap(100, 100, 160, 60, nullptr);
        });
        for (const int mode : {0, 1})
            step([mode](OrvaneCore &core) { core.RectZoomMap(20, 30, 200, 250, mode); });
    }
    searchNames(data, util, data.title.left(2));
    searchNames(data, util, QByteArray());
}

QByteArray encoded(const OrvaneData &data)
{
    const QByteArray bytes = MapWriter::encode(data);
    fuzzCheck(!bytes.isEmpty(), "a loaded map can be written again");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    fuzzApplication();
    const QString path = fuzzInputFile(input, size, ".mapdata");
    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));

    OrvaneData atOnce;
    if (load(atOnce, util, path) != OrvaneData::LoadOk) {
        fuzzCheck(atOnce.layers.empty() && atOnce.layerCount == 0, "a refused file leaves the store empty");
        return 0;
    }
    decodeAll(atOnce, util);
    const QByteArray expected = encoded(atOnce);

    OrvaneData used;
    fuzzCheck(load(used, util, path) == OrvaneData::LoadOk, "a map loads the same the second time");
    drawAndSearch(used, util);
    decodeAll(used, util);
    fuzzCheck(encoded(used) == expected, "decoding after a render and a search gives what decoding at once gives");

    // The same map with no layer decoded at load (neither visible nor zoom
    // limited), its bodies decoded afterwards, the flags then put back.
    std::vector<std::pair<qint32, qint32>> flags;
    for (MapLayer &layer : used.layers) {
        flags.emplace_back(layer.visible, layer.zoomLimited);
        layer.visible = 0;
        layer.zoomLimited = 0;
    }
    const QByteArray raw = encoded(used);
    const QString rawPath = fuzzInputFile(reinterpret_cast<const uint8_t *>(raw.constData()), size_t(raw.size()),
                                          "-raw.mapdata");
    OrvaneData later;
    fuzzCheck(load(later, util, rawPath) == OrvaneData::LoadOk, "a map written again loads");
    fuzzCheck(later.layers.size() == flags.size(), "a map written again has its layers");
    for (const MapLayer &layer : later.layers)
        fuzzCheck(!layer.decodedAtLoad, "a layer neither visible nor zoom limited is not decoded at load");
    decodeAll(later, util);
    for (size_t i = 0; i < flags.size(); ++i) {
        later.layers[i].visible = flags[i].first;
        later.layers[i].zoomLimited = flags[i].second;
    }
    fuzzCheck(encoded(later) == expected, "bodies decoded later give the fields decoded at load");
    return 0;
}
