// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapFeatureKind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A conversion style: which source features go to which map layer, and how
// each layer is drawn. Layers are listed in drawing order (first = bottom).
// A feature goes to the first layer whose rule takes it, unless that layer
// passes its features on to the layers after it as well ("passOn").
//
//   {
//     "nameField": "name",                 // or ["name:zh", "name"]: first non-empty
//     "credit": "text shown with the map",
//     "layers": [
//       { "name": "water", "kind": "region", "colour": "#aad3df",
//         "from": ["multipolygons"],       // source layers, by name or pattern; omitted = any
//         "where": { "natural": ["water"], "waterway": "*" },
//         "minZoom": 0, "maxZoom": 20000,  // view width in metres, both excluded
//         "labels": true, "labelMinZoom": 0, "labelMaxZoom": 5000 }
//     ]
//   }
struct StyleLayer
{
    QString name;
    MapFeatureKind kind = MapFeatureKind::Point;
    quint32 colour = 0;          // 0xRRGGBB, or 0xFF000000 for an outline-only region
    bool visible = true;
    bool zoomLimited = false;
    qint32 minZoom = 0;          // metres of view width, excluded
    qint32 maxZoom = 0;
    bool labels = false;
    bool labelZoomLimited = false;
    qint32 labelMinZoom = 0;
    qint32 labelMaxZoom = 0;
    // Source layers taken, by name or by pattern ("ne_*_admin_0_countries":
    // "*" stands for any run of characters, "?" for one); empty = every one.
    QStringList from;
    // Attribute tests, any of which takes a feature: key -> accepted values;
    // an empty value list accepts any non-empty value. No tests = take all.
    QHash<QString, QStringList> where;
    std::optional<QStringList> nameFields; // overrides the style's; empty list = no names
    bool rings = false;          // a line layer that also takes the rings of regions
    bool passOn = false;         // taken features stay on offer to later layers
};

struct ConvertStyle
{
    QStringList nameFields{QStringLiteral("name")};
    QString credit;
    std::vector<StyleLayer> layers;

    // Parses a style; on failure returns nothing and sets *error to a message
    // that names the line ("style.json:12: unknown kind 'area'").
    static std::optional<ConvertStyle> parse(const QByteArray &json, const QString &fileName, QString *error);
    // Messages name the file `shownPath` where one is given. A file longer
    // than maxBytes is refused (the shipped styles are a few KiB).
    static constexpr qint64 maxBytes = 1024 * 1024;
    static std::optional<ConvertStyle> load(const QString &path, QString *error, const QString &shownPath = QString());
};

// Attribute lookup of one source feature: the value of a key, or an empty
// string when the feature has none.
using AttributeLookup = std::function<QString(const QString &key)>;

// Whether the layer's rule takes a feature of the given source layer.
bool styleLayerTakes(const StyleLayer &layer, const QString &sourceLayer, const AttributeLookup &attribute);
