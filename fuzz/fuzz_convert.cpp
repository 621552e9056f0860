// SPDX-License-Identifier: GPL-3.0-or-later
// The converter on any GeoJSON or OpenStreetMap XML text (a text starting
// with '<' is read as .osm), with a style of every kind, cut to the area the
// source declares. Property: a conversion that succeeds writes a map that
// the loader opens with the header and the layer counts the converter
// reported.
#include "FuzzSupport.h"
#include "MapConverter.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <gdal_priv.h>

#include <QBuffer>
#include <QTextCodec>

namespace {
const QByteArray style = R"({"nameField": ["name:zh", "name"], "layers": [
  { "name": "water", "kind": "region", "colour": "#aad3df", "where": { "natural": ["water"] } },
  { "name": "areas", "kind": "region", "colour": "#eeeeee", "passOn": true },
  { "name": "outlines", "kind": "line", "colour": "#808080", "rings": true },
  { "name": "roads", "kind": "line", "colour": "#ff0000", "where": { "highway": "*" }, "labels": true },
  { "name": "lines", "kind": "line", "colour": "#0000ff", "minZoom": 0, "maxZoom": 5000 },
  { "name": "places", "kind": "point", "colour": "#000000", "labels": true, "labelMinZoom": 0, "labelMaxZoom": 2000 }
]})";

// Only the two drivers this target feeds: GDAL's other drivers are GDAL's
// to fuzz, not ours.
void keepTwoDrivers()
{
    static const bool done = [] {
        GDALAllRegister();
        QByteArray skip;
        GDALDriverManager *drivers = GetGDALDriverManager();
        for (int i = 0; i < drivers->GetDriverCount(); ++i) {
            const QByteArray name = drivers->GetDriver(i)->GetDescription();
            if (name != "GeoJSON" && name != "OSM")
                skip += name + ' ';
        }
        CPLSetConfigOption("GDAL_SKIP", skip.constData());
        // One thread: twice the executions, and every run the same.
        CPLSetConfigOption("GDAL_NUM_THREADS", "1");
        drivers->AutoSkipDrivers();
        CPLSetErrorHandler(CPLQuietErrorHandler);
        return true;
    }();
    (void)done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    keepTwoDrivers();
    const bool osm = size > 0 && input[0] == '<';
    const QString source = fuzzInputFile(input, size, osm ? ".osm" : ".geojson");
    QString error;
    std::optional<ConvertStyle> parsed = ConvertStyle::parse(style, QStringLiteral("fuzz-style.json"), &error);
    fuzzCheck(parsed.has_value(), "the target's style parses");
    MapConverter converter(std::move(*parsed), size % 2 == 1);
    if (!converter.openSource(source, &error) || !converter.readSources(converter.declaredArea(), {}, &error))
        return 0;
    OrvaneData header;
    if (!converter.finish(header, QStringLiteral("fuzz"), &error))
        return 0;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    qint64 reported = 0;
    fuzzCheck(converter.writeMap(header, written, &reported, &error), "what the converter makes can be written");
    const QByteArray bytes = written.data();
    fuzzCheck(reported == bytes.size(), "the size reported is the size written");

    const QString mapPath = fuzzInputFile(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                                          ".mapdata");
    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    OrvaneData opened;
    opened.setOrvaneUtil(&util, nullptr, mapPath);
    fuzzCheck(opened.loaddata() == OrvaneData::LoadOk, "what the converter writes opens");
    const MapConverter::Report &report = converter.report();
    fuzzCheck(opened.layers.size() == report.layers.size(), "the map has the style's layers");
    fuzzCheck(opened.fullZoom == report.fullZoom && opened.scaleX == report.scale.scaleX
                  && opened.unitScale == report.scale.unitScale,
              "the map's header is the one reported");
    for (size_t i = 0; i < report.layers.size(); ++i) {
        fuzzCheck(opened.layers[i].featureCount == report.layers[i].features, "each layer opens with the features reported");
        fuzzCheck(opened.layers[i].decodedAtLoad == report.layers[i].decodedAtLoad, "each layer is decoded at load as reported");
    }
    return 0;
}
