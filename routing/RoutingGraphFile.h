// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The routing graph file (MAP.routing beside MAP.mapdata). Every number is
// little-endian; coordinates are map units, lengths whole centimetres.
//
//   offset size  header (64 bytes)
//   0      8     "ORVROUTE"
//   8      4     version, 1
//   12     4     N nodes       16  4  E edges       20  4  S shape points
//   24     4     M names       28  4  B name bytes  32  4  C road classes
//   36     3     the metric of foot, bicycle, car: 0 length, 1 time
//   39     1     L landmarks, at most 32
//   40     24    zero
//
//   then the sections, each right after the one before:
//   nodes        8N        x, y (4 + 4)
//   barriers     N         bit p: profile p cannot pass the node
//   arcStart     4(N + 1)  offsets into arcs: 0, ..., 2E
//   arcs         8E        2 * edge + (1 where the node is the edge's `to`)
//   edges        24E       from, to, lengthCm, name (4 each; name 0xFFFFFFFF
//                          for none), class, access, 3 speeds in km/h, 3 zero
//   shapeStart   4(E + 1)  offsets into shape: 0, ..., S
//   shape        8S        x, y
//   nameStart    4(M + 1)  offsets into the name bytes: 0, ..., B
//   names        B         UTF-8
//   classes      16C       each a name, zero-padded
//   landmarks    4L        node indices
//   distances    24LN      for each profile (foot, bicycle, car), node and
//                          landmark, the distance from the landmark to the
//                          node and from the node to it, in the profile's
//                          weight (centimetres or milliseconds), 0xFFFFFFFF
//                          for none
//
// The file is exactly that long. A file that breaks any of these rules is
// refused with the rule it broke; a graph read holds every index in range.
namespace RoutingGraphFile {
constexpr qint64 headerBytes = 64;
constexpr quint32 version = 1;
constexpr int maxLandmarks = 32;
// A file this large or larger is refused before anything is allocated.
constexpr qint64 maxFileBytes = qint64(1) << 31;

// The graph's file beside a map: MAP.routing for MAP.mapdata (any other
// name gets ".routing" added).
QString pathBeside(const QString &mapPath);

QByteArray encode(const RoutingGraph &graph);
// From bytes in memory (the fuzz target), or from a file read section by
// section straight into the graph's arrays. Nothing and *error says why.
std::optional<RoutingGraph> decode(QByteArrayView bytes, QString *error);
std::optional<RoutingGraph> read(const QString &path, QString *error);
} // namespace RoutingGraphFile
