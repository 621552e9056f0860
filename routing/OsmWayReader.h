// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"
#include "RoutingProfiles.h"

#include <QString>
#include <QStringList>
#include <optional>

// The road network of OpenStreetMap files (XML .osm, .pbf, compressed .osm.gz
// and .osm.bz2), read with libosmium, which gives ways with their node ids:
// what makes two roads meet. Ways the profiles' tag rules take become the
// graph's edges, nodes with a barrier tag its blocked junctions. A way whose
// nodes are partly missing from the file (cut at an extract's edge) keeps
// its runs of nodes that are there.
namespace OsmWayReader {
// Whether a source's name says it is OpenStreetMap data.
bool isOsmFile(const QString &path);
// `paths` are the files' names as bytes (util/RawPath.h), their kind told
// by their suffixes. Nothing and *error says why.
std::optional<RoutingGraph> read(const QList<QByteArray> &paths, const RoutingProfiles &profiles, QString *error);
} // namespace OsmWayReader
