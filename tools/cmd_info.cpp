// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool info [--features] MAP: the header, the layers and optionally every
// feature of a map file as one JSON document, texts decoded from GBK. MAP "-"
// is standard input.
#include "DescriptorWriter.h"
#include "IndentedJson.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolMap.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <span>

namespace {
// Prints a map file as indented JSON on the shared standard output device. runInfo loads the map
// first and writes only if that succeeded; writeMapJson then streams the document, building the
// JSON object of one layer or feature at a time from the helpers above it. The same OrvaneUtil
// serves the loading, the decoding of texts and the decoding of features still held raw. Failed
// writes are not looked at here: the device keeps their reason for the closing check of standard
// output.
QJsonArray intArray(std::span<const qint32> values)
{
    QJsonArray array;
    for (qint32 v : values)
        array.append(v);
    return array;
}

// Gives one feature with its texts decoded and its numbers as the map holds them, without
// converting coordinates to degrees.
QJsonObject featureJson(const OrvaneUtil &util, MapFeature f)
{
    // Features of some layers stay raw after loading, so this has to come before the fields below
    // are read.
    if (!f.decoded())
        util.processFeature(f);
    return QJsonObject{
        {QStringLiteral("id"), f.id()},
        {QStringLiteral("kind"), f.kind()},
        {QStringLiteral("name"), util.decode(f.name().toByteArray())},
        {QStringLiteral("nameLength"), f.nameLength()},
        {QStringLiteral("extraText"), util.decode(f.extraText().toByteArray())},
        {QStringLiteral("color"), f.color()},
        {QStringLiteral("partLengths"), intArray(f.partLengths())},
        {QStringLiteral("coords"), intArray(f.coords())},
        {QStringLiteral("minX"), f.minX()},
        {QStringLiteral("minY"), f.minY()},
        {QStringLiteral("maxX"), f.maxX()},
        {QStringLiteral("maxY"), f.maxY()},
    };
}

// Holds the layer's own fields only; writeMapJson adds the "features" array when it is asked for.
// featureCount is the value stored in the layer, not a count of the features printed. QJsonObject
// sorts its keys, so the order of the entries here does not set their order in the object.
QJsonObject layerJson(const OrvaneUtil &util, const MapLayer &l)
{
    return QJsonObject{
        {QStringLiteral("name"), util.decode(l.name)},
        {QStringLiteral("reserved1"), l.reserved1},
        {QStringLiteral("reserved2"), l.reserved2},
        {QStringLiteral("reserved3"), l.reserved3},
        {QStringLiteral("reserved4"), l.reserved4},
        {QStringLiteral("showLabels"), l.showLabels},
        {QStringLiteral("visible"), l.visible},
        {QStringLiteral("zoomLimited"), l.zoomLimited},
        {QStringLiteral("labelZoomLimited"), l.labelZoomLimited},
        {QStringLiteral("maxZoom"), l.maxZoom},
        {QStringLiteral("minZoom"), l.minZoom},
        {QStringLiteral("labelMaxZoom"), l.labelMaxZoom},
        {QStringLiteral("labelMinZoom"), l.labelMinZoom},
        {QStringLiteral("reservedByte1"), l.reservedByte1},
        {QStringLiteral("featureCount"), l.featureCount},
        {QStringLiteral("reserved5"), l.reserved5},
        {QStringLiteral("reservedByte2"), l.reservedByte2},
        {QStringLiteral("decodedAtLoad"), l.decodedAtLoad},
    };
}

// Holds the header without its layers, which writeMapJson streams into a "layers" array.
// layerCount is likewise the header's own value, not the length of that array.
QJsonObject mapJson(const OrvaneUtil &util, const OrvaneData &d)
{
    return QJsonObject{
        {QStringLiteral("title"), util.decode(d.title)},
        {QStringLiteral("leadingValue"), d.leadingValue},
        {QStringLiteral("unitScale"), d.unitScale},
        {QStringLiteral("headerByte"), d.headerByte},
        {QStringLiteral("layerCount"), d.layerCount},
        {QStringLiteral("reserved1"), d.reserved1},
        {QStringLiteral("reserved2"), d.reserved2},
        {QStringLiteral("reserved3"), d.reserved3},
        {QStringLiteral("reserved4"), d.reserved4},
        {QStringLiteral("minX"), d.minX},
        {QStringLiteral("minY"), d.minY},
        {QStringLiteral("maxX"), d.maxX},
        {QStringLiteral("maxY"), d.maxY},
        {QStringLiteral("scaleX"), d.scaleX},
        {QStringLiteral("scaleY"), d.scaleY},
        {QStringLiteral("unitDivisor"), d.unitDivisor},
        {QStringLiteral("fullZoom"), d.fullZoom},
    };
}

// The document a layer and a feature at a time, as QJsonDocument would
// write it whole: a map of a million layers or features takes the memory
// of one.
void writeMapJson(QIODevice &out, const OrvaneUtil &util, OrvaneData &d, bool withFeatures)
{
    // The header object is small enough to build whole; only the array is produced piece by piece,
    // by the callback. The callback calls nextItem() ahead of each layer's text, and that order
    // must be kept for every item.
    writeObjectWithArray(out, mapJson(util, d), 0, QStringLiteral("layers"), [&](int depth, const auto &nextItem) {
        for (MapLayer &l : d.layers) {
            nextItem();
            // Without features a layer is a complete object and is written at once. With them its
            // object must stay open while its features are streamed, hence the nested call one
            // level deeper.
            if (!withFeatures) {
                out.write(indentedJson(layerJson(util, l), depth));
                continue;
            }
            writeObjectWithArray(out, layerJson(util, l), depth, QStringLiteral("features"),
                                 [&](int featureDepth, const auto &nextFeature) {
                                     // A layer without features never enters this loop, and its
                                     // array then gets no items.
                                     for (MapFeature f : l.features) {
                                         nextFeature();
                                         out.write(indentedJson(featureJson(util, f), featureDepth));
                                     }
                                 });
        }
    });
    out.write("\n");
}

// Returns a status for the dispatch: wrong usage and a map that does not load are reported on err,
// and in both cases nothing has been printed on standard output.
int runInfo(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints a map file as JSON."));
    const QCommandLineOption features(QStringLiteral("features"), QStringLiteral("Also print every feature, decoded."));
    parser.addOption(features);
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file, or - for standard input."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "info"))
        return *status;
    if (parser.positionalArguments().size() != 1)
        return toolError(err, "info", QStringLiteral("give one MAP (orvanetool info [--features] MAP)"));
    const QString path = parser.positionalArguments().constFirst();

    OrvaneUtil util;
    OrvaneData data;
    // Any result other than LoadOk ends the command, so a partly loaded map is never printed.
    if (loadToolMap(err, "info", path, util, data) != OrvaneData::LoadOk)
        return ExitRefused;
    writeMapJson(toolStandardOutput(), util, data, parser.isSet(features));
    // Success here means that the map was loaded and its text handed to the device; a failed write
    // can still change the status in finishToolStandardOutput.
    return ExitSuccess;
}

const ToolCommand infoCommand("info", "print a map file as JSON ([--features] MAP)", runInfo);
} // namespace
